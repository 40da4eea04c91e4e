// Conversion tables from outside: a table file read into a tree, and the tree walk over
// text in every mode with a room cut from the input.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/instroot.h"
#include "ui/cvmap.h"

namespace {
std::string root_dir;

void cleanup() {
  std::string d = root_dir + "/PROFILE/convert/tables";
  std::remove((d + "/F_UCS-2.map").c_str());
  rmdir(d.c_str());
  rmdir((root_dir + "/PROFILE/convert").c_str());
  rmdir((root_dir + "/PROFILE").c_str());
  rmdir(root_dir.c_str());
}

std::string setup() {
  char tmpl[] = "/tmp/cvmap-fuzz-XXXXXX";
  std::string root = mkdtemp(tmpl);
  std::string dir = root + "/PROFILE";
  mkdir(dir.c_str(), 0700);
  dir += "/convert";
  mkdir(dir.c_str(), 0700);
  dir += "/tables";
  mkdir(dir.c_str(), 0700);
  setenv("ZLD_ROOT", root.c_str(), 1);
  rootcache_start();
  root_dir = root;
  std::atexit(cleanup);
  return dir + "/F_UCS-2.map";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = setup();
  // The first half is the table, the rest the text to convert.
  size_t half = size / 2;
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, half, f);
  std::fclose(f);
  int32_t deflen = 0;
  uint8_t def[CV_MAXDEFAULT];
  CV_NODE* tree = cs_rdmap("F", "UCS-2", deflen, def);
  if (tree == nullptr) return 0;
  if (deflen < 0 || deflen > CV_MAXDEFAULT) std::abort();
  for (int mode = 0; mode < 3; ++mode) {
    uint8_t out[64];
    const uint8_t* s = data + half;
    auto n = static_cast<int32_t>(size - half);
    uint8_t* t = out;
    int32_t room = half > 0 ? data[0] % 65 : 64;
    int32_t before = room, left = n;
    int32_t rest = cs_cvbody(mode, tree, deflen, def, s, n, t, room);
    if (rest != n || n < 0 || n > left || room < 0 || room > before ||
        s != data + half + (left - n) || t != out + (before - room))
      std::abort();
  }
  cv_freetree(tree);
  return 0;
}
