// A subgroup's model-list file from outside: the input bytes become the file and are read
// with dm_mllrd, which must end in 0 or 548 and, on 0, give back entries that fit the body.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/blkall.h"
#include "base/instroot.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmlist.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    const std::string root =
        fuzz_makeroot("dmmdllst_fuzz", {"Drawings", "Drawings/g", "Drawings/g/s", "PROFILE"});
    rootcache_start();
    blkall();
    int32_t st = 0;
    dm_inienv(st);
    if (dmca.initialised == 0) std::abort();
    return root + "/Drawings/g/s/MDLLST";
  }();
  if (size > (1u << 20)) return 0;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  int32_t count = -1;
  MDL_ENT* list = nullptr;
  const int32_t st = dm_mllrd("g", "s", count, list);
  if (st == 0) {
    const std::size_t need = 2 * DM_MLLHEAD + DM_MLLCOUNT + static_cast<std::size_t>(count) * 64;
    if (count < 0 || need > size || list == nullptr) std::abort();
    for (int32_t i = 0; i < count; ++i)
      if (std::memchr(list[i].name, 0, sizeof list[i].name) == nullptr) std::abort();
  } else if (st != DM_ST_MLLBAD || list != nullptr || count != 0) {
    std::abort();
  }
  std::free(list);
  return 0;
}
