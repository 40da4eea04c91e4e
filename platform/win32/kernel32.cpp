// kernel32 calls over Linux calls: moving, copying and file attributes, with the
// Windows error codes mapped from errno.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win32/win32.h"

namespace {

thread_local DWORD last_error = ERROR_SUCCESS;

constexpr int kPathCap = PATH_MAX;

BOOL fail(DWORD code) {
  last_error = code;
  return FALSE;
}

std::string dir_of(const std::string& p) {
  auto s = p.find_last_of('/');
  if (s == std::string::npos) return ".";
  if (s == 0) return "/";
  return p.substr(0, s);
}

// ENOENT means "file not found" when the directory exists, "path not found" otherwise.
DWORD error_for(int err, const std::string& path) {
  if (err == ENOENT) {
    struct stat st {};
    std::string d = dir_of(path);
    if (stat(d.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
    return ERROR_FILE_NOT_FOUND;
  }
  return win32_error_from_errno(err);
}

bool write_all(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) {
      errno = ENOSPC;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Copies the regular file `from` over `to` through a temporary file beside `to`.
// Result ERROR_SUCCESS or the error code.
DWORD copy_into_place(const std::string& from, const std::string& to, LPPROGRESS_ROUTINE progress,
                      LPVOID data, LPBOOL cancel) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return error_for(errno, from);
  struct stat st {};
  if (fstat(in, &st) != 0) {
    DWORD e = win32_error_from_errno(errno);
    close(in);
    return e;
  }
  if (!S_ISREG(st.st_mode)) {
    close(in);
    return ERROR_ACCESS_DENIED;
  }
  std::string tmpl = dir_of(to) + "/.cpyXXXXXX";
  int out = mkstemp(tmpl.data());
  if (out < 0) {
    DWORD e = error_for(errno, tmpl);
    close(in);
    return e;
  }
  DWORD result = ERROR_SUCCESS;
  static thread_local char buf[65536];
  int64_t done = 0;
  for (;;) {
    if (cancel != nullptr && *cancel != 0) {
      result = ERROR_REQUEST_ABORTED;
      break;
    }
    ssize_t r = read(in, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      result = win32_error_from_errno(errno);
      break;
    }
    if (r == 0) break;
    if (!write_all(out, buf, static_cast<std::size_t>(r))) {
      result = win32_error_from_errno(errno);
      break;
    }
    done += r;
    if (progress != nullptr) {
      DWORD pr = progress(st.st_size, done, st.st_size, done, 1, 0, nullptr, nullptr, data);
      if (pr == 1 || pr == 2) {
        result = ERROR_REQUEST_ABORTED;
        break;
      }
      if (pr == 3) progress = nullptr;
    }
  }
  close(in);
  if (result == ERROR_SUCCESS && fchmod(out, st.st_mode & 07777) != 0)
    result = win32_error_from_errno(errno);
  if (close(out) != 0 && result == ERROR_SUCCESS) result = win32_error_from_errno(errno);
  if (result == ERROR_SUCCESS && rename(tmpl.c_str(), to.c_str()) != 0)
    result = error_for(errno, to);
  if (result != ERROR_SUCCESS) unlink(tmpl.c_str());
  return result;
}

}  // namespace

DWORD win32_error_from_errno(int err) {
  switch (err) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EBUSY:
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ELOOP:
      return ERROR_INVALID_NAME;
    default:
      return ERROR_GEN_FAILURE;
  }
}

DWORD win32_linux_path(LPCSTR path, char* out, int capacity) {
  if (path == nullptr || out == nullptr || capacity < 1) return ERROR_INVALID_NAME;
  const char* p = path;
  std::string r;
  if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':') {
    if (p[0] != 'C' && p[0] != 'c') return ERROR_PATH_NOT_FOUND;
    p += 2;
    if (*p == '\0') r = "/";
  }
  for (; *p != '\0'; ++p) r.push_back(*p == '\\' ? '/' : *p);
  if (r.size() + 1 > static_cast<std::size_t>(capacity)) return ERROR_FILENAME_EXCED_RANGE;
  std::memcpy(out, r.c_str(), r.size() + 1);
  return ERROR_SUCCESS;
}

DWORD GetLastError() {
  return last_error;
}
void SetLastError(DWORD code) {
  last_error = code;
}

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  char f[kPathCap], t[kPathCap];
  DWORD e = win32_linux_path(from, f, kPathCap);
  if (e == ERROR_SUCCESS) e = win32_linux_path(to, t, kPathCap);
  if (e != ERROR_SUCCESS) return fail(e);
  struct stat sf {
  }, stt{};
  if (lstat(f, &sf) != 0) return fail(error_for(errno, f));
  bool target_exists = lstat(t, &stt) == 0;
  if (target_exists && !(sf.st_dev == stt.st_dev && sf.st_ino == stt.st_ino)) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return fail(ERROR_ALREADY_EXISTS);
    if (S_ISDIR(stt.st_mode)) return fail(ERROR_ACCESS_DENIED);
  }
  if (rename(f, t) == 0) {
    last_error = ERROR_SUCCESS;
    return TRUE;
  }
  if (errno != EXDEV) return fail(error_for(errno, t));
  if (!(flags & MOVEFILE_COPY_ALLOWED) || !S_ISREG(sf.st_mode)) return fail(ERROR_NOT_SAME_DEVICE);
  e = copy_into_place(f, t, nullptr, nullptr, nullptr);
  if (e != ERROR_SUCCESS) return fail(e);
  if (unlink(f) != 0) return fail(win32_error_from_errno(errno));
  last_error = ERROR_SUCCESS;
  return TRUE;
}

BOOL CopyFileExA(LPCSTR from, LPCSTR to, LPPROGRESS_ROUTINE progress, LPVOID data, LPBOOL cancel,
                 DWORD flags) {
  char f[kPathCap], t[kPathCap];
  DWORD e = win32_linux_path(from, f, kPathCap);
  if (e == ERROR_SUCCESS) e = win32_linux_path(to, t, kPathCap);
  if (e != ERROR_SUCCESS) return fail(e);
  struct stat stt {};
  if (lstat(t, &stt) == 0) {
    if (flags & COPY_FILE_FAIL_IF_EXISTS) return fail(ERROR_FILE_EXISTS);
    if (S_ISDIR(stt.st_mode)) return fail(ERROR_ACCESS_DENIED);
  }
  e = copy_into_place(f, t, progress, data, cancel);
  if (e != ERROR_SUCCESS) return fail(e);
  last_error = ERROR_SUCCESS;
  return TRUE;
}

DWORD GetFileAttributesA(LPCSTR path) {
  char p[kPathCap];
  DWORD e = win32_linux_path(path, p, kPathCap);
  if (e != ERROR_SUCCESS) {
    last_error = e;
    return INVALID_FILE_ATTRIBUTES;
  }
  struct stat st {};
  if (stat(p, &st) != 0) {
    last_error = error_for(errno, p);
    return INVALID_FILE_ATTRIBUTES;
  }
  last_error = ERROR_SUCCESS;
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  DWORD a = 0;
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  return a == 0 ? FILE_ATTRIBUTE_NORMAL : a;
}
