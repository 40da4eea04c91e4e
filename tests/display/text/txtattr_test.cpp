// Text elements read into the text attribute record, and the packed attribute words.
#include "annotation/txtattr.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/blkall.h"
#include "base/words.h"
#include "model/elarray.h"
#include "support/model_checker.h"

namespace {

class TxtAttr : public StoreTest {
 protected:
  int32_t h = 0;
  void SetUp() override {
    // The base set-up comes first, since the model is created in the store it prepares.
    StoreTest::SetUp();
    h = tm_newmodel(1);
    md_select(h);
  }
  // A text element holding the characters of s after the nine fixed words.
  ELEM_REF text(const char* s, int32_t units_room) {
    // The room is counted in characters, two to a word: 4 gives 9 + 2 = 11 words. The text must
    // fit the room rounded up to an even count, as the copy below does not check it.
    const int32_t n = 9 + (2 * units_room + 3) / 4;
    ELEM_REF e = tm_newelem(h, 1002, 0, n);
    std::vector<int32_t> w(static_cast<size_t>(n), 0);
    w[0] = word_fromflt(2.0f);
    // ReadsTheRecordAndTheText expects these same numbers, so change both together.
    int32_t angle = -10, vd = 3, f1 = 1, f2 = 0, just = 2, ha = 4, va = 6;
    txt_unpkattr(0, w[1], angle, vd, f1, f2, just, ha, va);
    w[2] = word_fromflt(1.5f);
    w[3] = word_fromflt(-2.5f);
    w[4] = word_fromflt(1.25f);
    int32_t slant = -150, last = 20, font = 7;
    txt_unpkfont(0, w[5], slant, last, font);
    w[6] = word_fromflt(2.5f);
    w[7] = word_fromflt(3.0f);
    std::vector<TEXT16> u(static_cast<size_t>(2 * (n - 9)), TX_END);
    for (size_t k = 0; s[k] != '\0'; ++k) u[k] = TEXT16::of(static_cast<unsigned char>(s[k]));
    std::memcpy(w.data() + 9, u.data(), 4u * static_cast<size_t>(n - 9));
    el_putwords(e, n, 0, w.data());
    return e;
  }
};

TEST_F(TxtAttr, PackedWordsRoundTrip) {
  int32_t w = 0, angle = -10, vd = 3, f1 = 1, f2 = 0, just = 2, ha = 4, va = 6;
  txt_unpkattr(0, w, angle, vd, f1, f2, just, ha, va);
  // The upper half, 0xFFF6, is -10 in 16 bits. The lower half reads 3 for vd, binary 1 0 10 (A)
  // for f1, f2 and just, then 4 and 6 for the alignments.
  EXPECT_EQ(static_cast<uint32_t>(w), 0xFFF63A46u);
  int32_t a[7] = {};
  txt_unpkattr(1, w, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
  EXPECT_EQ(a[0], -10);
  EXPECT_EQ(a[2], 1);
  EXPECT_EQ(a[3], 0);
  EXPECT_EQ(a[6], 6);
  int32_t before = w;
  // Mode 2, given the values just read, must leave the word as it was.
  txt_unpkattr(2, w, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
  EXPECT_EQ(w, before);
  // A negative slant checks that the sign survives packing, and 255 that the middle field keeps
  // eight full bits.
  int32_t fw = 0, slant = -150, last = 255, font = 9;
  txt_unpkfont(0, fw, slant, last, font);
  int32_t s2 = 0, l2 = 0, f3 = 0;
  txt_unpkfont(1, fw, s2, l2, f3);
  EXPECT_EQ(s2, -150);
  EXPECT_EQ(l2, 255);
  EXPECT_EQ(f3, 9);
}

TEST_F(TxtAttr, ReadsTheRecordAndTheText) {
  struct Case {
    const char* s;
    int32_t room, bytes;
  };
  // Three characters in two words (the last half-word zero), four in two, trailing blanks
  // dropped.
  const Case cases[] = {{"abc", 4, 6}, {"abcd", 4, 8}, {"ab  ", 4, 4}, {"", 2, 0}};
  for (const Case& c : cases) {
    ELEM_REF e = text(c.s, c.room);
    double origin[2];
    TXT_ATTRW a{};
    // Starting from -1 makes a call that sets neither value fail the checks.
    int32_t bytes = -1, st = -1;
    TEXT16 out[TXT_TEXTMAX + 1];
    txt_getattr(origin, a, bytes, out, e, st);
    ASSERT_EQ(st, 0) << c.s;
    EXPECT_EQ(bytes, c.bytes) << c.s;
    // The length is in bytes, so half of it is the index of the end mark: "abc" gives 6, and the
    // mark is at out[3].
    EXPECT_TRUE(out[bytes / 2].is_end());
    EXPECT_FLOAT_EQ(word_toflt(a[0]), 2.0f);
    // The record has its own order: width, pitch and line pitch come from element words 4, 6 and
    // 7, while words 2 and 3 go to the origin. Entries 0 to 4 hold floats as words, the later ones
    // plain integers.
    EXPECT_FLOAT_EQ(word_toflt(a[1]), 1.25f);
    EXPECT_FLOAT_EQ(word_toflt(a[2]), 2.5f);
    EXPECT_FLOAT_EQ(word_toflt(a[3]), 3.0f);
    EXPECT_FLOAT_EQ(word_toflt(a[4]), 0.0f);  // no width number: weight 0
    EXPECT_EQ(a[5], -10);
    EXPECT_EQ(a[6], 3);
    EXPECT_EQ(a[7], 7);
    EXPECT_EQ(a[8], 1);
    EXPECT_EQ(a[9], 2);
    EXPECT_EQ(a[10], 4);
    EXPECT_EQ(a[11], 6);
    EXPECT_EQ(a[12], -150);
    EXPECT_EQ(a[13], 20);
    EXPECT_DOUBLE_EQ(origin[0], 1.5);
    EXPECT_DOUBLE_EQ(origin[1], -2.5);
  }
}

TEST_F(TxtAttr, OtherElementsAndShortBlocksGiveStatusOne) {
  TEXT16 out[TXT_TEXTMAX + 1];
  // The old character and the origin of 7 show what a refused element does: the text is ended at
  // once, but the origin is left alone.
  out[0] = TEXT16::of('x');
  double origin[2] = {7.0, 7.0};
  TXT_ATTRW a{};
  int32_t bytes = 0, st = 0;
  ELEM_REF line = tm_newelem(h, 2, 0, 4);
  txt_getattr(origin, a, bytes, out, line, st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(out[0].is_end());
  EXPECT_DOUBLE_EQ(origin[0], 7.0);
  // The right element type, but its 5 words are fewer than the nine fixed ones.
  ELEM_REF shortblk = tm_newelem(h, 1002, 0, 5);
  txt_getattr(origin, a, bytes, out, shortblk, st);
  EXPECT_EQ(st, 1);
}

}  // namespace
