// Reads arbitrary font-spacing files: the table either stays as it was or holds exactly
// the file's 776 big-endian words.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/blkall.h"
#include "base/instroot.h"
#include "datamgmt/dmca.h"
#include "fuzz_support.h"
#include "modelfile/symbols/mfsymhelp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string file;
  if (file.empty()) {
    const std::string root =
        fuzz_makeroot("fspace_fuzz", {"Drawings", "Drawings/system", "Drawings/system/font"});
    blkall();
    // The spacing files lie under data management's root, which its start sets.
    int32_t started = 0;
    dm_inienv(started);
    if (dmca.initialised == 0) std::abort();
    file = root + "/Drawings/system/font/001-FSpace.bin";
  }
  FILE* f = std::fopen(file.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  mf_fspacestart();
  int32_t st = -1;
  mf_fspace(1, st);
  for (int32_t k = 0; k < FSPACE_WORDS; ++k) {
    int32_t want = 100;
    if (st == 0) {
      const uint8_t* b = data + 4 * k;
      want = static_cast<int32_t>(static_cast<uint32_t>(b[0]) << 24 |
                                  static_cast<uint32_t>(b[1]) << 16 |
                                  static_cast<uint32_t>(b[2]) << 8 | b[3]);
    }
    if (FSPACE_TAB[k] != want) std::abort();
  }
  if ((st == 0) != (size == static_cast<size_t>(FSPACE_BYTES))) std::abort();
  return 0;
}
