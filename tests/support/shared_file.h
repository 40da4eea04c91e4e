// Test helpers for the writers of shared files: a file-size limit that makes every write
// past a few bytes fail (it binds root too), the names a directory holds, a planted link
// checked to be left alone, and writers in processes of their own running at once.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/tempdir.h"

// While it lives, a write that would make a file longer than bytes fails with EFBIG.
struct FileSizeLimit {
  rlimit old{};
  void (*was)(int) = nullptr;
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old);
    was = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, was);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};

// Every name in the directory but "." and "..", hidden ones included.
inline std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") out.insert(n);
    }
    closedir(d);
  }
  return out;
}

// The link still names victim, which holds what it held, and file is a regular file of its
// own with the given permission bits.
inline testing::AssertionResult link_left_alone(const std::string& link, const std::string& victim,
                                                const std::string& held, const std::string& file,
                                                mode_t mode) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(link, ec) || std::filesystem::read_symlink(link, ec) != victim)
    return testing::AssertionFailure() << link << " is no longer the link to " << victim;
  if (read_file(victim) != held) return testing::AssertionFailure() << victim << " was written";
  struct stat sb {};
  if (::lstat(file.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode))
    return testing::AssertionFailure() << file << " is not a regular file";
  if ((sb.st_mode & 0777) != mode)
    return testing::AssertionFailure() << file << " has mode " << std::oct << (sb.st_mode & 0777);
  return testing::AssertionSuccess();
}

// Runs body(k) for k = 0 .. n - 1, each in a process of its own (ended by an alarm after
// two minutes), all at once. While any runs, between is called again and again until it
// gives false. The number of writers that did not end with 0.
inline int writers_at_once(int n, const std::function<int(int)>& body,
                           const std::function<bool()>& between = nullptr) {
  std::vector<pid_t> kids;
  int failed = 0;
  for (int k = 0; k < n; ++k) {
    std::fflush(nullptr);
    const pid_t p = fork();
    if (p == 0) {
      alarm(120);
      _exit(body(k));
    }
    if (p < 0)
      ++failed;
    else
      kids.push_back(p);
  }
  bool reading = static_cast<bool>(between);
  std::size_t running = kids.size();
  while (running > 0) {
    for (pid_t& p : kids) {
      int ws = 0;
      if (p > 0 && waitpid(p, &ws, reading ? WNOHANG : 0) == p) {
        if (!WIFEXITED(ws) || WEXITSTATUS(ws) != 0) ++failed;
        p = -1;
        --running;
      }
    }
    if (running > 0 && reading) reading = between();
  }
  return failed;
}
