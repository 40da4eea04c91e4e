// Test helpers for file work: a temporary directory removed afterwards, an environment
// variable restored afterwards, and whole-file writes and reads.
#pragma once

#include <optional>
#include <string>

// A new directory of its own under `base`, removed with everything in it at the end.
struct TempDir {
  std::string path;
  explicit TempDir(const char* base = "/tmp");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string operator/(const std::string& rel) const { return path + "/" + rel; }
};

// Sets or clears an environment variable for the test and restores it afterwards.
struct EnvGuard {
  std::string name;
  std::optional<std::string> old;
  explicit EnvGuard(const char* n);
  ~EnvGuard();
  void set(const std::string& v) const;
  void clear() const;
};

void write_file(const std::string& p, const std::string& content);
std::string read_file(const std::string& p);
