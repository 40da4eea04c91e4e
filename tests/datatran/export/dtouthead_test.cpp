// The pattern-list record: the mask of the lists present, each list's count and its entries
// packed three bytes each, the terminator, the marks of the list elements, and the forms of
// the record code that refuse or report.
#include "datatran/export/dtouthead.h"

#include <gtest/gtest.h>

#include <vector>

#include "datatran/dtsubent.h"
#include "datatran/export/dtelrec.h"
#include "dtexp_fixture.h"

namespace {

using dtexp_test::hdrw;
using dtexp_test::words;

// dt_mlistinit runs after the base set-up, so a test that puts no list exports a model without
// any. ASSERT stops the set-up when the lists cannot be started, since list() depends on them.
class DtOutHeadTest : public DtExpTest {
 protected:
  void SetUp() override {
    DtExpTest::SetUp();
    int32_t st = 0;
    dt_mlistinit(h, st);
    ASSERT_EQ(st, 0);
  }
  // List k with the end mark and the entries.
  ELEM_REF list(int32_t k, int32_t mark, const std::vector<uint32_t>& entries) {
    // The first word holds the mark in its upper half and the entry count in its lower half: mark
    // 12 with two entries gives 0x000C0002. The shift is done unsigned so that a large mark cannot
    // overflow a signed word.
    std::vector<int32_t> w{static_cast<int32_t>((static_cast<uint32_t>(mark) << 16) |
                                                static_cast<uint32_t>(entries.size()))};
    for (uint32_t e : entries) w.push_back(static_cast<int32_t>(e));
    ELEM_REF ref{0, 0};
    int32_t st = 0;
    dt_mlistput(k, static_cast<int32_t>(w.size()), w.data(), ref, st);
    EXPECT_EQ(st, 0);
    return ref;
  }
  // A failed read gives -1, which cannot be mistaken for a record position, so one comparison
  // tells marked elements from unmarked ones.
  static int32_t recno_of(const ELEM_REF& e) {
    int32_t recno = -1, st = 0;
    dt_outattr7(e, recno, st);
    return st == 0 ? recno : -1;
  }
};

// The three bytes of an entry as the host reads them: top, second, then the flag byte.
std::vector<uint8_t> entry_bytes(uint32_t e, int32_t mark) {
  const uint8_t top = static_cast<uint8_t>(e >> 24);
  // Only the low two bits of the third byte count. With mark 12, 0x0A050100 has bit 0 set and
  // gives 0A 05 03; 0x0C020000 has neither bit, but its top byte equals the mark, and gives 0C 02
  // 10.
  const uint32_t third = (e >> 8) & 0xFFu;
  uint8_t flag = 0;
  if (third & 1u) flag |= 0x03;
  if (third & 2u) flag |= 0x04;
  if (top == mark) flag |= 0x10;
  return {top, static_cast<uint8_t>(e >> 16), flag};
}

// Bytes fill a word from its high end and the last word is padded with zeros. The six bytes 0A 05
// 03 0C 02 10 become 0x0A05030C and 0x02100000.
std::vector<uint32_t> pack(const std::vector<uint8_t>& bytes) {
  std::vector<uint32_t> w((bytes.size() + 3) / 4, 0u);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    w[i / 4] |= uint32_t{bytes[i]} << (24 - 8 * (i % 4));
  return w;
}

TEST_F(DtOutHeadTest, NoListGivesTheThreeWordRecordWithoutTerminator) {
  int32_t st = -1;
  dt_outhead(1, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(words(DT_FIRSTREC, DTREC.fill),
            (std::vector<uint32_t>{hdrw(0, 0, 9, 0, 3), 0x000200CAu, 0u}));
}

TEST_F(DtOutHeadTest, TwoEntriesOfList3WithTheLastMarked) {
  const ELEM_REF l = list(3, 12, {0x0A050100u, 0x0C020000u});
  int32_t st = -1;
  dt_outhead(1, st);
  ASSERT_EQ(st, 0);
  const int32_t p = DT_FIRSTREC;
  // List k sets bit 32 - k of the mask, so list 3 gives 1 << 29. The header length 7 counts the
  // header itself, the fixed word, the mask, the count, two packed words and the terminator.
  EXPECT_EQ(words(p, DTREC.fill),
            (std::vector<uint32_t>{hdrw(0, 0, 9, 0, 7), 0x000200CAu, 1u << 29, 2u, 0x0A05030Cu,
                                   0x02100000u, 0xFFFFFFFFu}));
  EXPECT_EQ(recno_of(l), p);
}

TEST_F(DtOutHeadTest, ListsPackThreeBytesAnEntryFromAFreshWord) {
  const std::vector<uint32_t> one = {0x01020300u, 0x04050200u, 0x06070100u, 0x09080000u};
  const std::vector<uint32_t> twenty = {0x2A2B0300u};
  const ELEM_REF a = list(1, 9, one), b = list(20, 0, twenty);
  const ELEM_REF empty = list(7, 5, {});
  DTEXP.view = 2;
  int32_t st = -1;
  dt_outhead(1, st);
  ASSERT_EQ(st, 0);
  // Word 0 is only a placeholder, because the header needs the final length; it is filled in once
  // the terminator has been appended. List 7 is empty and so has neither a mask bit nor a count.
  std::vector<uint32_t> expect{0, 0x000200CAu, (1u << 31) | (1u << 12), 4u};
  std::vector<uint8_t> bytes;
  for (uint32_t e : one)
    for (uint8_t x : entry_bytes(e, 9)) bytes.push_back(x);
  const std::vector<uint32_t> packed = pack(bytes);
  EXPECT_EQ(packed.size(), 3u) << "four entries fill three words";
  expect.insert(expect.end(), packed.begin(), packed.end());
  expect.push_back(1u);
  bytes.clear();
  // Mark 0 equals no top byte here, so flag 0x10 stays off and the entry packs to 2A 2B 07 with a
  // zero byte behind it.
  for (uint8_t x : entry_bytes(twenty[0], 0)) bytes.push_back(x);
  for (uint32_t w : pack(bytes)) expect.push_back(w);
  expect.push_back(0xFFFFFFFFu);
  expect[0] = hdrw(0, 0, 9, 2, static_cast<int32_t>(expect.size()));
  EXPECT_EQ(words(DT_FIRSTREC, DTREC.fill), expect);
  EXPECT_EQ(recno_of(a), DT_FIRSTREC);
  EXPECT_EQ(recno_of(b), DT_FIRSTREC);
  EXPECT_EQ(recno_of(empty), -1) << "an empty list is not marked";
}

TEST_F(DtOutHeadTest, CodeZeroRefusesEveryListAndCodeTwoReportsTheKind) {
  const ELEM_REF l2 = list(2, 1, {0x01000000u}), l5 = list(5, 1, {0x02000000u, 0x01000000u});
  int32_t st = -1;
  dt_outhead(0, st);
  EXPECT_EQ(st, 100);
  // One message for each of the two lists, not one for the call.
  EXPECT_EQ(lines(), (std::vector<int32_t>{800241, 800241}));
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
  EXPECT_EQ(el_getdisp(l2), 6);
  EXPECT_EQ(el_getdisp(l5), 6);
  dt_outhead(2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(lines().back(), 800157);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
}

TEST_F(DtOutHeadTest, AFullBufferStopsTheRecord) {
  list(4, 1, {0x01000000u, 0x02000000u});
  // This leaves five words from the first record position on, while two entries need a record of
  // seven.
  DTREC.capacity = DT_FIRSTREC + 4;
  int32_t st = -1;
  dt_outhead(1, st);
  EXPECT_EQ(st, 99);
  EXPECT_EQ(lines().back(), 800014);
  // The fill position is the next free word, so a buffer filled to the brim has it one past the
  // capacity.
  EXPECT_LE(DTREC.fill, DTREC.capacity + 1);
}

}  // namespace
