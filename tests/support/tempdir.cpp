/*
 * Gives tests scratch directories and environment changes that destructors undo, so they are put
 * back even when a fatal assertion ends a test early.
 */
#include "support/tempdir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

TempDir::TempDir(const char* base) {
  std::string t = std::string(base) + "/tavrin-test-XXXXXX";
  // mkdtemp fills in the X characters of t in place, so it needs the writable buffer. It returns
  // null on failure, which leaves path empty and the destructor with nothing to remove.
  char* r = mkdtemp(t.data());
  path = r != nullptr ? r : "";
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path.empty()) std::filesystem::remove_all(path, ec);
}

EnvGuard::EnvGuard(const char* n) : name(n) {
  const char* v = getenv(n);
  if (v != nullptr) old = v;
}

EnvGuard::~EnvGuard() {
  // A variable that was unset before is removed again, not set to an empty text.
  if (old)
    setenv(name.c_str(), old->c_str(), 1);
  else
    unsetenv(name.c_str());
}

void EnvGuard::set(const std::string& v) const {
  setenv(name.c_str(), v.c_str(), 1);
}
void EnvGuard::clear() const {
  unsetenv(name.c_str());
}

void write_file(const std::string& p, const std::string& content) {
  std::ofstream f(p, std::ios::binary);
  f << content;
}

std::string read_file(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
