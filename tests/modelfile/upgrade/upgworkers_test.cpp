// Upgrade workers: words inserted into and removed from data blocks, member chains checked
// and owned with bounded walks, and the small tables of the root element.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/vsrel.h"
#include "modelfile/upgrade/mfsavealias.h"
#include "modelfile/upgrade/mfupgw.h"
#include "support/model_checker.h"

namespace {

// Each test gets a fresh model, selected as the current one because several workers take no model
// handle, and a root element of 20 value words in it. The tests build small elements, run one
// worker and read the words back. Offsets given to el_putwords and el_getwords start at 0 while
// the comments mostly count value words from 1, so offset 19 is value word 20.
class UpgWorkers : public StoreTest {
 protected:
  int32_t h = 0;
  ELEM_REF root{0, 0};
  void SetUp() override {
    StoreTest::SetUp();
    bd_mfcastart();
    h = tm_newmodel(2);
    md_select(h);
    root = tm_newelem(h, 4000, 0, 20);
  }
  // Returns the whole value block, so that comparing it also catches a wrong length. An empty
  // block is not read, since the data pointer of an empty vector may be null.
  std::vector<int32_t> values(const ELEM_REF& e) {
    std::vector<int32_t> v(static_cast<std::size_t>(el_datlen(e)));
    if (!v.empty()) el_getwords(e, static_cast<int32_t>(v.size()), 0, v.data());
    return v;
  }
};

}  // namespace

TEST_F(UpgWorkers, InsertAndRemoveWords) {
  ELEM_REF e = tm_newelem(h, 2, 0, 3);
  const int32_t init[3] = {1, 2, 3};
  el_putwords(e, 3, 0, init);
  int32_t st = -1, nine = 9;
  // Two words go in at position 1, behind the first word, and both are filled from the single
  // value given: 1 2 3 becomes 1 9 9 2 3.
  mf_upg_8(1, e, 2, 1, &nine, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(values(e), (std::vector<int32_t>{1, 9, 9, 2, 3}));
  // Position -1 appends at the end, and with a first argument of 0 no value is supplied: the new
  // word reads 0.
  mf_upg_8(0, e, 1, -1, nullptr, st);
  EXPECT_EQ(values(e), (std::vector<int32_t>{1, 9, 9, 2, 3, 0}));
  mf_upg_8(1, e, 1, 7, &nine, st);
  EXPECT_EQ(st, 2) << "beyond the block";
  // Removing: the freed words at the old end become a free block.
  const int32_t blk = el_hdrc(e)[EH_DATA];
  mf_upg_6(e, 2, 4, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(values(e), (std::vector<int32_t>{1, 9, 9, 2}));
  // The freed piece starts with its own length. The four values left end at w[5], so the two freed
  // words are w[6], holding 2, and w[7], holding 0. Removing one more word below leaves a piece of
  // length 1 at w[5].
  const int32_t* w = md_datw(md_recptr(h), blk);
  EXPECT_EQ(w[6], 2);
  EXPECT_EQ(w[7], 0);
  mf_upg_6(e, 1, 0, st);
  EXPECT_EQ(values(e), (std::vector<int32_t>{9, 9, 2}));
  EXPECT_EQ(md_datw(md_recptr(h), blk)[5], 1);
  struct Case {
    int32_t n, pos, status;
  };
  // n 0 changes nothing (the next block's length word stays); negatives are refused.
  const Case cases[] = {{0, 3, 0}, {0, 0, 0}, {-1, 0, 1}, {1, -1, 1}, {2, 2, 1}, {4, 0, 1}};
  // The block holds three words here, so position plus count may reach 3 but not pass it: 2 words
  // at 2 would end at 4. Position 3 is accepted with count 0. The values are compared after each
  // case, so a refusal must not have moved anything.
  for (const Case& c : cases) {
    mf_upg_6(e, c.n, c.pos, st);
    EXPECT_EQ(st, c.status) << c.n << " " << c.pos;
    EXPECT_EQ(values(e), (std::vector<int32_t>{9, 9, 2}));
  }
  EXPECT_EQ(md_check(h), "");
}

TEST_F(UpgWorkers, ChainsAreCheckedAndOwnedWithBoundedWalks) {
  // Owner with value words 1 and 2 holding the two ends of a chain a - b - c.
  ELEM_REF o = tm_newelem(h, 3002, 0, 20);
  ELEM_REF a = tm_newelem(h, 2, 0, 1), b = tm_newelem(h, 2, 0, 1), c = tm_newelem(h, 3006, 0, 1);
  // Writes the two links raw, so that the test can also build broken chains. Word 9 leads towards
  // the start and word 10 towards the end; the outer links of the first and last member hold the
  // owner's offset, not 0.
  auto link = [&](const ELEM_REF& x, int32_t w9, int32_t w10) {
    el_hdrw(x)[9] = w9;
    el_hdrw(x)[10] = w10;
  };
  link(a, o.off, b.off);
  link(b, a.off, c.off);
  link(c, b.off, o.off);
  const int32_t ends[2] = {a.off, c.off};
  el_putwords(o, 2, 0, ends);
  int32_t bad = -1, broken = -1;
  mf_chaincheck(0, 1, o, bad, broken);
  EXPECT_EQ(broken, 0);
  EXPECT_EQ(bad, 0);
  int32_t st = -1;
  // Owning writes the owner's offset to header word 3 of each member and the 1 to the upper half
  // of header word 4.
  mf_chainown(1, o, st);
  EXPECT_EQ(st, 0);
  for (const ELEM_REF& x : {a, b, c}) {
    EXPECT_EQ(el_hdrc(x)[3], o.off);
    EXPECT_EQ(el_hdrc(x)[4], 1 << 16);
  }
  int32_t v20 = 0;
  el_getwords(o, 1, 19, &v20);
  EXPECT_EQ(v20, c.off) << "a member of type 3006 is recorded";
  // b's successor does not point back.
  link(c, a.off, o.off);
  mf_chaincheck(0, 1, o, bad, broken);
  // The element reported is the one whose forward link is not answered: b leads to c, but c leads
  // back to a, so b is named and not c.
  EXPECT_EQ(broken, 1);
  EXPECT_EQ(bad, b.off);
  // A circle a - b - a never returns to the owner: both walks end.
  link(b, a.off, a.off);
  link(a, b.off, b.off);
  // A walk that stops only on meeting the owner would go round a and b for ever, so the walk needs
  // a limit of its own.
  mf_chaincheck(0, 1, o, bad, broken);
  EXPECT_EQ(broken, 1);
  mf_chainown(1, o, st);
  EXPECT_EQ(st, 1);
  // A link out of the used array.
  link(a, o.off, 99999);
  mf_chainown(1, o, st);
  EXPECT_EQ(st, 1);
  // Empty chains: start and end the owner is sound; an empty start with an end is not.
  const int32_t empty[2] = {o.off, o.off};
  el_putwords(o, 2, 0, empty);
  mf_chaincheck(0, 1, o, bad, broken);
  EXPECT_EQ(broken, 0);
  // The start says the chain is empty, while the end still names c; the two ends must agree.
  const int32_t half[2] = {o.off, c.off};
  el_putwords(o, 2, 0, half);
  mf_chaincheck(0, 1, o, bad, broken);
  EXPECT_EQ(broken, 1);
  // Links between two models are not made.
  int32_t h2 = tm_newmodel(3);
  ELEM_REF other = tm_newelem(h2, 2, 0, 1);
  // A link word holds only an offset and no model, so a link to an element of another model would
  // be taken for an offset in its own. The call must therefore leave the word as it was.
  const int32_t before = el_hdrc(a)[9];
  mf_chainlink(a, other);
  EXPECT_EQ(el_hdrc(a)[9], before);
  // The later element comes first in the call: a gets b as its predecessor in word 9, and b gets a
  // as its successor in word 10.
  mf_chainlink(a, b);
  EXPECT_EQ(el_hdrc(a)[9], b.off);
  EXPECT_EQ(el_hdrc(b)[10], a.off);
}

TEST_F(UpgWorkers, RootTables) {
  int32_t st = 0;
  // The model text of root entry 4: its language code word.
  ELEM_REF txt = tm_newelem(h, 4502, 0, 18);
  el_putwords(root, 1, 4, &txt.off);
  // Stored codes 7 and 0 both come back as 8, the others unchanged. Only the result of writing and
  // reading together is checked, not which of the two calls converts.
  const std::pair<int32_t, int32_t> codes[] = {{7, 8}, {6, 6}, {9, 9}, {10, 10}, {101, 101}, {0, 8}};
  for (auto [stored, want] : codes) {
    mf_upg_w8(h, stored);
    int32_t code = -1;
    mf_upg_w9(h, code);
    EXPECT_EQ(code, want) << stored;
  }
  // The six-word table: value word 15 of the element of root value word 20.
  int32_t count = -1;
  mf_upg_13c(count, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(count, 0);
  // The table is reached in two steps, from the root to the holder and from there to the table. An
  // entry takes six words, two doubles of two words each and two integers, so 12 words give a
  // count of 2.
  ELEM_REF holder = tm_newelem(h, 3002, 0, 16), table = tm_newelem(h, 3009, 0, 12);
  el_putwords(root, 1, 19, &holder.off);
  el_putwords(holder, 1, 14, &table.off);
  mf_upg_13c(count, st);
  EXPECT_EQ(count, 2);
  mf_upg_13d(2, 1.5, -2.25, 7, 8, st);
  EXPECT_EQ(st, 0);
  double d1 = 0, d2 = 0;
  int32_t i1 = 0, i2 = 0;
  mf_upg_13b(2, d1, d2, i1, i2, st);
  EXPECT_EQ(d1, 1.5);
  EXPECT_EQ(d2, -2.25);
  EXPECT_EQ(i2, 8);
  const std::vector<int32_t> kept = values(table);
  // Entries are numbered from 1, so with two entries both 3 and 0 are refused, and a refused write
  // must leave the table's words as they were.
  mf_upg_13d(3, 1, 1, 1, 1, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(values(table), kept);
  mf_upg_13b(0, d1, d2, i1, i2, st);
  EXPECT_EQ(st, 1);
  // Name table pairs of root value word 1.
  ELEM_REF names = tm_newelem(h, 3003, 0, 6);
  el_putwords(root, 1, 0, &names.off);
  // Each pair is a four-character name and an offset. The first pair is left zero and is not
  // returned: the walk from offset 0 starts with 23, the offset of the second pair.
  int32_t pairs[6] = {0, 0, 0, 23, 0, 34};
  std::memcpy(&pairs[2], "AB  ", 4);
  std::memcpy(&pairs[4], "CD  ", 4);
  el_putwords(names, 6, 0, pairs);
  ELEM_REF next{0, 0};
  char name[4] = {};
  mf_nametblnext(ELEM_REF{h, 0}, next, name);
  EXPECT_EQ(next.off, 23);
  mf_nametblnext(ELEM_REF{h, 23}, next, name);
  EXPECT_EQ(next.off, 34);
  EXPECT_EQ(std::string(name, 4), "CD  ");
  mf_nametblnext(ELEM_REF{h, 34}, next, name);
  EXPECT_EQ(next.off, 23) << "after the last, the first";
  // Table header halves.
  int32_t hi[5], lo[5];
  ELEM_REF small = tm_newelem(h, 3003, 0, 4);
  mf_tblhead(ELEM_REF{0, small.off}, hi, lo, st);
  EXPECT_EQ(st, 1) << "a block of fewer than 7 words";
  // The halves come from the first five value words. The limit of 7 also counts the two words in
  // front of the values: small has 4 + 2 = 6 and is refused, names has 6 + 2 = 8.
  const int32_t word3 = (12 << 16) | 3;
  el_putwords(names, 1, 2, &word3);
  mf_tblhead(ELEM_REF{0, names.off}, hi, lo, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(hi[2], 12);
  EXPECT_EQ(lo[2], 3);
}

TEST_F(UpgWorkers, TableEntriesAndViewSetFirst) {
  ELEM_REF r = tm_newelem(h, 20000, 0, 2);
  tm_sectioned(r, 2, 10);
  int32_t gap = 0, st = 0;
  for (int32_t key : {4, 7}) {
    el_dsubins(r, 3, -1, 5, gap, st);
    ASSERT_EQ(st, 0);
    const int32_t ent[5] = {key, 0, 0, 0, 0};
    el_putwords(r, 5, gap, ent);
  }
  int32_t w3 = 0;
  el_getwords(r, 1, 2, &w3);
  // The lower half of value word 3 is the number of entries, set by hand after both were written;
  // the mask keeps the upper half.
  w3 = (w3 & ~0xFFFF) | 2;
  el_putwords(r, 1, 2, &w3);
  int32_t index = 0, count = 0;
  el_tabfind(0, r, 0, index, count);
  ASSERT_EQ(count, 2);
  mf_tabdrop(r, 9, st);
  EXPECT_EQ(st, 1) << "no such key";
  // An entry that names a member stays.
  int32_t pos = el_tabfind(1, r, 7, index, count);
  const int32_t m = 23;
  // The third word of an entry names its member. While it is not zero, mf_tabdrop refuses with
  // status 2; the entry for key 4 has 0 there and can go.
  el_putwords(r, 1, pos + 2, &m);
  mf_tabdrop(r, 7, st);
  EXPECT_EQ(st, 2);
  mf_tabdrop(ELEM_REF{0, r.off}, 4, st);
  EXPECT_EQ(st, 0);
  el_tabfind(0, r, 0, index, count);
  EXPECT_EQ(count, 1);
  EXPECT_NE(el_tabfind(1, r, 7, index, count), 0);
  EXPECT_EQ(el_tabfind(1, r, 4, index, count), 0);
  // The first element of view 10's relation 34001.
  ELEM_REF e = tm_newelem(h, 2, 0, 2), a = tm_newelem(h, 2, 0, 2), first{9, 9};
  mf_vsfirst(e, first);
  EXPECT_EQ(first.off, 0);
  el_putsubx(e, 34001, 10, 0, 1, &a.off, 0, st);
  ASSERT_EQ(st, 0);
  mf_vsfirst(e, first);
  EXPECT_EQ(first.off, a.off);
}

TEST_F(UpgWorkers, SubRecordsOfTheTableAreRemoved) {
  ELEM_REF e = tm_newelem(h, 20000, 0, 2);
  tm_sectioned(e, 2, 0);
  int32_t st = 0;
  mf_upg_w12(1, tm_newelem(h, 2, 0, 2), 5, 0, st);
  EXPECT_EQ(st, 1) << "no table";
  // Two sub-records: (code 5, sub 1, 3 words) and (code 6, sub 0, 2 words).
  int32_t gap = 0;
  el_dsubins(e, 4, -1, 5, gap, st);
  ASSERT_EQ(st, 0);
  // A sub-record starts with its code in the upper half and its length in the lower, then a word
  // with the sub number in the upper half. The length counts these two words too, so length 3
  // leaves one value, 77, and 2 is a sub-record without values.
  const int32_t subs[5] = {(5 << 16) | 3, 1 << 16, 77, (6 << 16) | 2, 0};
  el_putwords(e, 5, gap, subs);
  int32_t w4 = 0;
  el_getwords(e, 1, 3, &w4);
  w4 = (w4 & ~0xFFFF) | 2;
  el_putwords(e, 1, 3, &w4);
  const int32_t len = el_datlen(e);
  mf_upg_w12(1, e, 9, 0, st);
  EXPECT_NE(st, 0) << "no such sub-record";
  EXPECT_EQ(el_datlen(e), len);
  mf_upg_w12(1, e, 5, 1, st);
  EXPECT_EQ(st, 0);
  int32_t pos = 0;
  el_dsubfind(e, 6, 0, pos, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(pos, gap) << "the second moved up";
  el_getwords(e, 1, 3, &w4);
  EXPECT_EQ(w4 & 0xFFFF, 1);
  // A damaged length changes nothing; then all are removed.
  const int32_t bad = (6 << 16) | 0;
  el_putwords(e, 1, gap, &bad);
  // A length of 0 would never move a walk on to the next sub-record, and it is less than the two
  // leading words. It has to be found before anything is removed.
  mf_upg_w12(0, e, 0, 0, st);
  EXPECT_EQ(st, 2);
  const int32_t good = (6 << 16) | 2;
  el_putwords(e, 1, gap, &good);
  mf_upg_w12(0, e, 0, 0, st);
  EXPECT_EQ(st, 0);
  el_getwords(e, 1, 3, &w4);
  EXPECT_EQ(w4 & 0xFFFF, 0);
  el_dsubfind(e, 6, 0, pos, st);
  EXPECT_NE(st, 0);
}

TEST_F(UpgWorkers, SecondNamesDoTheSameWork) {
  ELEM_REF o = tm_newelem(h, 3002, 0, 20);
  ELEM_REF a = tm_newelem(h, 2, 0, 1), b = tm_newelem(h, 2, 0, 1);
  // Header word 3 must name the owner before the links are made: where a neighbour is missing,
  // mf_ringlink puts this offset in the link.
  el_hdrw(a)[3] = o.off;
  el_hdrw(b)[3] = o.off;
  const ELEM_REF none{h, 0};
  mf_ringlink(none, a);
  mf_ringlink(a, b);
  mf_ringlink(b, none);
  EXPECT_EQ(el_hdrc(a)[10], o.off);
  EXPECT_EQ(el_hdrc(a)[9], b.off);
  EXPECT_EQ(el_hdrc(b)[10], a.off);
  EXPECT_EQ(el_hdrc(b)[9], o.off);
  // The calls above put b in front of a, so b is the start of the ring and a its end.
  const int32_t ends[2] = {b.off, a.off};
  el_putwords(o, 2, 0, ends);
  int32_t bad = -1, broken = -1, st = -1;
  mf_ringcheck(0, 1, o, bad, broken);
  EXPECT_EQ(broken, 0);
  mf_ringown(1, o, st);
  EXPECT_EQ(st, 0);
  int32_t high[5] = {}, low[5] = {};
  mf_split5(o, high, low, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(low[0], b.off & 0xFFFF);
  ELEM_REF first{h, -1};
  el_firstvsref(a, first);
  EXPECT_EQ(first.off, 0);
  ELEM_REF next{h, -1};
  char name[4] = {'x', 'x', 'x', 'x'};
  mf_nextnamed(a, next, name);
  EXPECT_EQ(next.off, -1) << "a model without a name table leaves the outputs";
}
