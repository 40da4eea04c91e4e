// Big-endian model files: a test-side converter writes the arrays of a model as a
// big-endian machine would (integers as they are, 64-bit reals high half first, 8-bit
// texts in character order), and the reader must give back the source arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <vector>

#include "base/blkall.h"
#include "datamgmt/dmfile.h"
#include "model/model.h"
#include "model/propblk.h"
#include "modelfile/mfrecs.h"
#include "modelfile/io/mfswap.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"

namespace {

// A range of values of one element: 'p' 64-bit reals, 't' text words.
struct Range {
  // A range covers n words starting at value k, and n counts words even for reals: {'p', 8, 2} is
  // the four reals in values 2 to 9. Words that no range of a row covers are integers.
  char kind;
  int32_t n, k;
};

// One element of the test model. With dbl the sign bit of the type word is set, which marks double
// data. The entries of ints replace words of the fill pattern, because the layout of some types
// depends on counts or kinds stored among the values.
struct Row {
  const char* what;
  int32_t type, sub;
  bool dbl;
  int32_t words;                                   // value words
  std::vector<std::pair<int32_t, int32_t>> ints;   // (value, word) integer settings
  std::vector<Range> ranges;
};

// Rows of one type with different settings show that the layout follows the data: with 1 << 8 in
// value 0, values 1 to 5 of type 3008 are text; with 5 << 8, values 1 to 6 are three reals. A row
// without ranges must come through with no word swapped.
std::vector<Row> rows() {
  return {
      {"21 reals from value 2", 21, 0, true, 10, {}, {{'p', 8, 2}}},
      {"2001 reals", 2001, 0, true, 8, {}, {{'p', 6, 0}}},
      {"2010 sub-records", 2010, 0, true, 30, {{20, 3}, {26, 2}}, {{'p', 12, 8}, {'p', 4, 22}, {'p', 2, 28}}},
      {"2004", 2004, 0, true, 20, {}, {{'p', 4, 4}, {'p', 8, 12}}},
      {"2003 double", 2003, 0, true, 24, {}, {{'p', 12, 0}, {'t', 10, 12}}},
      {"1002 double", 1002, 0, true, 24, {}, {{'t', 6, 18}}},
      {"3009/2 double", 3009, 2, true, 12, {}, {{'p', 4, 0}, {'p', 6, 6}}},
      {"other double", 2, 0, true, 10, {}, {{'p', 10, 0}}},
      {"1002 single", 1002, 0, false, 14, {}, {{'t', 5, 9}}},
      {"3008 text", 3008, 0, false, 6, {{0, 1 << 8}}, {{'t', 5, 1}}},
      {"3008 reals", 3008, 0, false, 7, {{0, 5 << 8}}, {{'p', 6, 1}}},
      {"2050 text", 2050, 0, false, 12, {{4, 1}}, {{'t', 5, 7}}},
      {"2050 no text", 2050, 0, false, 12, {{4, 0}}, {}},
      {"4502 model text", 4502, 0, false, 18, {}, {{'t', 18, 0}}},
      {"3009/33", 3009, 33, false, 6, {}, {{'t', 6, 0}}},
      {"3009/34 kind 6", 3009, 34, false, 10, {{0, 6}}, {{'t', 6, 4}}},
      {"4700 reference", 4700, 0, false, 6, {}, {{'t', 5, 1}}},
      {"2003 single", 2003, 0, false, 12, {}, {{'t', 5, 6}}},
      {"3001", 3001, 0, false, 30, {}, {{'t', 18, 10}}},
      {"2012 sub-records", 2012, 0, false, 30, {{4, 1}, {7, 3}, {18, 0}}, {{'p', 4, 0}, {'p', 6, 12}}},
      {"19000", 19000, 0, true, 8, {}, {{'p', 6, 0}}},
      {"14000", 14000, 0, true, 9, {}, {{'p', 6, 1}}},
      {"type information", 20000, 0, false, 30,
       {{3, (8 << 16) | 2}, {8, (5 << 16) | 6}, {9, 1}, {14, (201 << 16) | 8}, {15, 0}, {17, 1}, {18, 2}},
       {{'t', 3, 11}, {'t', 2, 20}}},
      {"type information too short", 20000, 0, false, 4, {{3, (1 << 16) | 1}}, {}},
      {"7000 nothing", 7000, 0, true, 6, {}, {}},
  };
}

uint32_t bswap(uint32_t w) {
  return __builtin_bswap32(w);
}

// Word values a big-endian writer would store, for one block of values.
void to_big(std::vector<int32_t>& data, int32_t values_at, int32_t words, const std::vector<Range>& rs) {
  // Each word is marked first, 'i' unless a range covers it, so the conversion itself is a single
  // pass. The ranges have to lie inside words, since the marking does not check them.
  std::vector<char> kind(static_cast<std::size_t>(words), 'i');
  for (const Range& r : rs)
    for (int32_t i = 0; i < r.n; ++i) kind[static_cast<std::size_t>(r.k + i)] = r.kind;
  for (int32_t i = 0; i < words; ++i) {
    int32_t& w = data[static_cast<std::size_t>(values_at + i)];
    if (kind[static_cast<std::size_t>(i)] == 't') {
      // Text is stored one character per byte, so the whole word is reversed: 0x41424344 becomes
      // 0x44434241.
      w = static_cast<int32_t>(bswap(static_cast<uint32_t>(w)));
    } else if (kind[static_cast<std::size_t>(i)] == 'p' && i + 1 < words &&
               kind[static_cast<std::size_t>(i + 1)] == 'p') {
      // The two words trade places while the bytes inside each stay as they are: a real held as
      // (low, high) becomes (high, low). The extra step of i keeps the second word from being
      // swapped back, and a 'p' word with no 'p' word behind it is left alone.
      std::swap(w, data[static_cast<std::size_t>(values_at + i + 1)]);
      ++i;
    }
  }
}

class MfSwap : public ::testing::Test {
 protected:
  void SetUp() override {
    store_start();
    bd_mfcastart();
  }
};

}  // namespace

// The model in slot 5 supplies the arrays, a converted copy of its data array travels through the
// file bytes into slot 9, and the arrays found there are compared with the unconverted ones.
TEST_F(MfSwap, BigEndianFilesReadBackToTheirSourceArrays) {
  int32_t h = mf_testmodel(5);
  ASSERT_NE(h, 0);
  std::vector<Row> rs = rows();
  std::vector<ELEM_REF> made;
  for (const Row& r : rs) {
    ELEM_REF e = tm_newelem(h, r.type, r.sub, r.words);
    ASSERT_NE(e.off, 0) << r.what;
    if (r.dbl) el_hdrw(e)[EH_TYPE] |= static_cast<int32_t>(0x80000000u);
    std::vector<int32_t> v(static_cast<std::size_t>(r.words));
    // The words of a block all differ, and the two middle bytes of each differ by one, so a missed
    // swap, a swap too many or a shifted range shows up. Value 0 is 0x41424344 and value 1 is
    // 0x43434445.
    for (int32_t i = 0; i < r.words; ++i) v[static_cast<std::size_t>(i)] = 0x41424344 + 0x01010101 * (i % 20) + (i << 24);
    for (auto& [k, w] : r.ints) v[static_cast<std::size_t>(k)] = w;
    el_putwords(e, r.words, 0, v.data());
    made.push_back(e);
  }
  // The fixture's own elements: the model text and the double line and text.
  std::vector<int32_t> elem, data;
  int32_t fh = 0;
  mf_arrays(h, elem, data, fh);
  std::vector<int32_t> big = data;
  const int32_t* rec = md_recptr(h);
  for (std::size_t i = 0; i < rs.size(); ++i) {
    // Block offsets count from 1: the length word of block b is big[b - 1], the owner word big[b]
    // and value 0 big[b + 1].
    int32_t b = el_hdrp(rec, made[i].off)[EH_DATA];
    to_big(big, b + 1, rs[i].words, rs[i].ranges);
  }
  for (int32_t off = 1; off + 10 < rec[MR_ELEMEND]; off += 11) {
    const int32_t* hd = el_hdrp(rec, off);
    int32_t t = hd[EH_TYPE] & 0xFFFF;
    int32_t b = hd[EH_DATA];
    if (b == 0) continue;
    // The block length includes its own word and the owner word, so there are two fewer values.
    int32_t words = md_datw(rec, b)[0] - 2;
    // The limit on off keeps the rows made above out of these three rules. Their blocks are
    // converted already, and as the conversion is its own inverse, a second one would bring back
    // the source order.
    if (t == 4502 && off < made[0].off) to_big(big, b + 1, words, {{'t', words, 0}});
    if (t == 2 && (hd[EH_TYPE] >> 31) != 0 && off < made[0].off) to_big(big, b + 1, words, {{'p', words, 0}});
    if (t == 1002 && off < made[0].off) to_big(big, b + 1, words, {{'t', words - 9, 9}});
    // The name of the view element: a text word in its property block (code 3).
    if (((static_cast<uint32_t>(hd[EH_TYPE]) >> 30) & 1u) != 0) {
      // When bit 30 of the type word is set, the id word holds the offset of the property block.
      int32_t p = hd[EH_ID];
      int32_t len = md_datw(rec, p)[0];
      // Sub-records start at word 4 of the block, each headed by a word with the code in the high
      // half and the total length in the low half. A header 0x00030003 is code 3 with two value
      // words; the next header is three words on. Headers are integers, so they stay readable in
      // big.
      for (int32_t q = 4; q < len;) {
        int32_t code = static_cast<int32_t>(static_cast<uint32_t>(big[static_cast<std::size_t>(p - 1 + q)]) >> 16);
        int32_t n = big[static_cast<std::size_t>(p - 1 + q)] & 0xFFFF;
        // A length of 0 would leave q where it is and the loop would not end.
        if (n < 1) break;
        if (code == 3) to_big(big, p - 1 + q + 1, n - 1, {{'t', n - 1, 0}});
        q += n;
      }
    }
  }
  MfFile f;
  f.level = 29;
  f.bigendian = true;
  f.elem = elem;
  f.data = big;
  f.freehead = fh;
  for (bool packed : {false, true}) {
    f.packed = packed;
    ASSERT_EQ(mf_loadbytes(mf_filebytes(f), 0, 9), 0);
    std::vector<int32_t> e2, d2;
    int32_t fh2 = 0;
    mf_arrays(9, e2, d2, fh2);
    EXPECT_EQ(e2, elem);
    // The loop below indexes d2 with offsets of the source model, so a difference in size ends the
    // test here.
    ASSERT_EQ(d2.size(), data.size());
    const int32_t* r9 = md_recptr(9);
    // Going value by value first lets a failure name its row and value. The comparison of the
    // whole arrays after it also covers the fixture's elements and the property blocks.
    for (std::size_t i = 0; i < rs.size(); ++i) {
      int32_t b = el_hdrp(r9, made[i].off)[EH_DATA];
      for (int32_t k = 0; k < rs[i].words; ++k)
        EXPECT_EQ(d2[static_cast<std::size_t>(b + 1 + k)], data[static_cast<std::size_t>(b + 1 + k)])
            << rs[i].what << " value " << k;
    }
    EXPECT_EQ(d2, data);
  }
}

TEST_F(MfSwap, WordHelpers) {
  int32_t w[5] = {1, 2, 3, 4, 5};
  // With an odd count the last word has no partner and stays in place.
  mf_swappairs(5, w);
  EXPECT_EQ(std::vector<int32_t>(w, w + 5), (std::vector<int32_t>{2, 1, 4, 3, 5}));
  int32_t x[2] = {0x12345678, static_cast<int32_t>(0xABCD0001u)}, y[2];
  mf_swaphalves(2, x, y);
  EXPECT_EQ(y[0], 0x56781234);
  EXPECT_EQ(y[1], 0x0001ABCD);
}

TEST_F(MfSwap, DamagedCountsStayInsideTheirBlocks) {
  int32_t h = mf_testmodel(5);
  // Counts that would run the walks outside the block: a negative 2010 count, a huge 2012
  // count, a type-information offset past the block.
  struct Case {
    int32_t type;
    bool dbl;
    std::vector<std::pair<int32_t, int32_t>> ints;
  } cases[] = {{2010, true, {{20, -7}}},
               {2010, true, {{20, 0x7FFF}}},
               {2012, false, {{4, 1}, {7, 0x40000000}}},
               {20000, false, {{3, (0x7FFF << 16) | 0xFFFF}}},
               {20000, false, {{3, (4 << 16) | 3}, {4, (201 << 16) | 6}, {7, 0xFFFF}, {8, 0xFFFF}}},
               {5020, false, {{0, 0x7FFFFFFF}}}};
  std::vector<ELEM_REF> made;
  for (const Case& c : cases) {
    ELEM_REF e = tm_newelem(h, c.type, 0, 12);
    if (c.dbl) el_hdrw(e)[EH_TYPE] |= static_cast<int32_t>(0x80000000u);
    for (auto& [k, w] : c.ints) el_putwords(e, 1, k, &w);
    // A property sub-record whose length word is 0 ends the property walk.
    int32_t st = 0, one = 1;
    el_putsub(e, 3, 0, 0, 1, &one, st);
    made.push_back(e);
  }
  int32_t* rec = md_recptr(h);
  int32_t* pb = md_datw(rec, el_hdrp(rec, made[0].off)[EH_ID]);
  // Word 4 is the first sub-record header. A walk that steps by the stored length alone would
  // stand still on it.
  pb[4] = 3 << 16;  // code 3, length 0
  // The data-block and property-block rules run on the elements (their words are taken
  // as given); every access stays inside the blocks (the sanitizers see to the rest).
  for (const ELEM_REF& e : made) {
    mf_rdseg(e, el_hdrp(rec, e.off));
    mf_rdseg2(h, el_hdrp(rec, e.off));
  }
  int32_t first = 0, count = 0, st = 0;
  // The result is what value 3 holds, first in the high half and count in the low half, not fitted
  // to the 12 values of the block. Status 0 therefore does not mean that the range lies inside it.
  mf_subrange(made[3], first, count, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(first, 0x7FFF);
  EXPECT_EQ(count, 0xFFFF);
  // With 3 values, numbered 0 to 2, there is no value 3 to read, and the status says so.
  ELEM_REF tiny = tm_newelem(h, 20000, 0, 3);
  mf_subrange(tiny, first, count, st);
  EXPECT_EQ(st, 1);
}

TEST_F(MfSwap, RecordsOfRootEntry19) {
  int32_t h = mf_testmodel(5);
  md_select(h);
  struct Rec {
    int32_t type, words;
    std::vector<Range> text;
  } recs[] = {
      {5014, 6, {{'t', 6, 0}}},
      {5017, 140, {{'t', 131, 1}}},
      {5018, 120, {{'t', 8, 0}, {'t', 4, 12}, {'t', 8, 51}, {'t', 4, 63}, {'t', 4, 102}, {'t', 4, 107}}},
      {5019, 6, {}},
      {5020, 40, {{'t', 13, 1}, {'t', 13, 16}}},  // count 2 in value 0
      {5021, 120, {{'t', 4, 0}, {'t', 18, 10}, {'t', 20, 33}, {'t', 4, 54}, {'t', 18, 64}, {'t', 20, 87}}},
      {5024, 25, {{'t', 4, 0}, {'t', 4, 11}}},
  };
  ELEM_REF list{h, 0};
  int32_t st = 0;
  // Value 0 of the list names no record, hence one value more than there are records.
  mf_strvprec3(20500, 1 + static_cast<int32_t>(std::size(recs)), list, st);
  ASSERT_EQ(st, 0);
  // mf_strvprec3 started a sectioned image; the list only needs its values 1 on.
  std::vector<ELEM_REF> els;
  int32_t k = 1;
  for (const Rec& r : recs) {
    ELEM_REF e = tm_newelem(h, r.type, 0, r.words);
    std::vector<int32_t> v(static_cast<std::size_t>(r.words));
    for (int32_t i = 0; i < r.words; ++i) v[static_cast<std::size_t>(i)] = 0x61626364 + i;
    // The count decides how far the text goes: 2 means the entries at values 1 and 16, 13 words
    // each. The words between them and those from 29 on must stay as they are.
    if (r.type == 5020) v[0] = 2;
    el_putwords(e, r.words, 0, v.data());
    el_putwords(list, 1, k++, &e.off);
    els.push_back(e);
  }
  std::vector<std::vector<int32_t>> before;
  for (const ELEM_REF& e : els) {
    std::vector<int32_t> v(static_cast<std::size_t>(el_datlen(e)));
    el_getwords(e, static_cast<int32_t>(v.size()), 0, v.data());
    before.push_back(v);
  }
  // The conversion works in place on the records named by the list, which is why their words were
  // read beforehand. The record of type 5019 has no text and must come out unchanged.
  mf_fixlen(h, st);
  for (std::size_t i = 0; i < els.size(); ++i) {
    std::vector<int32_t> want = before[i];
    to_big(want, 0, static_cast<int32_t>(want.size()), recs[i].text);
    std::vector<int32_t> got(want.size());
    el_getwords(els[i], static_cast<int32_t>(got.size()), 0, got.data());
    EXPECT_EQ(got, want) << recs[i].type;
  }
}
