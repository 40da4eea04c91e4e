/*
 * Converts paths between the Win32 and runtime forms and gives access to errno. Both conversions
 * build the result in a string first, so the caller's buffer receives a path only once its length
 * is known to fit. Failures empty the buffer, when there is one, and set errno.
 */
#include "nutc/nutc.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

namespace {

bool has_drive(const char* p) {
  return ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':';
}

int refuse(char* out, int err) {
  if (out != nullptr) out[0] = '\0';
  errno = err;
  return -1;
}

int deliver(const std::string& r, char* out) {
  // The extra byte is the terminator: 259 characters fit, 260 are refused.
  if (r.size() + 1 > static_cast<std::size_t>(NUT_MAX_PATH)) return refuse(out, ENAMETOOLONG);
  std::memcpy(out, r.c_str(), r.size() + 1);
  return 0;
}

// The working directory followed by "/" when a relative path is to be made absolute.
bool cwd_prefix(std::string& r) {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) return false;
  r = buf;
  if (r.empty() || r.back() != '/') r.push_back('/');
  return true;
}

}  // namespace

int _NutPathToWin32(const char* path, char* out, int flags) {
  if (path == nullptr || out == nullptr) return refuse(out, EINVAL);
  std::string src;
  if ((flags & NUT_PATH_ABSOLUTE) && !has_drive(path) && path[0] != '/' && path[0] != '\\') {
    if (!cwd_prefix(src)) return refuse(out, errno);
  }
  src += path;
  std::string r;
  r.reserve(src.size() + 2);
  // Tested after the working directory was added, so with /home as that directory "a/b" becomes
  // "C:\home\a\b" under the absolute flag and "a\b" without it.
  if (!has_drive(src.c_str()) && !src.empty() && (src[0] == '/' || src[0] == '\\')) r = "C:";
  for (char c : src) r.push_back(c == '/' ? '\\' : c);
  return deliver(r, out);
}

int _NutPathToNutc(const char* path, char* out, int flags) {
  if (path == nullptr || out == nullptr) return refuse(out, EINVAL);
  const char* p = path;
  std::string r;
  if (has_drive(p)) {
    if (p[0] != 'C' && p[0] != 'c') return refuse(out, ENOENT);
    p += 2;
    if (*p == '\0') r = "/";
  }
  // r is non-empty here only for a bare "C:", already turned into "/". "C:dir" loses its drive and
  // counts as relative.
  bool absolute = !r.empty() || *p == '/' || *p == '\\';
  if ((flags & NUT_PATH_ABSOLUTE) && !absolute) {
    if (!cwd_prefix(r)) return refuse(out, errno);
  }
  for (; *p != '\0'; ++p) r.push_back(*p == '\\' ? '/' : *p);
  return deliver(r, out);
}

int NutQueryErrno() {
  return errno;
}
void NutSetErrno(int err) {
  errno = err;
}
