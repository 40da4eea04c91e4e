// The hexadecimal real writers against the former case-by-case encoder: every exponent
// field with both signs and a spread of fractions, words and counts alike.
#include "datatran/export/dtgroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "datatran/common/dtrec.h"

namespace {

// The encoder the writers had before: floor(e / 4) for the characteristic, the range tests
// and the fraction taken apart from the mantissa.
struct Old {
  // The two words of the long form; the test expects the short form to equal the high word alone,
  // so it is cut off, not rounded.
  uint32_t high = 0, low = 0;
  int32_t clamped = 0, nonfinite = 0;
};
Old old_encoder(double x) {
  Old o;
  uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  // The shift drops the sign bit, so 0.0 and -0.0 both give two zero words and no count.
  if ((bits << 1) == 0) return o;
  const int32_t e = static_cast<int32_t>((bits >> 52) & 0x7FF) - 1023;
  // Division truncates toward zero, so negative exponents need their own branch to round down: e =
  // -1 gives -1, not 0.
  const int32_t fl = e >= 0 ? e / 4 : -((-e + 3) / 4);
  const int32_t c = 65 + fl;
  const uint32_t sign = static_cast<uint32_t>(bits >> 63) << 31;
  // Must precede the range test: infinities and NaNs have e = 1024, hence c = 321, and would be
  // counted as clamped.
  if (!std::isfinite(x)) {
    o.nonfinite = 1;
    return o;
  }
  if (c > 127) {
    o.clamped = 1;
    o.high = sign | 0x7FFFFFFFu;
    o.low = 0xFFFFFFFFu;
    return o;
  }
  // Reached for e below -260, with the sign dropped. Subnormals (e = -1023) end here too, so the
  // implied leading one below is added to normal numbers only.
  if (c < 0) {
    o.high = 0x00100000;
    return o;
  }
  // s is 0 to 3, the bits the fraction moves left to make the exponent a multiple of four; no
  // mantissa bit is lost. For 8.0, e = 3, c = 65 and s = 3 give 0x41800000.
  const int32_t s = e - 4 * fl;
  const uint64_t mant = bits & ((uint64_t{1} << 52) - 1);
  const uint32_t frac = (1u << (20 + s)) | static_cast<uint32_t>(mant >> (32 - s));
  o.high = sign | (static_cast<uint32_t>(c) << 24) | frac;
  o.low = static_cast<uint32_t>(mant << s);
  return o;
}

TEST(HfpWriters, EveryExponentFieldAsTheFormerEncoder) {
  std::mt19937_64 g(4711);
  std::vector<uint64_t> fractions = {0, 1, 0xFFFFFFFFFFFFFull, 0x8000000000000ull,
                                     0x00000FFFFFFFFull, 0xFFFFF00000000ull};
  for (int k = 0; k < 10; ++k) fractions.push_back(g() & 0xFFFFFFFFFFFFFull);
  for (uint64_t sign = 0; sign < 2; ++sign)
    for (uint64_t field = 0; field < 2048; ++field)
      for (uint64_t f : fractions) {
        const uint64_t bits = (sign << 63) | (field << 52) | f;
        double x = 0;
        std::memcpy(&x, &bits, sizeof x);
        const Old want = old_encoder(x);
        // Cleared for each value, since both writers add to these shared counters; hence the
        // factor 2 below.
        DTREC.clamped = DTREC.nonfinite = 0;
        int32_t shortw = 0, longw[2] = {0, 0};
        dt_dbl2hfp(x, shortw);
        dt_dbl2hfpl(x, longw);
        SCOPED_TRACE(testing::Message() << std::hex << bits);
        ASSERT_EQ(static_cast<uint32_t>(shortw), want.high);
        ASSERT_EQ(static_cast<uint32_t>(longw[0]), want.high);
        ASSERT_EQ(static_cast<uint32_t>(longw[1]), want.low);
        ASSERT_EQ(DTREC.clamped, 2 * want.clamped);
        ASSERT_EQ(DTREC.nonfinite, 2 * want.nonfinite);
      }
  DTREC.clamped = DTREC.nonfinite = 0;
}

}  // namespace
