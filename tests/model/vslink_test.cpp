// View-set relations, use counts and value blocks, and member-list stepping.
#include <cstring>

#include "model/hooks.h"
#include "modelfile/mfstore.h"
#include "support/elstore_fixture.h"

namespace {

class VsLink : public ElStore {};

// The lookup key is code plus kind, and the partner offsets are the second half of the stored
// pair. A missing sub-record comes back as an empty list, the same as one without partners, so a
// test that must know the sub-record itself is gone looks at tm_props directly.
std::vector<int32_t> partners(const ELEM_REF& e, int32_t code, int32_t kind) {
  auto p = tm_props(e);
  auto it = p.find({code, kind});
  return it == p.end() ? std::vector<int32_t>{} : it->second.second;
}

TEST_F(VsLink, LinkPositionsAndRefusals) {
  ELEM_REF e = line(), a = line(), b = line(), c = line();
  int32_t st = 0;
  ELEM_REF ab[2] = {a, b};
  el_linkvset(3, 7, e, 2, -1, ab, st);
  ASSERT_EQ(st, 0);
  // Position -1 appended a and b; position 0 inserts in front, so the list a, b becomes c, a, b.
  // Mode 3 writes code 34001 on e and code 34000 on the partner.
  el_linkvset(3, 7, e, 1, 0, &c, st);
  EXPECT_EQ(partners(e, 34001, 7), (std::vector<int32_t>{c.off, a.off, b.off}));
  EXPECT_EQ(partners(a, 34000, 7), std::vector<int32_t>{e.off});
  EXPECT_EQ(el_getbit12(e), 1);
  // The partner to be refused belongs to a second model, and e's own model is selected again
  // before the link is tried. The refusal must leave no kind 8 list on e.
  int32_t h2 = tm_newmodel(2);
  ELEM_REF other = tm_newelem(h2, 3, 0, 1);
  md_select(h);
  el_linkvset(3, 8, e, 1, -1, &other, st);
  EXPECT_EQ(st, 702);
  EXPECT_TRUE(partners(e, 34001, 8).empty());
  ELEM_REF got[4];
  // Reading from position 5 of a list of three gives status 12, and all four places of the output
  // are zeroed.
  el_getviewsub(34001, 7, e, 4, 5, got, st);
  EXPECT_EQ(st, 12);
  for (const ELEM_REF& g : got) EXPECT_EQ(g.off, 0);
  // e holds its partners under 34001, yet the negated 34000 reaches the same list. Positions count
  // from 0: starting at 1 in c, a, b leaves two partners, so got[0] is a and got[2] is filled with
  // zero.
  el_getviewsub(-34000, 7, e, 4, 1, got, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(got[0].off, a.off);
  EXPECT_EQ(got[2].off, 0);
  // Taking the pairs down again leaves no sub-record and clears bit 12.
  for (const ELEM_REF& x : {a, b, c}) {
    el_unlinkpair(7, e, x, st);
    EXPECT_EQ(st, 0);
  }
  EXPECT_TRUE(tm_props(e).empty());
  EXPECT_EQ(el_getbit12(e), 0);
  EXPECT_EQ(check(), "");
}

TEST_F(VsLink, FailedLinkIsRolledBackEntirely) {
  ELEM_REF e = line(), a = line(), b = line();
  // b carries a 34000 sub-record of kind 9 with another form word: appending to it fails.
  int32_t st = 0, v = 1;
  el_putsubx(b, 34000, 9, 3, 1, &v, -1, st);
  ASSERT_EQ(st, 0);
  // a comes before b, so its link is already possible when b refuses. Status 3 must therefore also
  // take back what was written for a and for e, while b's own sub-record with the value 1 stays.
  ELEM_REF ab[2] = {a, b};
  el_linkvset(3, 9, e, 2, -1, ab, st);
  EXPECT_EQ(st, 3);
  EXPECT_TRUE(partners(e, 34001, 9).empty());
  EXPECT_TRUE(partners(a, 34000, 9).empty());
  EXPECT_EQ(partners(b, 34000, 9), std::vector<int32_t>{1});
  EXPECT_EQ(check(), "");
}

// Several partners in one call give both sides the same sub-records as linking them one
// at a time at the advancing position, in every mode, also when E already has partners
// and when E is one of its own partners.
TEST_F(VsLink, ManyPartnersInOneCallEqualPairByPair) {
  // Each row holds the mode, the code written on E and the code written on the partner. In modes 1
  // and 7 both sides use the same code.
  const int32_t modes[4][3] = {
      {1, 34001, 34001}, {3, 34001, 34000}, {5, 34000, 34001}, {7, 34000, 34000}};
  for (const auto& [mode, ecode, pcode] : modes) {
    for (const int32_t pos : {-1, 0, 1}) {
      for (const bool self : {false, true}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << " pos " << pos << " self " << self);
        ELEM_REF e1 = line(), e2 = line(), old1 = line(), old2 = line();
        std::vector<ELEM_REF> p1, p2;
        for (int k = 0; k < 4; ++k) p1.push_back(line()), p2.push_back(line());
        // The third partner becomes the element itself in both sets, so one element receives both
        // the E side and the partner side of a link.
        if (self) p1[2] = e1, p2[2] = e2;
        int32_t st = 0;
        el_linkvset(mode, 4, e1, 1, -1, &old1, st);
        el_linkvset(mode, 4, e2, 1, -1, &old2, st);
        ASSERT_EQ(st, 0);
        el_linkvset(mode, 4, e1, 4, pos, p1.data(), st);
        ASSERT_EQ(st, 0);
        // The single call takes one start position, while the pairwise calls must move on by one
        // after each partner to keep the order: from 1 they use 1, 2, 3, 4. The append position -1
        // stays as it is, since adding to it would turn it into position 0.
        int32_t at = pos;
        for (const ELEM_REF& q : p2) {
          el_linkvset(mode, 4, e2, 1, at, &q, st);
          ASSERT_EQ(st, 0);
          if (at != -1) ++at;
        }
        // The same lists, with the second set's offsets in place of the first's.
        auto as_second = [&](std::vector<int32_t> v) {
          // The replacements can run one after another because an offset of the second set matches
          // nothing in the first. With self set, p1[2] is e1 and p2[2] is e2, so both rules give
          // the same result.
          for (int32_t& o : v) {
            if (o == e1.off) o = e2.off;
            if (o == old1.off) o = old2.off;
            for (int k = 0; k < 4; ++k)
              if (o == p1[static_cast<size_t>(k)].off) o = p2[static_cast<size_t>(k)].off;
          }
          return v;
        };
        EXPECT_EQ(as_second(partners(e1, ecode, 4)), partners(e2, ecode, 4));
        // The partner code is compared on E as well: when E is its own partner, the back reference
        // lands there.
        EXPECT_EQ(as_second(partners(e1, pcode, 4)), partners(e2, pcode, 4));
        for (int k = 0; k < 4; ++k)
          EXPECT_EQ(as_second(partners(p1[static_cast<size_t>(k)], pcode, 4)),
                    partners(p2[static_cast<size_t>(k)], pcode, 4));
      }
    }
  }
  EXPECT_EQ(check(), "");
}

// A partner in the middle of a call that cannot take E undoes the whole call: E keeps
// exactly the partners it had, in their order, and no partner keeps E.
TEST_F(VsLink, AFailureAmongManyPartnersLeavesTheEarlierLinks) {
  ELEM_REF e = line(), old = line(), a = line(), b = line(), c = line();
  int32_t st = 0, v = 1;
  el_linkvset(3, 9, e, 1, -1, &old, st);
  ASSERT_EQ(st, 0);
  el_putsubx(b, 34000, 9, 3, 1, &v, -1, st);
  ASSERT_EQ(st, 0);
  ELEM_REF abc[3] = {a, b, c};
  // Insertion at position 0 would place a ahead of old before b refuses. The checks cover a
  // partner before the failing one, the failing one, one after it, and the earlier link from both
  // its ends.
  el_linkvset(3, 9, e, 3, 0, abc, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(partners(e, 34001, 9), std::vector<int32_t>{old.off});
  EXPECT_TRUE(partners(a, 34000, 9).empty());
  EXPECT_EQ(partners(b, 34000, 9), std::vector<int32_t>{1});
  EXPECT_TRUE(partners(c, 34000, 9).empty());
  EXPECT_EQ(partners(old, 34000, 9), std::vector<int32_t>{e.off});
  EXPECT_EQ(check(), "");
}

TEST_F(VsLink, RemoveFindsThePartnerUnderEitherCode) {
  ELEM_REF a = line(), b = line(), c = line();
  int32_t st = 0;
  // These sub-records are written on a alone, so b and c hold nothing that points back. Kind 5
  // exists under both codes with different partners: removing b must empty 34001 and leave c under
  // 34000.
  el_putsubx(a, 34000, 5, 10, 1, &c.off, -1, st);
  el_putsubx(a, 34001, 5, 10, 1, &b.off, -1, st);
  el_vsremove(a, 5, b, st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(partners(a, 34001, 5).empty());
  EXPECT_EQ(partners(a, 34000, 5), std::vector<int32_t>{c.off});
  el_vsremove(a, 6, b, st);
  EXPECT_EQ(st, 1);
}

TEST_F(VsLink, DropReplaceSwap) {
  ELEM_REF e = line(), a = line(), b = line(), c = line();
  int32_t st = 0;
  ELEM_REF ab[2] = {a, b};
  el_linkvset(3, 1, e, 2, -1, ab, st);
  el_linkvset(3, 2, e, 1, -1, &c, st);
  el_vsswap(e, 34001, 1, a, b, st);
  EXPECT_EQ(partners(e, 34001, 1), (std::vector<int32_t>{b.off, a.off}));
  // Replacing works on both ends: the list b, a becomes b, c, a loses its reference to e, and c
  // gains one of kind 1 beside the kind 2 it already had.
  el_vsreplace(e, 34001, 1, a, c, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(partners(e, 34001, 1), (std::vector<int32_t>{b.off, c.off}));
  EXPECT_TRUE(partners(a, 34000, 1).empty());
  EXPECT_EQ(partners(c, 34000, 1), std::vector<int32_t>{e.off});
  el_dropvsrefs(1, e, st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(partners(e, 34001, 1).empty());
  EXPECT_EQ(partners(e, 34001, 2), std::vector<int32_t>{c.off});  // other kinds stay
  EXPECT_TRUE(partners(b, 34000, 1).empty());
  EXPECT_EQ(check(), "");
}

TEST_F(VsLink, MarkingEndsOnACycleOfParametricElements) {
  int32_t d[8] = {2005, 0, 1, 0, 0, 0, 0, 0};
  ELEM_REF p1{0, 0}, p2{0, 0};
  int32_t idx = 0, st = 0;
  el_create(d, 6, p1, idx, st);
  el_create(d, 6, p2, idx, st);
  // Mode 1 writes 34001 on both sides, so p1 and p2 name each other. Marking that followed
  // partners without stopping at those already reached would not return.
  el_linkvset(1, 31, p1, 1, -1, &p2, st);
  ASSERT_EQ(st, 0);
  ELEM_REF list[2] = {p1, ELEM_REF{0, 0}};
  el_vsmark(list);
  EXPECT_EQ(el_getbit9(p1), 1);
  EXPECT_EQ(el_getbit9(p2), 1);
}

TEST_F(VsLink, NoticeRaisesEvent11) {
  // The hook lambda captures nothing, so it can store the mode only in a variable with static
  // storage.
  static int32_t seen_mode = 0;
  int32_t st = 0;
  md_hookinit(14, st);
  md_hookadd(
      11,
      [](const int32_t&, int32_t* a1, const int32_t&, int32_t*, const int32_t&, int32_t*) {
        seen_mode = a1[0];
      },
      st);
  ELEM_REF e = line(), a = line();
  el_linkvset(5, 31, e, 1, -1, &a, st);
  // The mode 1 given here must arrive as the first word of the hook's first array, and the partner
  // a must get bit 9 from the same call.
  el_vsnotice(1, e, st);
  EXPECT_EQ(seen_mode, 1);
  EXPECT_EQ(el_getbit9(a), 1);
}

TEST_F(VsLink, ValueBlocksAreCopiedUpToTheCapacity) {
  ELEM_REF r{0, 0};
  int32_t tmpl[11] = {20500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  int32_t st = 0;
  el_createraw(tmpl, 7, r, st);
  int32_t img[7] = {5 << 16, 0, 0, 0, 0, 0, 0};
  el_putwords(r, 7, 0, img);
  int32_t six[6] = {1, 2, 3, 4, 5, 6};
  mf_upg_tbl(r, 7, 0, 0, 3, 6, six, st);
  ASSERT_EQ(st, 0);
  // Form 2 packs two 16-bit values into a word, low half first: 0xFFFE0005 gives 5 and -2, and
  // 0x00007FFF gives 32767 as the third value.
  int32_t packed[2] = {static_cast<int32_t>(0xFFFE0005u), 0x00007FFF};
  mf_upg_tbl(r, 10, 0, 0, 2, 3, packed, st);
  ASSERT_EQ(st, 0);
  int32_t vals[4] = {-9, -9, -9, -9};
  int32_t kind2 = 0, form = 0, count = 0;
  // The capacity is 2 but the block holds six values: count reports all six, and two are copied.
  el_getvals(r, 7, 0, kind2, form, count, vals, 2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(vals[1], 2);
  EXPECT_EQ(vals[2], -9);  // past the capacity: untouched
  int32_t ten[10] = {};
  el_getvals10(r, ten, st);
  EXPECT_EQ(ten[0], 5);
  EXPECT_EQ(ten[1], -2);  // sign-extended 16-bit values
  EXPECT_EQ(ten[2], 32767);
}

TEST_F(VsLink, InstanceCountNeverBelowZero) {
  ELEM_REF def{0, 0};
  int32_t tmpl[11] = {20500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  int32_t st = 0;
  el_createraw(tmpl, 7, def, st);
  int32_t img[7] = {5 << 16, 0, 0, 0, 0, 0, 0};
  el_putwords(def, 7, 0, img);
  int32_t ten[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  mf_upg_tbl(def, 10, 0, 0, 3, 10, ten, st);
  int32_t d[8] = {2001, 0, 1, 0, 0, 0, 0, 0};
  ELEM_REF inst{0, 0};
  int32_t idx = 0;
  el_create(d, 6, inst, idx, st);
  int32_t v5 = def.off;
  el_putints(inst, 1, 5, &v5);
  // inst names def through its value at position 5, and def starts with a count of 1. Three steps
  // down give 0, 0, 0, so the later +2 ends at 2; a count held at -2 would end at 0.
  for (int k = 0; k < 3; ++k) el_shiftval(inst, -1);
  int32_t got[10] = {};
  el_getvals10(def, got, st);
  EXPECT_EQ(got[0], 0);
  el_shiftval(inst, 2);
  el_getvals10(def, got, st);
  EXPECT_EQ(got[0], 2);
}

TEST_F(VsLink, DesignationEntryReleasedWithItsLastUse) {
  int32_t st = 0, idx = 0;
  // Designation table (entry 2) with five entries; entry 5 names, through bit 31, the
  // model reference at value position 1 of the symbol table (entry 13).
  int32_t dt[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF tab{0, 0}, sym{0, 0}, mref{0, 0};
  // Twenty words make five entries of four words, so entry 5 starts at word 16 and entry 2 at word
  // 4.
  el_create(dt, 20, tab, idx, st);
  md_setrootent(1, 3, root, tab, 0, st);
  el_create(dt, 1, sym, idx, st);
  md_setrootent(1, 14, root, sym, 0, st);
  int32_t md[8] = {2010, 0, 0, 0, 0, 0, 0, 0};
  el_create(md, 1, mref, idx, st);
  int32_t one = 1;
  el_putints(mref, 1, 0, &one);
  el_putwords(sym, 1, 0, &mref.off);
  int32_t e5[4] = {0, static_cast<int32_t>(0x80000001u), 7, 1};
  el_putwords(tab, 4, 16, e5);
  // The last word of an entry is its use count. When u2 is deleted it falls from 1 to 0, but the
  // other words 3, 4, 5 stay because this entry has no bit 31 reference.
  int32_t e2[4] = {3, 4, 5, 1};
  el_putwords(tab, 4, 4, e2);
  int32_t dd[8] = {2002, 0, 1, 0, 0, 0, 0, 0};
  ELEM_REF u5{0, 0}, u2{0, 0};
  el_create(dd, 6, u5, idx, st);
  el_create(dd, 6, u2, idx, st);
  int32_t n5 = 5, n2 = 2;
  el_putints(u5, 1, 5, &n5);
  el_putints(u2, 1, 5, &n2);
  el_delete(u2, st);
  std::vector<int32_t> w = comps(tab);
  EXPECT_EQ((std::vector<int32_t>(w.begin() + 4, w.begin() + 8)),
            (std::vector<int32_t>{3, 4, 5, 0}));
  // Entry 5 loses its last use here: all four words become 0, and the model reference reached
  // through the symbol table is deleted with it.
  el_delete(u5, st);
  w = comps(tab);
  EXPECT_EQ((std::vector<int32_t>(w.begin() + 16, w.end())), (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_FALSE(alive(mref));
  EXPECT_EQ(check(), "");
}

TEST_F(VsLink, MemberStepping) {
  ELEM_REF a = line(), b = line();
  ELEM_REF c = line(3010, 0, 0);  // record kind 15
  int32_t kinds[4] = {2, 15, 4, 0};
  std::vector<int32_t> seen;
  ELEM_REF cur{h, 0}, nx{0, 0};
  // Offset 0 starts the walk and each result is fed back as the next start. The limit of ten steps
  // ends the test if the walk should circle.
  for (int k = 0; k < 10 && el_nextrel(0, 0, kinds, -1, view, cur, nx) != 0; ++k) {
    seen.push_back(nx.off);
    cur = nx;
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{a.off, b.off, c.off}));
  int32_t st = 0;
  el_relreset(view, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_nextrel(0, 1, kinds, -1, view, ELEM_REF{h, 0}, nx), 0);
  ELEM_REF d = line();
  // With the second argument 1, members present at the reset are passed over, so the call before
  // found none and this one finds d. A hit here returns -1, so callers must test for nonzero, not
  // for a positive value.
  EXPECT_EQ(el_nextrel(0, 1, kinds, -1, view, ELEM_REF{h, 0}, nx), -1);
  EXPECT_EQ(nx.off, d.off);
  el_nextmember(d, nx);
  EXPECT_EQ(nx.off, 0);  // the last member: its next word names the owner
  el_nextmember(a, nx);
  EXPECT_EQ(nx.off, b.off);
  EXPECT_EQ(el_viewof(a), view.off);
  el_setprop(a, 42, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_propword3(a), 42);
  EXPECT_EQ(check(), "");
}

}  // namespace
