// Transfer files and host settings from outside: random bytes as a card-image, stream or
// directory-layout transfer file through bdtrcv, nrxmit, difunur, nurdifu, nurget and
// filechk (the conversions also with the input as their output), and as the host list and
// a host's settings file through hostlst and gtdtrh.
// Nothing may be read or written outside the buffers, and no loop may run unbounded.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/blkall.h"
#include "base/instroot.h"
#include "datatran/control/dthost.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"
#include "win32/win32.h"

namespace {

std::string root;

// A temporary installation: the exchange directory, the profile directory, and the source
// tree's conversion tables when they are there (the member names are converted with them).
void start() {
  char tmpl[] = "/tmp/dtxfer_fuzzXXXXXX";
  if (mkdtemp(tmpl) == nullptr) std::abort();
  root = tmpl;
  // Registered first, so it runs after everything the engine registers at its start.
  std::atexit([] {
    const std::string cmd = "rm -rf '" + root + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", root.c_str());
  });
  for (const char* d : {"/DATATRAN", "/DATATRAN/TEMP", "/PROFILE", "/PROFILE/convert"})
    mkdir((root + d).c_str(), 0700);
  // The source file's path is relative to the build directory, where the target lies.
  std::string f = __FILE__;
  if (!f.empty() && f[0] != '/') {
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string e(exe, n > 0 ? static_cast<size_t>(n) : 0);
    f = e.substr(0, e.rfind('/') + 1) + f;
  }
  const std::string tables =
      f.substr(0, f.rfind('/')) + "/../installation/PROFILE/convert/tables";
  struct stat sb {};
  if (::stat(tables.c_str(), &sb) == 0)
    symlink(tables.c_str(), (root + "/PROFILE/convert/tables").c_str());
  setenv("ZLD_ROOT", root.c_str(), 1);
  rootcache_start();
  kernel32_set_locale(1252, "English");
  blkall();
  int32_t st = 0;
  cs_langinit(st);
  std::atexit([] {
    int32_t closed = 0;
    cs_closecv(0, 0, closed);
  });
}

void spit(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// True when the file at path holds exactly the size bytes at data.
bool holds(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::string b;
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) b.append(buf, n);
  std::fclose(f);
  return b.size() == size && (size == 0 || std::memcmp(b.data(), data, size) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (root.empty()) start();
  if (size < 1) return 0;
  const uint8_t kind = data[0] % 4;
  // Some inputs name the input itself as the output.
  const bool inplace = (data[0] / 4) % 2 != 0;
  ++data;
  --size;
  const std::string in = root + "/in", out = inplace ? in : root + "/out";
  int32_t st = 0;
  if (kind == 3) {
    // Host list and host file: the first byte splits the rest between them.
    const size_t cut = size > 0 ? std::min<size_t>(data[0], size - 1) + 1 : 0;
    const std::string prof = root + "/PROFILE/";
    spit(prof + "host_list", data + (size > 0 ? 1 : 0), cut > 0 ? cut - 1 : 0);
    spit(prof + "H", data + cut, size - cut);
    char host[11], loc[61], file[61], group[6], user[8];
    double scale = 0;
    int32_t words[DT_HOSTWORDS], index = 0;
    for (int k = 0; k < 4; ++k) {
      hostlst(&index, host, loc, &st);
      if (st != 0) break;
    }
    for (int32_t i = 0; i < 3; ++i) {
      index = i;
      gtdtrh(&index, host, loc, file, group, user, &scale, words, &st);
    }
    unlink((prof + "host_list").c_str());
    unlink((prof + "H").c_str());
    return 0;
  }
  spit(in, data, size);
  filechk(in.c_str(), &st);
  spit(in, data, size);
  if (kind == 0) {
    bdtrcv(in.c_str(), out.c_str(), &st);
    // A receipt onto the input that fails leaves the input as it was.
    if (inplace && st != 0 && !holds(in, data, size)) std::abort();
    nrxmit(in.c_str(), out.c_str(), &st);
  } else if (kind == 1) {
    difunur(in.c_str(), out.c_str(), &st);
    nurdifu(in.c_str(), out.c_str(), &st);
    // Both conversions refuse to write onto their input.
    if (inplace && size > 0 && !holds(in, data, size)) std::abort();
  } else {
    std::string field = in;
    field.resize(80, ' ');
    char* list = nullptr;
    int32_t a = 0, b = 0, esize = 1 + (size > 0 ? data[size - 1] % 80 : 29), count = 0;
    nurget(&a, &b, &esize, &count, field.c_str(), &list, &st);
    std::free(list);
  }
  unlink(in.c_str());
  unlink(out.c_str());
  return 0;
}
