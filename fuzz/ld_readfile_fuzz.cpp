// Reads arbitrary bytes as a list file (the session report's reader): the first byte picks
// the line width, the rest is the file. Every line must come back blank-padded to the width.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/gica.h"
#include "ui/ldlist.h"

namespace {
struct Dir {
  std::string dir, file;
  Dir() {
    char shm[] = "/dev/shm/tavrin-ldrd-XXXXXX";
    char tmp[] = "/tmp/tavrin-ldrd-XXXXXX";
    const char* d = mkdtemp(shm);
    if (d == nullptr) d = mkdtemp(tmp);
    if (d == nullptr) std::abort();
    dir = d;
    file = dir + "/list";
  }
  ~Dir() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Dir dir;
  if (size < 1) return 0;
  const int32_t width = static_cast<int32_t>(data[0]);  // 0 and 255 included
  FILE* f = std::fopen(dir.file.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  ::chmod(dir.file.c_str(), 0640);
  int32_t count = -1, status = -1;
  ld_readfile(0, dir.file.c_str(), 80, width, count, status);
  if (status == 0) {
    if (count < 0 || ld_filetab.width != width) std::abort();
    for (int32_t i = 0; i < count; ++i)
      for (int32_t k = 0; k < width; ++k) {
        const char c = ld_filetab.lines[static_cast<size_t>(i) * width + k];
        if (c == '\n') std::abort();
      }
  }
  gi_freep(ld_filetab.lines);
  ld_filetab.lines = nullptr;
  return 0;
}
