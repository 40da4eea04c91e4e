// Typed lines for the desk calculator: any bytes, any limit and text width, with the
// feet-inch-fraction notation and the angle mode chosen by the input.
// Input: byte 0 the limit (-2 .. 13), byte 1 the width (-2 .. 29), byte 2 the notation,
// the angle mode and the symbols' choice; the rest is the line.
// Checked: the count never passes the limit, the status is 0, 2, 4 or 8, no value is NaN
// or beyond the clamps, and nothing is written past the caller's arrays.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/blkall.h"
#include "base/units.h"
#include "calc/calc.h"

namespace {

constexpr int kGuard = 4;  // marked entries after each array
constexpr unsigned char kMark = 0xA5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    blkall();
    started = true;
  }
  if (size < 3) return 0;
  const int32_t limit = static_cast<int32_t>(data[0] % 16) - 2;
  const int32_t width = static_cast<int32_t>(data[1] % 32) - 2;
  int32_t fif = data[2] & 1;
  double den = (data[2] & 2) ? 16.0 : 0.0;
  setfif(&fif, &den);
  calc_setangle((data[2] >> 2) & 1);
  static const char kSyms[4][3] = {
      {'\'', '"', '\\'}, {'/', '*', '['}, {'_', '.', '@'}, {'a', ',', '?'}};
  const char* sym = kSyms[(data[2] >> 3) & 3];
  calc_setfifsym(sym[0], sym[1], sym[2]);
  drwunits.upi = (data[2] & 0x20) ? 25.4 : 1.0;

  const std::size_t n = limit > 0 ? static_cast<std::size_t>(limit) : 0;
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
  std::vector<double> values(n + kGuard);
  std::vector<int32_t> codes(n + kGuard);
  std::vector<char> texts(n * w + kGuard);
  std::memset(values.data(), kMark, values.size() * sizeof(double));
  std::memset(codes.data(), kMark, codes.size() * sizeof(int32_t));
  std::memset(texts.data(), kMark, texts.size());
  // The line in a block of its own, so a read past its end is caught.
  const std::size_t len = size - 3;
  std::vector<char> line(data + 3, data + size);

  int32_t count = -1, status = -1;
  const int32_t r = calc_eval(static_cast<int32_t>(len), line.data(), limit, width, count,
                              values.data(), codes.data(), texts.data(), status);
  if (r != status) std::abort();
  if (status != 0 && status != 2 && status != 4 && status != 8) std::abort();
  if (count < 0 || count > (limit > 0 ? limit : 0)) std::abort();
  for (int32_t k = 0; k < count; ++k) {
    const double v = values[static_cast<std::size_t>(k)];
    if (std::isnan(v) || std::fabs(v) > 1.7e38) std::abort();
  }
  for (int g = 0; g < kGuard; ++g) {
    unsigned char b[sizeof(double)];
    std::memcpy(b, &values[n + static_cast<std::size_t>(g)], sizeof b);
    for (unsigned char x : b)
      if (x != kMark) std::abort();
    std::memcpy(b, &codes[n + static_cast<std::size_t>(g)], sizeof(int32_t));
    for (std::size_t i = 0; i < sizeof(int32_t); ++i)
      if (b[i] != kMark) std::abort();
    if (static_cast<unsigned char>(texts[n * w + static_cast<std::size_t>(g)]) != kMark)
      std::abort();
  }
  if (width <= 0) {
    // No message wanted: codes and texts untouched.
    for (int32_t c : codes) {
      unsigned char b[sizeof c];
      std::memcpy(b, &c, sizeof c);
      for (unsigned char x : b)
        if (x != kMark) std::abort();
    }
  } else {
    for (std::size_t k = 0; k < n; ++k)
      if (codes[k] < 0 || codes[k] > 40) std::abort();
  }
  return 0;
}
