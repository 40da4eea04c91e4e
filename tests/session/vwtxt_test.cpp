/*
 * Checks that a text of up to 80 characters put on an element of type 20600 reads back padded with
 * blanks, and that longer texts and the root element are refused by status.
 */
#include <gtest/gtest.h>

#include "model/elhdr.h"
#include "session/evdisp.h"
#include "support/elstore_fixture.h"

namespace {

class VwTxtTest : public ElStore {
 protected:
  ELEM_REF context() {
    int32_t d[8] = {20600, 0, 0, 0, 0, 0, 0, 0};
    int32_t idx = 0, st = 0;
    ELEM_REF r{0, 0};
    // Failures here are reported with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    el_create(d, 4, r, idx, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(el_gettype(r), 20600);
    return r;
  }
};

std::vector<TEXT16> text(int n) {
  std::vector<TEXT16> t;
  // Each character differs, from 0x4E00 at 0 to 0x4E4F at 79, so a shifted or swapped one shows.
  for (int i = 0; i < n; ++i) t.push_back(TEXT16::of(static_cast<uint16_t>(0x4E00 + i)));
  return t;
}

TEST_F(VwTxtTest, WriteReplaceAndReadBack) {
  const ELEM_REF e = context();
  TEXT16 out[80];
  int32_t st = -1;
  ev_getvwtxt(e, out, st);
  EXPECT_NE(st, 0) << "no text yet";
  EXPECT_EQ(out[0], TX_BLANK);
  const auto t = text(80);
  ev_putvwtxt(e, t.data(), 80, st);
  ASSERT_EQ(st, 0);
  ev_getvwtxt(e, out, st);
  ASSERT_EQ(st, 0);
  for (int i = 0; i < 80; ++i) EXPECT_EQ(out[i], t[i]) << i;
  // A shorter text replaces the block: the rest reads as blanks.
  ev_putvwtxt(e, t.data(), 3, st);
  ASSERT_EQ(st, 0);
  ev_getvwtxt(e, out, st);
  EXPECT_EQ(out[2], t[2]);
  EXPECT_EQ(out[3], TX_BLANK);
  EXPECT_EQ(out[79], TX_BLANK);
}

TEST_F(VwTxtTest, RefusesLongTextsAndOtherElements) {
  const ELEM_REF e = context();
  // One character more than the longest text the test above stores.
  const auto t = text(81);
  int32_t st = -1;
  ev_putvwtxt(e, t.data(), 81, st);
  EXPECT_EQ(st, 12);
  ev_putvwtxt(root, t.data(), 5, st);
  EXPECT_EQ(st, 103);
  TEXT16 out[80];
  ev_getvwtxt(root, out, st);
  EXPECT_EQ(st, 103);
}

}  // namespace
