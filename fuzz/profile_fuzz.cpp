// Reads arbitrary bytes as a user profile: indexing, then every group reader.
//
// One temporary installation root serves the whole run; each input is written over its
// profile file and read through the profile reader from the settings' start values.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/instroot.h"
#include "session/profile.h"
#include "tavrin.h"

namespace {

struct Root {
  std::string dir, profile;
  Root() {
    char shm[] = "/dev/shm/tavrin-prof-XXXXXX";
    char tmp[] = "/tmp/tavrin-prof-XXXXXX";
    const char* dir = mkdtemp(shm);
    if (dir == nullptr) dir = mkdtemp(tmp);
    if (dir == nullptr) std::abort();
    this->dir = dir;
    setenv("ZLD_ROOT", dir, 1);
    rootcache_start();
    const std::string p = std::string(dir) + "/PROFILE";
    mkdir(p.c_str(), 0700);
    profile = p + "/installation";
  }
  ~Root() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Root root;
  FILE* f = std::fopen(root.profile.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  blkall();
  int32_t status = 0;
  pf_read(status);
  return 0;
}
