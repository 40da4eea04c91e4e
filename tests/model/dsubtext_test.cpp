/*
 * Checks reading a data sub-record of an element back as a byte string (el_dsubtext) or as a list
 * of typed values (el_dsubitems), and two text helpers that strip marks and pad with blanks. The
 * fixture makes one sectioned element; a test puts a sub-record of a chosen form into it through
 * add and then reads it. Outputs are preset to odd values such as 'x', -5 or -77, so a read that
 * was refused can be told from one that wrote.
 */
#include "model/dsubtext.h"

#include <cstring>
#include <vector>

#include "base/words.h"
#include "tavrin.h"
#include "model/elarray.h"
#include "model/propblk.h"
#include "modelfile/mfstore.h"
#include "support/model_checker.h"

namespace {

class DsubText : public StoreTest {
 protected:
  int32_t h = 0;
  ELEM_REF e{0, 0};
  void SetUp() override {
    StoreTest::SetUp();
    h = tm_newmodel(1);
    md_select(h);
    e = tm_newelem(h, 20601, 0, 0);
    tm_sectioned(e, 0, 4);
  }
  // Appends data sub-record (code, sub) with the given words after word 1, then sets its form.
  void add(int32_t code, int32_t sub, int32_t form, const std::vector<int32_t>& words,
           int32_t kind = 9) {
    int32_t st = 0;
    mf_upg_tbl(e, code, sub, kind, 3, static_cast<int32_t>(words.size()), words.data(), st);
    // A failed ASSERT here leaves add alone; the test that called it runs on.
    ASSERT_EQ(st, 0);
    int32_t pos = 0;
    el_dsubfind(e, code, sub, pos, st);
    ASSERT_EQ(st, 0);
    // The block is fetched after the insertion, because a block that grows can move. Index 2 skips
    // its length and owner words, pos leads to the sub-record and 1 to that record's word 1, whose
    // low byte takes the form while the upper 24 bits stay as stored.
    int32_t* b = el_datablk(e);
    b[2 + pos + 1] = static_cast<int32_t>((static_cast<uint32_t>(b[2 + pos + 1]) & ~0xFFu) |
                                          static_cast<uint32_t>(form));
  }
  static int32_t item(int32_t kind, int32_t len) {
    // The length is cut to 16 bits so that a negative one cannot spill into the kind: item(3, -1)
    // gives 0x0003FFFF.
    return static_cast<int32_t>((static_cast<uint32_t>(kind) << 16) |
                                (static_cast<uint32_t>(len) & 0xFFFFu));
  }
};

TEST_F(DsubText, ByteStrings) {
  int32_t w[2];
  std::memcpy(w, "ABCDE\0\0\0", 8);
  // The first word is the byte count, 5; the characters follow in two words whose last three bytes
  // are filler.
  add(171, 0, 1, {5, w[0], w[1]});
  add(172, 0, 1, {});
  char field[8];
  std::memset(field, 'x', sizeof field);
  int32_t kind = 0, form = 0, count = -1, st = -1;
  el_dsubtext(e, 171, 0, kind, form, count, field, 8, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(kind, 9);
  EXPECT_EQ(form, 1);
  EXPECT_EQ(std::string(field, 8), "ABCDE   ");
  char narrow[3] = {'q', 'q', 'q'};
  char guard = 'G';
  el_dsubtext(e, 171, 0, kind, form, count, narrow, 2, st);
  EXPECT_EQ(std::string(narrow, 3), "ABq") << "nothing beyond the field's width";
  EXPECT_EQ(guard, 'G');
  std::memset(field, 'x', sizeof field);
  el_dsubtext(e, 172, 0, kind, form, count, field, 8, st);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(field[0], 'x') << "a record of 3 words leaves the field alone";
  el_dsubtext(e, 999, 0, kind, form, count, field, 8, st);
  EXPECT_EQ(st, 2);
}

TEST_F(DsubText, ByteCountBeyondTheRecordIsRefused) {
  // The count claims 100 bytes where one word, 4 bytes, follows; the record after it has a
  // negative count. In both cases count must stay -5, so the test against the record length has to
  // come before count and field are written.
  add(171, 0, 1, {100, 0x41414141});
  add(173, 0, 1, {-1, 0x41414141});
  char field[200];
  std::memset(field, 'x', sizeof field);
  int32_t kind = 0, form = 0, count = -5, st = 0;
  for (int32_t code : {171, 173}) {
    el_dsubtext(e, code, 0, kind, form, count, field, 200, st);
    EXPECT_EQ(st, DSUB_BADREC) << code;
    EXPECT_EQ(count, -5);
    EXPECT_EQ(field[0], 'x');
  }
}

TEST_F(DsubText, TypedItems) {
  int32_t f1 = word_fromflt(1.5f), f2 = word_fromflt(-2.25f);
  int32_t packed = static_cast<int32_t>(0xFFFF0007u);  // -1 then 7
  // Two items: the count, one table word per item, then the values. Kind 5 has two floats; kind 2
  // starts with its own count, 3, and packs 16-bit values high half first, so 0xFFFF0007 gives -1
  // and 7 and 0x00090000 gives 9.
  add(200, 0, 20, {2, item(5, 2), item(2, 2), f1, f2, 3, packed, 0x00090000});
  int32_t kind = 0, form = 0, len = -1, st = -1;
  int32_t items[8] = {}, vals[16] = {};
  el_dsubitems(e, 200, 0, kind, form, len, items, 8, vals, 16, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(len, 4);
  // The item list comes out as pairs of kind and value count. Kind 5 values are widened to doubles
  // of two words, which is why the integers start at vals[4].
  EXPECT_EQ(std::vector<int32_t>(items, items + 4), (std::vector<int32_t>{5, 2, 2, 3}));
  EXPECT_EQ(word_getdbl(vals), 1.5);
  EXPECT_EQ(word_getdbl(vals + 2), -2.25);
  EXPECT_EQ(vals[4], -1);
  EXPECT_EQ(vals[5], 7);
  EXPECT_EQ(vals[6], 9);
}

TEST_F(DsubText, KindFourFollowsTheModelPrecision) {
  add(201, 0, 20, {1, item(4, 4), 1, 2, 3, 4});
  int32_t kind = 0, form = 0, len = 0, st = 0, items[2] = {}, vals[16] = {};
  el_dsubitems(e, 201, 0, kind, form, len, items, 2, vals, 16, st);
  EXPECT_EQ(items[1], 4);
  // With flag byte 0 set the same four value words are read as two doubles instead of four
  // singles.
  md_setflagbyte(md_recptr(h), 0, 1);
  el_dsubitems(e, 201, 0, kind, form, len, items, 2, vals, 16, st);
  EXPECT_EQ(items[1], 2);
}

TEST_F(DsubText, DamagedItemListsGiveAStatusAndNoOutput) {
  // The capacities count output words. Two items need 2 * 2 = 4 words of table, one more than the
  // room of 3, and three kind 5 values need 3 * 2 = 6 words where there is room for 5.
  struct Case {
    const char* what;
    std::vector<int32_t> words;
    int32_t itemcap, valcap;
  } cases[] = {
      {"size word 0", {1, item(11, 3), 0, 1, 2}, 8, 16},
      {"negative size word", {1, item(11, 3), -4, 1, 2}, 8, 16},
      {"item past the record", {1, item(3, 40), 1, 2}, 8, 64},
      {"negative length", {1, item(3, -1), 1}, 8, 16},
      {"table longer than the record", {9, item(3, 1)}, 32, 16},
      {"16-bit count past the record", {1, item(2, 2), 50, 0}, 8, 64},
      {"count word missing", {1, item(1, 0)}, 8, 16},
      {"item table beyond its room", {2, item(3, 1), item(3, 1), 5, 6}, 3, 16},
      {"values beyond their room", {1, item(5, 3), 1, 2, 3}, 8, 5},
  };
  int32_t code = 300;
  for (const Case& c : cases) {
    add(code, 0, 20, c.words);
    int32_t kind = 0, form = 0, len = -1, st = 0;
    // Four words beyond the stated capacity are filled too, so a write just past the room shows up
    // as well as one inside it.
    std::vector<int32_t> items(static_cast<size_t>(c.itemcap) + 4, -77),
        vals(static_cast<size_t>(c.valcap) + 4, -77);
    el_dsubitems(e, code, 0, kind, form, len, items.data(), c.itemcap, vals.data(), c.valcap, st);
    EXPECT_EQ(st, DSUB_BADREC) << c.what;
    EXPECT_EQ(len, 0) << c.what;
    for (int32_t v : items) EXPECT_EQ(v, -77) << c.what;
    for (int32_t v : vals) EXPECT_EQ(v, -77) << c.what;
    ++code;
  }
  EXPECT_EQ(md_check(h, CheckOptions{{20601}, true}), "");
}

TEST_F(DsubText, OtherFormsAndMissingRecords) {
  add(210, 0, 3, {1, 2});
  int32_t kind = 0, form = 0, len = -1, st = -1, items[4], vals[4];
  el_dsubitems(e, 210, 0, kind, form, len, items, 4, vals, 4, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(form, 3);
  el_dsubitems(e, 211, 0, kind, form, len, items, 4, vals, 4, st);
  EXPECT_EQ(st, 2);
  // An element that was never sectioned gives status 1, which sets it apart from a missing
  // sub-record in a sectioned one, status 2.
  ELEM_REF plain = tm_newelem(h, 2, 0, 5);
  el_dsubitems(plain, 210, 0, kind, form, len, items, 4, vals, 4, st);
  EXPECT_EQ(st, 1);
}

TEST(TextHelpers, StripAndPad) {
  blkall();
  auto u = [](char16_t c) { return TEXT16::of(c); };
  const TEXT16 drop = u(0xF701), cut = u(0xF716);
  std::vector<TEXT16> t = {u('a'), drop, u('b'), drop, drop, u('c'), TX_END};
  int32_t st = -1;
  // Mode 2 takes out the F701 units and closes the gaps, moving the end mark down with the text.
  tx_stripch(2, t.data(), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::vector<TEXT16>(t.begin(), t.begin() + 4),
            (std::vector<TEXT16>{u('a'), u('b'), u('c'), TX_END}));
  std::vector<TEXT16> c = {cut, u('x'), TX_END};
  // Mode 1 ends the text at the first F716 unit, so a mark in front leaves an empty text. A text
  // without the mark stays whole, and a mode such as 3 gives status 1.
  tx_stripch(1, c.data(), st);
  EXPECT_TRUE(c[0].is_end());
  // The marks are the units F7 16 and F7 01 as stored, high byte first.
  const unsigned char stored[6] = {0x00, 'x', 0xF7, 0x16, 0x00, 0x00};
  TEXT16 s[3];
  std::memcpy(s, stored, sizeof s);
  tx_stripch(1, s, st);
  EXPECT_TRUE(s[1].is_end());
  EXPECT_EQ(s[0], u('x'));
  std::vector<TEXT16> n = {u('x'), u('y'), TX_END};
  tx_stripch(1, n.data(), st);
  EXPECT_EQ(n[1], u('y'));
  tx_stripch(3, n.data(), st);
  EXPECT_EQ(st, 1);
  char f[6] = {'a', 'b', '\0', 'z', 'z', 'z'};
  // Everything from the first NUL to the field width becomes blanks, including the old z bytes
  // behind it. An empty text is refused with status 1 and its field is left as it was.
  tx_blankpad(nullptr, f, 6, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(f, 6), "ab    ");
  char empty[3] = {'\0', 'q', 'q'};
  tx_blankpad(nullptr, empty, 3, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(empty[1], 'q');
}

}  // namespace
