// Host texts from a transfer file: random bytes, lengths and output rooms through
// dt_cnvtext in both directions (the double-byte marker included), and the 16-bit result back
// through dt_puttext into a room of its own. Nothing may be read or written outside the fields.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "datatran/common/dtcnvtext.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtputtext.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"
#include "win32/win32.h"

namespace {

// The sample installation's tables when the source tree is where the target was built from;
// without them every character is unconvertible, which the target exercises as well.
void start() {
  const std::string root = std::string(TAVRIN_SOURCE_DIR) + "/installation";
  struct stat sb {};
  if (::stat((root + "/PROFILE/convert/tables").c_str(), &sb) == 0)
    setenv("ZLD_ROOT", root.c_str(), 1);
  rootcache_start();
  kernel32_set_locale(1252, "English");
  blkall();
  int32_t st = 0;
  cs_langinit(st);
  // The converters opened for the run are given back when it ends.
  std::atexit([] {
    int32_t closed = 0;
    cs_closecv(0, 0, closed);
  });
  // Every converter the target uses is opened (and kept) before the first input.
  const uint8_t host[4] = {0xC1, 0x4F, 0x39, 0x00};
  TEXT16 t[8];
  char n[8];
  // The double-byte set stays 0: a set without a table leaves the converter cache with
  // trees the leak check counts.
  DTCOM.hcset2 = 0;
  dt_cnvtext(1, 4, host, t, 8, st);
  dt_cnvtext(2, 4, host, n, 8, st);
  int32_t mode = 1, nw = 0, words[4];
  const TEXT16 u[2] = {TEXT16::of('A'), TEXT16::of(0x4E00)};
  dt_puttext(mode, 0, 4, u, words, 4, nw, st);
  mode = 1;
  dt_puttext(mode, 1, 4, u, words, 4, nw, st);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int32_t direction = 1 + (data[0] & 1);
  DTCOM.hcset2 = 0;
  const int32_t length = static_cast<int32_t>(data[1] | (data[2] << 8)) - 100;  // -100 to 65435
  const int32_t cap = data[3] % 64;
  // The input field holds exactly the bytes given, so a length beyond them would be the
  // caller's fault: the target passes at most what it has.
  const std::vector<uint8_t> in(data + 4, data + size);
  const int32_t n = std::min<int32_t>(length, static_cast<int32_t>(in.size()));
  dt_rptmodel();
  std::vector<TEXT16> t16(static_cast<std::size_t>(cap) + 1);
  std::vector<char> nat(static_cast<std::size_t>(cap) + 1);
  int32_t st = 0;
  if (direction == 1)
    dt_cnvtext(1, n, in.data(), t16.data(), cap, st);
  else
    dt_cnvtext(2, n, in.data(), nat.data(), cap, st);
  if (st < -1 || st > 1) std::abort();
  if (dt_unconvcount() > DT_UNCONVMAX) std::abort();
  if (direction == 1 && cap > 0) {
    int32_t units = 0;
    while (units < cap && !t16[static_cast<std::size_t>(units)].is_end()) ++units;
    if (units >= cap) std::abort();  // the terminator lies inside the room
    std::vector<int32_t> words(static_cast<std::size_t>(cap % 9) + 1, 0x5A5A5A5A);
    const int32_t wcap = static_cast<int32_t>(words.size()) - 1;
    int32_t mode = 1, nw = 0, pst = 0;
    if (wcap > 0)
      dt_puttext(mode, data[0] & 4 ? 1 : 0, 2 * units, t16.data(), words.data(), wcap, nw, pst);
    if (words.back() != 0x5A5A5A5A) std::abort();  // nothing past the room
  }
  return 0;
}
