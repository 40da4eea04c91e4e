// A file-system table from outside: the input bytes become the installation's FSTABLE and
// are read with rdm_fsread, which must end in 0 or a status and give back what it took.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/arena.h"
#include "base/blkall.h"
#include "base/instroot.h"
#include "datamgmt/dmfstab.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    const std::string root = fuzz_makeroot("fstable_fuzz", {"PROFILE"});
    rootcache_start();
    blkall();
    return root + "/PROFILE/FSTABLE";
  }();
  if (size > (1u << 20)) return 0;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  const std::size_t blocks = arena_stats().blocks;
  FST_REC* table = nullptr;
  int32_t count = -1;
  const int32_t st = rdm_fsread(table, count);
  if (st == 0) {
    if (count < 0 || (count > 0 && table == nullptr)) std::abort();
    // Every entry's host and service end within their fields.
    for (int32_t i = 0; i < count; ++i)
      if (std::memchr(table[i].host, 0, 32) == nullptr || std::memchr(table[i].service, 0, 32) == nullptr)
        std::abort();
  } else if (table != nullptr) {
    std::abort();
  }
  rdm_fstabfree(table);
  if (arena_stats().blocks != blocks) std::abort();
  return 0;
}
