// The leading records of an exported model: version record, end words, both name records,
// the text in front and the plain and packed view directories, read back word by word.
#include "datatran/export/dtoutnames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/units.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "dtexp_fixture.h"
#include "modelfile/io/mfpack.h"
#include "tavrin.h"

using dtimp_test::word;

namespace {

struct Result {
  int32_t trailend = 0, e = 0, start = 0, status = -1;
};

class DtOutNames : public DtExpTest {
 protected:
  // Element records of n words each from position 128 on.
  void records(int32_t count, int32_t n, uint32_t seed = 7) {
    for (int32_t r = 0; r < count; ++r) {
      std::vector<int32_t> v(static_cast<size_t>(n - 1));
      for (auto& x : v) {
        seed = seed * 1103515245u + 12345u;
        x = static_cast<int32_t>(seed);
      }
      const int32_t desc[4] = {0, 1, 2, 0};
      int32_t hp = 0, st = 0;
      dt_newrec(desc, n - 1, v.data(), hp, st);
      ASSERT_EQ(st, 0);
    }
  }
  Result run(int32_t nv, int32_t na, const char* model = "PART A1") {
    char sub[256], name[256], t[20];
    std::memset(sub, ' ', sizeof sub);
    std::memset(name, ' ', sizeof name);
    std::memset(t, ' ', sizeof t);
    std::memcpy(name, model, std::strlen(model));
    Result r;
    dt_outnames(sub, name, t, nv, na, r.trailend, r.e, r.start, r.status);
    return r;
  }
  static std::vector<uint32_t> range(int32_t from, int32_t n) {
    std::vector<uint32_t> w;
    for (int32_t k = 0; k < n; ++k) w.push_back(word(from + k));
    return w;
  }
  // With the capacity at cap the leading records give 99, write nothing past the capacity
  // and leave the front area empty.
  void full_at(int32_t cap) {
    DTREC.capacity = cap;
    for (int32_t p = cap + 1; p <= cap + 40; ++p) dtimp_test::setword(p, 0xA5A5A5A5u);
    EXPECT_EQ(run(1, 0).status, 99);
    for (int32_t p = cap + 1; p <= cap + 40; ++p) EXPECT_EQ(word(p), 0xA5A5A5A5u) << p;
    for (int32_t p = 1; p < 128; ++p) EXPECT_EQ(word(p), 0u) << p;
  }
  // The packed stream of l words from position 33, decompressed into at most cap bytes;
  // st the status of the decompression.
  static std::vector<uint8_t> unpacked(int32_t l, size_t cap, int32_t& st) {
    std::vector<uint8_t> packed(static_cast<size_t>(4 * l));
    for (int32_t k = 0; k < l; ++k) {
      const uint32_t w = word(33 + k);
      for (int b = 0; b < 4; ++b)
        packed[static_cast<size_t>(4 * k + b)] = static_cast<uint8_t>(w >> (24 - 8 * b));
    }
    std::vector<uint8_t> plain(cap);
    int64_t out = 0;
    st = -1;
    mf_decompress(packed.data(), static_cast<int64_t>(packed.size()), plain.data(),
                  static_cast<int64_t>(plain.size()), out, st);
    plain.resize(static_cast<size_t>(std::max<int64_t>(out, 0)));
    return plain;
  }
  void SetUp() override {
    DtExpTest::SetUp();
    drwunits.upi = 25.4;
  }
};

constexpr uint32_t kBlank = 0x40404040u;

// Words 0-26 of the leading name record for the model name, the description and the
// count s and flags f.
std::vector<uint32_t> leading(const std::string& name, const std::string& text, int32_t s,
                              uint32_t f) {
  std::vector<uint32_t> w = dtstream::text(name, 5);
  w.push_back(kBlank);
  w.push_back(kBlank);
  w.push_back(static_cast<uint32_t>(s));
  for (uint32_t x : dtstream::text(text, 18)) w.push_back(x);
  w.push_back(f);
  return w;
}

std::vector<uint32_t> trailing(const std::vector<uint32_t>& lead) {
  std::vector<uint32_t> w = {kBlank, 0x446015FAu, kBlank, kBlank, kBlank, lead[5], lead[6]};
  for (size_t k = 7; k < 27; ++k) w.push_back(dtstream::bswap(lead[k]));
  return w;
}

TEST_F(DtOutNames, PlainLayoutOfOneView) {
  struct Case {
    int32_t version;
    uint32_t v0, v1;
  };
  const Case cases[] = {{2010, 0xADC4D340u, 0xF2F04BF2u}, {2100, 0xD9F2F14Bu, 0xF4404040u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    dt_recmodel();
    DTCOM.version = c.version;
    DTEXP.vxrec[0] = 128;
    DTEXP.xfrec[0] = 0;
    DTEXP.sheet = 1;
    records(3, 10);
    const int32_t p0 = DTREC.fill;
    const Result r = run(1, 0);
    ASSERT_EQ(r.status, 0);
    // Version record, end words.
    EXPECT_EQ(word(p0), 8u);
    EXPECT_EQ(word(p0 + 1), 0xD4C5E5C2u);
    EXPECT_EQ(word(p0 + 2), c.v0);
    EXPECT_EQ(word(p0 + 3), c.v1);
    EXPECT_EQ(word(p0 + 4), kBlank);
    EXPECT_EQ(word(p0 + 5), kBlank);
    EXPECT_NEAR(dtstream::real(word(p0 + 6)), 25.4, 25.4e-6);
    EXPECT_EQ(word(p0 + 7), 8u);
    EXPECT_EQ(r.e, p0 + 9);
    EXPECT_EQ(word(p0 + 8), 0u);
    EXPECT_EQ(word(p0 + 9), 0u);
    // Every record length chains to the version record and the end words.
    const std::vector<int32_t> at = dtstream::chain(128, r.e);
    ASSERT_EQ(at.size(), 4u);
    EXPECT_EQ(at.back(), p0);
    // Front area: T at 89-93, the name record at 94-120, the directory at 121-127.
    EXPECT_EQ(r.start, 89);
    EXPECT_EQ(range(89, 5), std::vector<uint32_t>(5, kBlank));
    const int32_t s = r.e - 121 + 1;
    const std::vector<uint32_t> lead = leading("PART A1", "", s, 1);
    EXPECT_EQ(range(94, 27), lead);
    EXPECT_NEAR(dtstream::real(word(121)), r.e - 128.0, 1e-9);
    EXPECT_EQ(dtstream::real(word(122)), -1.0);
    EXPECT_EQ(dtstream::real(word(123)), 1.0);
    EXPECT_EQ(dtstream::real(word(124)), -1.0);
    EXPECT_EQ(word(125), 0u);
    EXPECT_EQ(word(126), 128u);
    EXPECT_EQ(word(127), 0u);
    // The trailing copy behind the end words.
    EXPECT_EQ(range(r.e + 1, 27), trailing(lead));
    EXPECT_EQ(r.trailend, r.e + 27);
    EXPECT_EQ(DTREC.fill, r.e + 28);
    EXPECT_EQ(DTCOM.respos, 94);
    EXPECT_EQ(DTCOM.reswords, s + 59);
  }
}

TEST_F(DtOutNames, AuxiliaryEntriesLastFirst) {
  DTCOM.version = 2100;
  records(1, 4);
  DTEXP.vxrec[0] = 128;
  DTEXP.vxrec[1] = 140;
  DTEXP.xfrec[1] = 150;
  // Auxiliary view 1 without records, view 2 with only its origin record.
  DTEXP.orgrec[2] = 300;
  const Result r = run(2, 2);
  ASSERT_EQ(r.status, 0);
  const int32_t d = 128 - (2 + 6 + 2);
  EXPECT_EQ(r.start, d - 32);
  EXPECT_EQ(dtstream::real(word(d + 2)), 2.0);
  EXPECT_EQ(dtstream::real(word(d + 3)), -3.0);
  EXPECT_EQ(word(d + 5), 128u);
  EXPECT_EQ(word(d + 6), (150u << 16) | 140u);
  EXPECT_EQ(word(d + 7), 0u);
  EXPECT_EQ(word(126), 300u);
  EXPECT_EQ(word(127), 10u);
  // Both halves of an auxiliary entry.
  dt_recmodel();
  records(1, 4);
  DTEXP.orgrec[1] = 0;
  DTEXP.p1s1rec[1] = 200;
  DTEXP.orgrec[2] = 300;
  DTEXP.p1s1rec[2] = 210;
  ASSERT_EQ(run(1, 2).status, 0);
  EXPECT_EQ(word(126), (210u << 16) | 300u);
  EXPECT_EQ(word(127), (200u << 16) | 10u);
}

TEST_F(DtOutNames, DescriptionAndNameCase) {
  DTCOM.version = 2010;
  int32_t hh = h;
  pmdtxt(&hh, "Section A.1");
  records(1, 4);
  const Result r = run(1, 0, "Part a");
  ASSERT_EQ(r.status, 0);
  int32_t zero = 0;
  const std::string name = forcas(&zero) == 1 ? "PART A" : "Part a";
  const std::vector<uint32_t> lead = leading(name, "Section A.1", r.e - 120, 0);
  EXPECT_EQ(range(94, 27), lead);
  EXPECT_EQ(range(r.e + 1, 27), trailing(lead));
}

TEST_F(DtOutNames, PackedLayoutHoldsTheCompressedStream) {
  DTCOM.version = 3300;
  DTEXP.vxrec[0] = 128;
  DTEXP.vxrec[1] = 141;
  DTEXP.orgrec[1] = 77;
  records(40, 12);
  const int32_t p0 = DTREC.fill;
  const std::vector<uint32_t> before = range(128, p0 - 128);
  const Result r = run(2, 1);
  ASSERT_EQ(r.status, 0);
  const int32_t e0 = p0 + 9;  // the second end word before packing
  // The stream decompresses into the plain buffer: directory words, records, version
  // record and end words.
  const int32_t l = r.e - 32;
  ASSERT_GT(l, 0);
  int32_t st = 0;
  const std::vector<uint8_t> plain = unpacked(l, 4 * static_cast<size_t>(e0) + 64, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(plain.size(), 4 * static_cast<size_t>(e0));
  auto at = [&](int32_t p) {
    const uint8_t* b = plain.data() + 4 * (p - 1);
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
  };
  EXPECT_EQ(at(1), static_cast<uint32_t>(e0 - 1));
  EXPECT_EQ(at(2), 2u);
  EXPECT_EQ(at(3), static_cast<uint32_t>(-2));
  EXPECT_EQ(at(4), 1u);
  EXPECT_EQ(at(5), 0xE5F3D9F3u);
  EXPECT_EQ(at(6), 0xD4F04040u);
  EXPECT_NEAR(dtstream::real(at(7)), 25.4, 25.4e-6);
  EXPECT_EQ(at(64), 128u);
  EXPECT_EQ(at(65), 141u);
  EXPECT_EQ(at(127), 77u);
  EXPECT_EQ(at(p0), 8u);
  EXPECT_EQ(at(p0 + 2), 0xE5F3D9F3u);
  EXPECT_EQ(at(e0), 0u);
  for (int32_t p = 128; p < p0; ++p) EXPECT_EQ(at(p), before[static_cast<size_t>(p - 128)]) << p;
  // Front area: T, the leading name record with its packed flags, the trailing copy right
  // behind the stream.
  EXPECT_EQ(r.start, 1);
  EXPECT_EQ(range(1, 5), std::vector<uint32_t>(5, kBlank));
  const std::vector<uint32_t> lead = leading("PART A1", "", l, 0x00140000u);
  EXPECT_EQ(range(6, 27), lead);
  EXPECT_EQ(range(l + 33, 27), trailing(lead));
  EXPECT_EQ(DTCOM.respos, 6);
  EXPECT_EQ(DTCOM.reswords, l + 59);
}

TEST_F(DtOutNames, TheVersionRecordGivesWayBeforeTheCapacity) {
  // Packed: with six words left, the end words follow the last record directly.
  DTCOM.version = 3300;
  records(20, 5, 3);
  DTREC.capacity = DTREC.fill + 6;
  const int32_t p0 = DTREC.fill;
  Result r = run(1, 0);
  ASSERT_EQ(r.status, 0);
  int32_t st = 0;
  const std::vector<uint8_t> plain = unpacked(r.e - 32, 4 * static_cast<size_t>(p0 + 1), st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(plain.size(), 4 * static_cast<size_t>(p0 + 1))
      << "the end words at the fill position, no version record";
}

TEST_F(DtOutNames, NoRoomForTheEndWordsAndTrailingCopy) {
  // Plain: the end words and the trailing copy need 29 words; the buffer past the capacity
  // is never written and the front area stays empty.
  for (int32_t left : {6, 28}) {
    SCOPED_TRACE(left);
    dt_recstart();
    dt_recmodel();
    DTCOM.version = 2010;
    records(5, 9);
    full_at(DTREC.fill + left);
  }
  // Packed: a stream that does not compress below the capacity with its trailing copy.
  dt_recstart();
  dt_recmodel();
  DTCOM.version = 3300;
  records(30, 40, 11);
  full_at(DTREC.fill + 6);
}

}  // namespace
