/*
 * Tests the word-level structures inside an element's data: sub-records in its property block,
 * sectioned blocks with a directory of positions and counts, member tables with their linked
 * members, and plain value insertion. The fixture gives its tests a new model with one small
 * element, and many of them end with a structural check of the whole model. Several write damaged
 * lengths or positions directly into the blocks and expect a status instead of an endless or stray
 * walk. Classification by kind, reference liveness and a bounded text copy are covered as well.
 */
#include <limits>
#include <vector>

#include "base/blkall.h"
#include "model/usecount.h"
#include "modelfile/mfstore.h"
#include "support/model_checker.h"
#include "ui/txcopy.h"

namespace {

class PropBlk : public StoreTest {
 protected:
  int32_t h = 0;
  ELEM_REF e{0, 0};
  CheckOptions opt;
  void SetUp() override {
    StoreTest::SetUp();
    h = tm_newmodel(1);
    e = tm_newelem(h, 2, 0, 3);
    // Tells the checker that blocks of this type begin with a section directory. It takes effect
    // only where opt is passed to md_check.
    opt.sectioned_types = {20601};
  }
  // Valid only while the element has a property block, for EH_ID then holds the block's position.
  // The pointer is fetched anew on every use because adding a sub-record may move the block.
  int32_t* pb() { return md_datw(md_recptr(h), el_hdrw(e)[EH_ID]); }
};

TEST_F(PropBlk, FirstSubrecordCreatesTheBlock) {
  // Read before the first sub-record exists: afterwards this header word points to the block and
  // the id lives on in PB_ID.
  int32_t id = el_hdrw(e)[EH_ID];
  int32_t v[3] = {1, 2, 3};
  int32_t st = -1;
  el_putsub(e, 34001, 2, 10, 3, v, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_hasprop(e), 1);
  // Four words of block header, then a sub-record of two header words and three values: 9 in
  // total.
  EXPECT_EQ(pb()[PB_LEN], 4 + 5);
  EXPECT_EQ(pb()[PB_ID], id);
  EXPECT_EQ(pb()[PB_PROPNO], 0);
  EXPECT_EQ(el_getbit12(e), 1) << "form 10";
  el_putsub(e, 34001, 2, 10, 3, v, st);
  EXPECT_EQ(st, 2);
  el_putsub(e, 1, 0, 3, 1, v, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(md_check(h), "");
}

TEST_F(PropBlk, SearchesAndReads) {
  int32_t st = 0;
  int32_t a[2] = {10, 11}, b[5] = {1, 2, 3, 4, 5}, c[1] = {9};
  el_putsub(e, 5, 0, 0, 2, a, st);
  el_putsub(e, 34001, 7, 3, 5, b, st);
  el_putsub(e, 34001, 4, 3, 1, c, st);
  int32_t form = 0, count = 0, fsub = 0;
  // Sub-code 7 was added before 4, so it is the first one the walk meets.
  int32_t pos = el_findsub(e, 34001, -1, form, count, fsub, st);
  EXPECT_NE(pos, 0);
  EXPECT_EQ(fsub, 7) << "sub-code -1 finds the first of any sub-code";
  EXPECT_EQ(count, 5);
  el_findsub(e, 34001, 4, form, count, fsub, st);
  EXPECT_EQ(count, 1);
  int32_t out[10] = {}, nread = 0;
  // Ten values are asked for from index 3 of five, so only indexes 3 and 4 come back. Starting at
  // 5, just past the end, is status 3, while a missing sub-record is status 1.
  el_propget(e, 34001, 7, 10, 3, form, out, nread, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(nread, 2);
  EXPECT_EQ(out[0], 4);
  el_propget(e, 34001, 7, 10, 5, form, out, nread, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(nread, 0);
  el_propget(e, 6, 0, 1, 0, form, out, nread, st);
  EXPECT_EQ(st, 1);
  el_propget(e, 5, 99, 2, 0, form, out, nread, st);
  EXPECT_EQ(st, 0) << "codes up to 10 ignore the sub-code";
  EXPECT_EQ(out[1], 11);
}

TEST_F(PropBlk, ReplaceCutAndTheForm10Rule) {
  int32_t st = 0;
  int32_t v[6] = {1, 2, 3, 4, 5, 6};
  el_putsub(e, 34000, 1, 10, 2, v, st);
  el_putsub(e, 12, 0, 3, 3, v, st);
  el_putsub(e, 34000, 2, 10, 1, v, st);
  el_subset(e, 12, 0, 3, 6, v, st);  // grows, moves the following sub-record up
  EXPECT_EQ(st, 0);
  auto p = tm_props(e);
  EXPECT_EQ(p[std::make_pair(12, 0)].second.size(), 6u);
  EXPECT_EQ(p[std::make_pair(34000, 2)].second, std::vector<int32_t>{1});
  el_subset(e, 12, 0, 3, 1, v, st);  // shrinks
  EXPECT_EQ(tm_props(e)[std::make_pair(12, 0)].second, std::vector<int32_t>{1});
  EXPECT_EQ(md_check(h), "");
  el_subset(e, 2, 0, 3, 1, v, st);
  EXPECT_EQ(st, 3) << "code 2 cannot be replaced";
  // The bit says that at least one form-10 sub-record exists, so a removal has to look at the
  // remaining ones before clearing it.
  el_subcut(e, 34000, 1, -1, -1, st);
  EXPECT_EQ(el_getbit12(e), 1) << "another form-10 sub-record remains";
  el_subcut(e, 34000, 2, -1, -1, st);
  EXPECT_EQ(el_getbit12(e), 0);
  // One value is left, at index 0. Start 1 is therefore refused, whereas the next call's count of
  // 5 from start 0 is accepted and cut down to that one.
  el_subcut(e, 12, 0, 1, 1, st);
  EXPECT_EQ(st, 3) << "start past the values";
  el_subcut(e, 12, 0, 5, 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(tm_props(e)[std::make_pair(12, 0)].second.empty());
  EXPECT_EQ(md_check(h), "");
}

TEST_F(PropBlk, DamagedSubrecordLengthsEndTheWalk) {
  int32_t st = 0;
  int32_t v[2] = {1, 2};
  el_putsub(e, 5, 0, 0, 2, v, st);
  el_putsub(e, 6, 0, 0, 2, v, st);
  for (int32_t bad : {0, 1 - 1, 100}) {
    // The first word packs the code above the length. Length 0 would keep the walk on the same
    // spot forever and 100 would carry it out of the block; in both cases code 6, though present
    // further on, counts as not found.
    pb()[PB_FIRST] = (5 << 16) | bad;
    int32_t form = 0, count = 0, fsub = 0;
    EXPECT_EQ(el_findsub(e, 6, 0, form, count, fsub, st), 0) << bad;
    EXPECT_EQ(st, 1);
  }
  pb()[PB_FIRST] = (11 << 16) | 1;  // below the two header words of code 11
  int32_t form = 0, count = 0, fsub = 0;
  EXPECT_EQ(el_findsub(e, 6, 0, form, count, fsub, st), 0);
}

TEST_F(PropBlk, SectionGapsAndDirectoryUpkeep) {
  ELEM_REF r = tm_newelem(h, 20601, 0, 0);
  // The directory fills words 0 to 4, one per section, each with the position in the upper half
  // and the count in the lower. Section 5 is the spare room, five words here.
  tm_sectioned(r, 2, 5);
  int32_t pos[5], cnt[5], st = 0;
  el_dsubdir(r, pos, cnt, st);
  ASSERT_EQ(st, 0);
  int32_t p3 = pos[2];
  // Inserting only makes the gap. The caller must then write the new count into the directory
  // word, or the next insertion at the end would land on the same place.
  auto setcount3 = [&](int32_t c) {
    int32_t w = (p3 << 16) | c;
    el_putwords(r, 1, 2, &w);
  };
  int32_t gap = 0;
  // Section 3 is empty, so its end is its start. The five spare words are used up: later sections
  // move by 5 and the block keeps its length.
  el_dsubins(r, 3, -1, 5, gap, st);  // 5 spare words: shift
  EXPECT_EQ(st, 0);
  EXPECT_EQ(gap, p3);
  setcount3(1);
  el_dsubdir(r, pos, cnt, st);
  EXPECT_EQ(pos[3], p3 + 5);
  EXPECT_EQ(pos[4], p3 + 5);
  EXPECT_EQ(cnt[4], 0);
  int32_t len = el_datlen(r);
  el_dsubins(r, 3, -1, 5, gap, st);  // no spare words left: the block grows
  EXPECT_EQ(gap, p3 + 5);
  setcount3(2);
  EXPECT_EQ(el_datlen(r), len + 5);
  el_dsubdir(r, pos, cnt, st);
  EXPECT_EQ(cnt[4], 0);
  EXPECT_EQ(pos[3], p3 + 10);
  EXPECT_EQ(pos[4], p3 + 10) << "the spare section keeps its position at count 0";
  int32_t total = 0;
  el_dsubcount(r, 1, 5, total);
  // The sections together cover everything behind the five directory words, so no word is lost
  // between them.
  EXPECT_EQ(total, el_datlen(r) - 5);
  // Removing from a section whose count the caller brought to 0 clears its position,
  // but never that of section 1.
  setcount3(0);
  // Two entries of five words each go, and the ten words become spare room instead of shortening
  // the block.
  el_dsubdel(r, 3, p3, 10, st);
  EXPECT_EQ(st, 0);
  el_dsubdir(r, pos, cnt, st);
  EXPECT_EQ(pos[2], 0);
  EXPECT_EQ(cnt[4], 10);
  // Section 1 starts right after the directory, at 5, and that position has to survive even with
  // count 0.
  int32_t d1 = (5 << 16);  // section 1 with count 0
  el_putwords(r, 1, 0, &d1);
  el_dsubdel(r, 1, 5, 1, st);
  el_dsubdir(r, pos, cnt, st);
  EXPECT_EQ(pos[0], 5);
  el_dsubdel(r, 1, 5, 10000, st);
  EXPECT_EQ(st, 1);
}

TEST_F(PropBlk, MemberTableAndLinks) {
  ELEM_REF v = tm_newelem(h, 20601, 20, 0);
  tm_sectioned(v, 1, 0);
  int32_t st = 0;
  int32_t hint[2] = {0, 0};
  // Mode -1 appends and ignores the neighbour; mode 1 reads the hint as side and key, 0 for in
  // front and 1 for after. Keys 41, 4, then 2 in front of 4 give the order 41, 2, 4.
  mf_strvprec(-1, v, 41, 3, hint, st);
  ASSERT_EQ(st, 0);
  mf_strvprec(-1, v, 4, 0, hint, st);
  int32_t before[2] = {0, 4};
  mf_strvprec(1, v, 2, 0, before, st);  // in front of key 4
  int32_t after[2] = {1, 77};
  mf_strvprec(1, v, 9, 0, after, st);
  EXPECT_EQ(st, 1) << "no entry with key 77";
  int32_t key = 0, more = 0, next = 0;
  std::vector<int32_t> keys;
  // Key 0 starts the listing and more == 0 ends it. The limit of 10 keeps a wrongly linked table
  // from hanging the test.
  for (int i = 0; i < 10; ++i) {
    el_listnext(v, key, next, more);
    if (more == 0) break;
    keys.push_back(next);
    key = next;
  }
  EXPECT_EQ(keys, (std::vector<int32_t>{41, 2, 4}));
  int32_t kind = 0, words[3], s2 = 0;
  el_typeinfo(v, 41, kind, words, s2);
  EXPECT_EQ(s2, 0);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(words[0], 0);
  // Link members: front, end, after, before.
  ELEM_REF m1 = tm_newelem(h, 2, 0, 0), m2 = tm_newelem(h, 2, 0, 0), m3 = tm_newelem(h, 2, 0, 0),
           m4 = tm_newelem(h, 2, 0, 0);
  // The fourth word chooses the place: -1 the end, 0 the front, or a member's offset as the
  // neighbour. The list grows from m1, m2 to m3, m1, m2, and m4 then goes in behind m1.
  int32_t l1[5] = {h, v.off, 4, -1, 0};
  mf_upg_view(1, m1, l1, st);
  mf_upg_view(1, m2, l1, st);
  int32_t l3[5] = {h, v.off, 4, 0, 0};
  mf_upg_view(1, m3, l3, st);  // front
  int32_t l4[5] = {h, v.off, 4, m1.off, -1};
  mf_upg_view(2, m4, l4, st);  // after m1
  EXPECT_EQ(md_check(h, opt), "");
  std::vector<int32_t> order;
  int32_t idx = 0, cnt = 0;
  int32_t pos = el_tabfind(1, v, 4, idx, cnt);
  int32_t ent[5];
  el_getwords(v, 5, pos, ent);
  // The last member links back to the owner instead of to 0, so reaching v.off ends the chain.
  for (int32_t m = ent[ME_FIRST]; m != v.off && order.size() < 10;
       m = el_hdrw(ELEM_REF{h, m})[EH_NEXT])
    order.push_back(m);
  EXPECT_EQ(order, (std::vector<int32_t>{m3.off, m1.off, m4.off, m2.off}));
  // Resetting puts the entry's current member on the last one, m2.
  el_rectblreset(v, 4, st);
  el_getwords(v, 5, pos, ent);
  EXPECT_EQ(ent[ME_CUR], m2.off);
  el_rectblreset(v, 99, st);
  EXPECT_EQ(st, 1);
  int32_t bad[5] = {h, v.off, 99, 0, 0};
  mf_upg_view(1, m1, bad, st);
  EXPECT_EQ(st, 1);
  // Deleting an entry's members empties it.
  el_delent(v, 4, st);
  EXPECT_EQ(st, 0);
  el_getwords(v, 5, el_tabfind(1, v, 4, idx, cnt), ent);
  EXPECT_EQ(ent[ME_FIRST], 0);
  EXPECT_EQ(md_check(h, opt), "");
}

TEST_F(PropBlk, DataSubrecordsOfSection4) {
  ELEM_REF r = tm_newelem(h, 20000, 0, 0);
  tm_sectioned(r, 0, 2);
  int32_t st = 0;
  int32_t w[3] = {5, 6, 7};
  mf_upg_tbl(r, 3, 0, 9, 3, 3, w, st);
  EXPECT_EQ(st, 0);
  // Form 2 packs two 16-bit values into a word, the lower half first: 0x00020001 holds 1 and 2,
  // and the second word holds 3.
  int32_t packed[2] = {0x00020001, 0x3};
  mf_upg_tbl(r, 40, 1, 0, 2, 3, packed, st);
  EXPECT_EQ(st, 0);
  double d[2] = {1.5, 2.5};
  mf_strvprec2(r, 50, 0, 1, 6, 2, d, st);
  EXPECT_EQ(st, 0);
  mf_upg_tbl(r, 3, 0, 0, 4, 1, w, st);
  EXPECT_EQ(st, 1);
  int32_t pos[5], cnt[5];
  el_dsubdir(r, pos, cnt, st);
  EXPECT_EQ(cnt[3], 3);
  int32_t kind2 = 0, form = 0, count = 0, vals[8] = {};
  el_getvals(r, 3, 0, kind2, form, count, vals, 8, st);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(kind2, 9);
  EXPECT_EQ(vals[2], 7);
  el_getvals(r, 40, 1, kind2, form, count, vals, 8, st);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(vals[1], 2);
  EXPECT_EQ(vals[2], 3);
  // el_putblock rewrites the values, growing and shrinking the sub-record.
  int32_t nv[5] = {1, 2, 3, 4, 5};
  el_putblock(r, 3, 0, 5, nv, st);
  EXPECT_EQ(st, 0);
  el_getvals(r, 3, 0, kind2, form, count, vals, 8, st);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(vals[4], 5);
  el_putblock(r, 3, 0, 1, nv, st);
  el_getvals(r, 3, 0, kind2, form, count, vals, 8, st);
  EXPECT_EQ(count, 1);
  int32_t p50 = 0;
  el_dsubfind(r, 50, 0, p50, st);
  EXPECT_EQ(st, 0);
  int32_t dw[4];
  // The values start two words after the sub-record's position, and a double takes two words, so
  // dw + 2 is the second one.
  el_getwords(r, 4, p50 + 2, dw);
  EXPECT_EQ(word_getdbl(dw + 2), 2.5);
  el_dsubfind(r, 51, 0, p50, st);
  EXPECT_EQ(st, 2);
  // A damaged length ends the walk with a status instead of a hang.
  int32_t p3 = 0;
  el_dsubfind(r, 3, 0, p3, st);
  int32_t zero = 3 << 16;
  el_putwords(r, 1, p3, &zero);
  // Status 1 means the walk broke off; a code that is simply absent gives 2, as with 51 above.
  el_dsubfind(r, 50, 0, p50, st);
  EXPECT_EQ(st, 1);
  el_putblock(r, 50, 0, 1, nv, st);
  EXPECT_NE(st, 0);
}

TEST_F(PropBlk, DatinsAndFreeslot) {
  int32_t v[3] = {1, 2, 3};
  el_putwords(e, 3, 0, v);
  int32_t st = 0, fill = 9;
  // Mode 1 repeats the single word it is given, so fill is written twice at index 1. Mode 2 below
  // copies as many words as it inserts, and position -1 stands for the end.
  el_datins(1, e, 2, 1, &fill, st);
  EXPECT_EQ(st, 0);
  std::vector<int32_t> got(5);
  el_getwords(e, 5, 0, got.data());
  EXPECT_EQ(got, (std::vector<int32_t>{1, 9, 9, 2, 3}));
  int32_t src[2] = {7, 8};
  el_datins(2, e, 2, -1, src, st);
  got.resize(7);
  el_getwords(e, 7, 0, got.data());
  EXPECT_EQ(got, (std::vector<int32_t>{1, 9, 9, 2, 3, 7, 8}));
  // With seven values index 7 is the last place to insert, so 8 is refused, as is a negative
  // count.
  el_datins(1, e, 1, 8, &fill, st);
  EXPECT_EQ(st, 2);
  el_datins(1, e, -1, 0, &fill, st);
  EXPECT_EQ(st, 2);
  int32_t pos = 0;
  // The answer counts from 1. With no zero among seven values it is 8, one past the end; after
  // index 3 is cleared it is 4.
  el_freeslot(0, e, pos);
  EXPECT_EQ(pos, 8);
  int32_t z = 0;
  el_putwords(e, 1, 3, &z);
  el_freeslot(0, e, pos);
  EXPECT_EQ(pos, 4);
  el_freeslot(3, e, pos);
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(md_check(h), "");
}

TEST_F(PropBlk, RectblposAndTexttest) {
  int32_t hp = 0, dp = 0, hd = -1;
  el_rectblpos(e, hp, dp, hd);
  // Positions in MD_ANCHOR: hp + n is header word n, dp the block's length word.
  auto anchor_word = [](int32_t pos) {
    // Positions count from 1 and words take four bytes, so position 1 is the anchor itself.
    return *arena_as<int32_t>(static_cast<addr32>(md_ctl.anchor + 4u * static_cast<uint32_t>(pos - 1)));
  };
  EXPECT_EQ(anchor_word(hp + EH_DATA), el_hdrw(e)[EH_DATA]);
  EXPECT_EQ(anchor_word(hp), el_hdrw(e)[EH_TYPE]);
  EXPECT_EQ(anchor_word(dp), el_datlen(e) + 2);
  EXPECT_EQ(hd, h);
  const int32_t d = el_hdrw(e)[EH_DATA];
  // Position 0 and one just past the data area are both out of range. The block position then
  // comes back as 0, while the header position must still be right.
  for (int32_t bad : {0, md_datasize(h)}) {
    el_hdrw(e)[EH_DATA] = bad;
    el_rectblpos(ELEM_REF{0, e.off}, hp, dp, hd);
    EXPECT_EQ(dp, 0) << bad;
    EXPECT_EQ(anchor_word(hp + EH_DATA), bad);
  }
  el_hdrw(e)[EH_DATA] = d;
  // A result of 0 accepts the element and -1 rejects it. Kind 4 depends on the type, and for type
  // 2002 also on the subtype: 5 passes and 3 does not.
  struct Case {
    int32_t type, sub, kind, want;
  } cases[] = {{2, 0, 0, 0},    {2, 0, 6, 0},    {2, 0, 23, 0},     {2, 0, 31, 0},
               {2, 0, 40, 0},   {2000, 0, 4, 0}, {2001, 0, 4, 0},   {2002, 3, 4, -1},
               {2002, 5, 4, 0}, {2, 0, 4, -1},   {3014, 0, 15, -1}, {3010, 0, 15, 0},
               {2, 0, 13, -1},  {2, 0, -2, -1}};
  for (const Case& c : cases) {
    el_settype(c.type, e);
    el_setsubtype(c.sub, e);
    el_setw4hi(c.kind, e);
    EXPECT_EQ(mf_txttest(e), c.want) << c.type << "/" << c.sub << " kind " << c.kind;
  }
}

TEST_F(PropBlk, Kindbit) {
  int32_t n = -1;
  mf_kindbit(1, n);
  EXPECT_EQ(n, 0);
  // In binary the masks are 10 and 11. Bit 1 is set in both, so the answer is 2; bit 0 is set only
  // in the second, so it is 1.
  mf_ca.w[MF_CA_KINDMASK1] = 2;
  mf_ca.w[MF_CA_KINDMASK2] = 3;
  mf_kindbit(1, n);
  EXPECT_EQ(n, 2);
  mf_kindbit(0, n);
  EXPECT_EQ(n, 1);
  md_select(MD_SLOT_ALIAS);
  mf_kindbit(1, n);
  EXPECT_EQ(n, 0) << "the alias model is never charged";
}

// A reference is live only when its whole header lies before the end mark and holds a data
// block; offsets at the top of the 32-bit range (one on a header boundary among them) and
// around the end mark are judged without overflow.
TEST_F(PropBlk, LiveReferencesUpToTheLargestOffset) {
  const int32_t end = md_recptr(h)[MR_ELEMEND];
  const int32_t top = std::numeric_limits<int32_t>::max();
  ASSERT_EQ((top - 1) % EL_HDRWORDS, 0) << "the largest offset starts a header slot";
  struct Row {
    int32_t off;
    bool live;
  };
  // Adding a header's length to the largest offset would overflow, so the test for room has to
  // avoid that sum. The negative offset also falls on a header boundary and must be rejected for
  // its sign, not its alignment.
  for (const Row& r :
       {Row{e.off, true}, Row{end, false}, Row{end - EL_HDRWORDS, true}, Row{top, false},
        Row{top - EL_HDRWORDS, false}, Row{0, false}, Row{-EL_HDRWORDS + 1, false}})
    EXPECT_EQ(el_reflive(ELEM_REF{h, r.off}), r.live) << r.off;
}

TEST(TxCopy, CopiesAndTerminates) {
  const TEXT16 nine = TEXT16::of(9);
  TEXT16 src[4] = {TEXT16::of('a'), TEXT16::of('b'), TEXT16::of('c'), TEXT16::of('d')};
  TEXT16 dst[5] = {nine, nine, nine, nine, nine};
  // The count alone limits the copy, as the source has no end unit. The end unit is written on top
  // of the three copied, so the target needs four places, and the fifth stays as it was.
  EXPECT_EQ(tx_copyn(3, src, dst), 3);
  EXPECT_EQ(dst[2], TEXT16::of('c'));
  EXPECT_TRUE(dst[3].is_end());
  EXPECT_EQ(dst[4], nine);
}

}  // namespace
