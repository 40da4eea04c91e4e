#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/tempdir.h"
#include "win32/win32.h"

namespace fs = std::filesystem;

namespace {

// A temporary directory with the Win32 and UNIX forms of the paths under it.
struct K32Dir : TempDir {
  std::string w(const std::string& rel) const {
    std::string p = "C:" + path + "/" + rel;
    for (char& c : p)
      if (c == '/') c = '\\';
    return p;
  }
  std::string u(const std::string& rel) const { return *this / rel; }
};

int entries(const std::string& dir) {
  int n = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++n;
  }
  return n;
}

TEST(Kernel32, ErrnoMapping) {
  struct Case {
    int err;
    DWORD code;
  } cases[] = {
      {0, ERROR_SUCCESS},
      {ENOENT, ERROR_FILE_NOT_FOUND},
      {ENOTDIR, ERROR_PATH_NOT_FOUND},
      {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
      {EACCES, ERROR_ACCESS_DENIED},
      {EPERM, ERROR_ACCESS_DENIED},
      {EISDIR, ERROR_ACCESS_DENIED},
      {EBADF, ERROR_INVALID_HANDLE},
      {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
      {EXDEV, ERROR_NOT_SAME_DEVICE},
      {EROFS, ERROR_WRITE_PROTECT},
      {EBUSY, ERROR_SHARING_VIOLATION},
      {EEXIST, ERROR_ALREADY_EXISTS},
      {EINVAL, ERROR_INVALID_PARAMETER},
      {ENOSPC, ERROR_DISK_FULL},
      {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
      {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
      {EIO, ERROR_GEN_FAILURE},
  };
  for (const auto& c : cases) EXPECT_EQ(win32_error_from_errno(c.err), c.code) << c.err;
}

TEST(Kernel32, PathForms) {
  char out[64];
  EXPECT_EQ(win32_linux_path("C:\\a\\b", out, 64), ERROR_SUCCESS);
  EXPECT_STREQ(out, "/a/b");
  EXPECT_EQ(win32_linux_path("c:", out, 64), ERROR_SUCCESS);
  EXPECT_STREQ(out, "/");
  EXPECT_EQ(win32_linux_path("rel\\x", out, 64), ERROR_SUCCESS);
  EXPECT_STREQ(out, "rel/x");
  EXPECT_EQ(win32_linux_path("E:\\x", out, 64), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(win32_linux_path("C:\\abcdef", out, 4), ERROR_FILENAME_EXCED_RANGE);
}

TEST(Kernel32, FileAttributes) {
  K32Dir t;
  write_file(t.u("f"), "x");
  EXPECT_EQ(GetFileAttributesA(t.w("f").c_str()), FILE_ATTRIBUTE_NORMAL);
  chmod(t.u("f").c_str(), 0444);
  EXPECT_EQ(GetFileAttributesA(t.w("f").c_str()), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(GetFileAttributesA(t.w("").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA(t.w("none").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesA(t.w("none/deeper").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(Kernel32, MoveRespectsTheReplaceFlag) {
  K32Dir t;
  write_file(t.u("a"), "A");
  write_file(t.u("b"), "B");
  EXPECT_FALSE(MoveFileExA(t.w("a").c_str(), t.w("b").c_str(), 0));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(read_file(t.u("b")), "B");
  EXPECT_TRUE(MoveFileExA(t.w("a").c_str(), t.w("b").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(read_file(t.u("b")), "A");
  EXPECT_FALSE(fs::exists(t.u("a")));
  EXPECT_FALSE(MoveFileExA(t.w("a").c_str(), t.w("c").c_str(), 0));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  fs::create_directories(t.u("dir"));
  EXPECT_FALSE(MoveFileExA(t.w("b").c_str(), t.w("dir").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(MoveFileExA(t.w("dir").c_str(), t.w("dir2").c_str(), 0));
  EXPECT_TRUE(fs::is_directory(t.u("dir2")));
}

TEST(Kernel32, MoveAcrossFileSystemsNeedsCopyAllowed) {
  K32Dir t;
  char o[] = "/dev/shm/tavrin-k32-XXXXXX";
  if (mkdtemp(o) == nullptr) GTEST_SKIP() << "no /dev/shm";
  std::string other = o;
  struct stat a {
  }, b{};
  stat(t.path.c_str(), &a);
  stat(other.c_str(), &b);
  if (a.st_dev == b.st_dev) {
    fs::remove_all(other);
    GTEST_SKIP() << "no second file system";
  }
  write_file(t.u("f"), std::string(100000, 'm'));
  std::string to = "C:" + other + "\\f";
  EXPECT_FALSE(MoveFileExA(t.w("f").c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
  EXPECT_TRUE(fs::exists(t.u("f")));
  EXPECT_TRUE(MoveFileExA(t.w("f").c_str(), to.c_str(), MOVEFILE_COPY_ALLOWED));
  EXPECT_FALSE(fs::exists(t.u("f")));
  EXPECT_EQ(read_file(other + "/f"), std::string(100000, 'm'));
  EXPECT_EQ(entries(other), 1);
  fs::remove_all(other);
}

DWORD cancel_at_first(int64_t, int64_t, int64_t, int64_t, DWORD, DWORD, void*, void*, LPVOID data) {
  ++*static_cast<int*>(data);
  return 1;
}

TEST(Kernel32, CopyFlagsAndCancellation) {
  K32Dir t;
  write_file(t.u("src"), std::string(300000, 's'));
  write_file(t.u("dst"), "old");
  EXPECT_FALSE(CopyFileExA(t.w("src").c_str(), t.w("dst").c_str(), nullptr, nullptr, nullptr,
                           COPY_FILE_FAIL_IF_EXISTS));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  int calls = 0;
  EXPECT_FALSE(
      CopyFileExA(t.w("src").c_str(), t.w("dst").c_str(), cancel_at_first, &calls, nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_REQUEST_ABORTED);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(read_file(t.u("dst")), "old");  // the target is the old file or the whole copy
  BOOL cancel = TRUE;
  EXPECT_FALSE(CopyFileExA(t.w("src").c_str(), t.w("dst").c_str(), nullptr, nullptr, &cancel, 0));
  EXPECT_EQ(read_file(t.u("dst")), "old");
  EXPECT_EQ(entries(t.path), 2);
  cancel = FALSE;
  EXPECT_TRUE(CopyFileExA(t.w("src").c_str(), t.w("dst").c_str(), nullptr, nullptr, &cancel, 0));
  EXPECT_EQ(read_file(t.u("dst")), std::string(300000, 's'));
  EXPECT_FALSE(CopyFileExA(t.w("").c_str(), t.w("dst2").c_str(), nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(CopyFileExA(t.w("src").c_str(), "Q:\\x", nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

}  // namespace
