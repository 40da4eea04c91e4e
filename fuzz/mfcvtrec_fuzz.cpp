// Reads arbitrary bytes as a user-model record of the host: staged in the translation
// buffer behind its prefix, decompressed when its form byte says so. Every record ends
// with a status; the staging position stays inside the buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/arena.h"
#include "base/memory.h"
#include "modelfile/io/mfumrec.h"
#include "tavrin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    arena_reset_for_tests();
    started = true;
  }
  if (size > 300000) return 0;
  int32_t st = 0;
  int32_t len = static_cast<int32_t>(size);
  int32_t rec = ut_getmem(0, len > 0 ? len : 1, &st);
  if (rec == 0) return 0;
  if (size > 0) std::memcpy(arena_as<uint8_t>(static_cast<addr32>(rec)), data, size);
  int32_t r = rec, n = len;
  mf_cvtrec(0, 0, r, n, "fuzz", st);
  if (mf_cvtat() < 0 || mf_cvtat() > MF_CVTAREA) std::abort();
  if (size >= 4) {
    int32_t words = 0, out = 0, olen = 0;
    std::memcpy(&words, data, 4);
    mf_cvtout(words, out, olen, st);
    if (st == 0 && (olen < 0 || olen > MF_CVTAREA - UM_PREFIX)) std::abort();
    int32_t z = 0;
    if (out != 0) rlvmem(&z, out);
  }
  int32_t z = 0;
  rlvmem(&z, rec);
  return 0;
}
