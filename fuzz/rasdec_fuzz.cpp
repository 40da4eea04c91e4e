// Fuzz target of the bi-level image decoder: random bytes with a random mode, width, line
// buffer and output size, decoded by one record; every run must end with a status of the
// decoder's table and keep its writes inside the record, the line buffers and the output.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "raster/rasdec.h"

namespace {

int no_more_input(RASDEC& r) {
  r.inpos = 0;
  r.inlen = 0;
  return 0;
}
int restart_output(RASDEC& r) {
  r.outused = 0;
  return 0;
}

bool known_status(uint16_t s) {
  switch (s) {
    case RAS_OUTFULL:
    case RAS_EXPLINES:
    case RAS_NOSETUP:
    case RAS_ENDFLAG:
    case RAS_INWAIT:
    case RAS_LBSIZE:
    case RAS_NOINPUT:
    case RAS_BADLIST:
    case RAS_FIXSIZE:
    case RAS_EOLLEN:
    case RAS_NOWIDTH:
    case RAS_BADMODE:
    case RAS_TOOLONG:
    case RAS_TOOSHORT:
    case RAS_BADCODE:
    case RAS_BADUNCMP:
    case RAS_SHORTEOL:
    case RAS_ENDIMAGE:
      return true;
    default:
      return s >= RAS_OUTPARM && s <= 34062;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  static const uint16_t modes[] = {0, 1, 2, 3, 4, 5, 6, 65535};
  const uint16_t mode = modes[data[0] & 7];
  uint16_t width = uint16_t(data[1] | (data[2] & 0x0F) << 8);  // 0 to 4095
  if (data[2] & 0x10) width = uint16_t(width & 0x3F);
  const uint16_t lbsize =
      (data[3] & 0xC0) == 0xC0 ? 65416 : uint16_t(16 + 2 * width + (data[3] & 0x3F));
  const uint16_t fixsize = uint16_t(1031 + (data[4] & 0x7F));
  const size_t rowbytes = (size_t(width) + 7) / 8;
  const size_t outsize = data[5] & 1 ? rowbytes * (data[5] >> 1) + (data[6] & 7) : rowbytes * 64;
  const uint8_t options = uint8_t(data[6] & 0x40);
  const uint16_t explines = uint16_t(data[7] & 0x80 ? data[7] & 0x7F : 0);
  std::vector<uint8_t> in(data + 8, data + size);

  // guard bytes around the block and the output catch writes outside them
  constexpr size_t kGuard = 64;
  const size_t blocksize = size_t(fixsize) + 2 * size_t(lbsize);
  std::vector<uint8_t> block(blocksize + 2 * kGuard, 0xA5);
  std::vector<uint8_t> out(outsize + 2 * kGuard, 0x5A);
  // the record starts at a 16-byte boundary, as the display places it
  uint8_t* base = reinterpret_cast<uint8_t*>(
      (reinterpret_cast<uintptr_t>(block.data() + kGuard) + 15) & ~uintptr_t(15));
  const size_t front = size_t(base - block.data());
  RASDEC* r = new (base) RASDEC{};
  r->fixsize = fixsize;
  r->setup = 20735;
  r->options = options;
  r->indata = in.data();
  r->inlen = uint32_t(in.size());
  r->outdata = out.data() + kGuard;
  r->outsize = uint32_t(outsize);
  r->lbsize = lbsize;
  r->width = width;
  r->outpix = width;
  r->outbytes = uint16_t(rowbytes);
  r->explines = explines;
  r->mode = mode;
  r->incb = no_more_input;
  r->outcb = restart_output;
  ras_decode(*r);

  if (!known_status(r->status)) abort();
  if (r->outused > r->outsize) abort();
  for (size_t i = 0; i < front; ++i)
    if (block[i] != 0xA5) abort();
  for (size_t i = front + blocksize; i < block.size(); ++i)
    if (block[i] != 0xA5) abort();
  for (size_t i = 0; i < kGuard; ++i)
    if (out[i] != 0x5A || out[kGuard + outsize + i] != 0x5A) abort();
  return 0;
}
