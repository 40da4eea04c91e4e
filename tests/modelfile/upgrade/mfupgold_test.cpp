// The format upgrade of the oldest levels: old free chains, link groups, the root as the
// model directory, names out of the old directory, the header record of level 8, the
// set tree, hexadecimal floating-point words and matrix composition.
#include "modelfile/upgrade/mfupgold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/mdrec.h"
#include "model/model.h"
#include "model/propblk.h"
#include "model/root.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/upgrade/mfupggeom.h"
#include "modelfile/upgrade/mfupghdr.h"
#include "modelfile/upgrade/mfupgnames.h"
#include "support/mf_fixture.h"
#include "support/mf_oldfixture.h"
#include "modelfile/upgrade/mfupgval.h"
#include "support/model_checker.h"
#include "support/tempdir.h"
#include "tavrin.h"

namespace {

constexpr int32_t kSlot = 6;

class MfUpgOld : public ::testing::Test {
 protected:
  void SetUp() override {
    bd_draftstart();  // the file modes of data management
    store_start();
    bd_mfcastart();
    mf_upgstart();
  }
  int32_t load(const MfFile& f) { return mf_loadbytes(mf_filebytes(f), 2, kSlot); }
};

int32_t value(int32_t h, int32_t off, int32_t n) {
  const ELEM_REF e{h, off};
  if (n >= el_datlen(e)) return -12345;
  int32_t v = 0;
  el_getwords(e, 1, n, &v);
  return v;
}

ELEM_REF rootent(int32_t h, int32_t n) {
  ELEM_REF r{h, 0};
  int32_t st = 0;
  md_rootent(h, n, r, st);
  return r;
}

// The slots of the free list, following word 10 from the head.
std::vector<int32_t> free_slots(int32_t h) {
  std::vector<int32_t> out;
  const int32_t* rec = md_recptr(h);
  for (int32_t f = rec[MR_FREE]; f != rec[MR_ELEMEND] && out.size() < 1000;
       f = el_hdrp(rec, f)[EH_NEXT])
    out.push_back(f);
  return out;
}

std::string name_of(int32_t h, int32_t off) {
  int32_t w = 0, form = 0, nread = 0, st = 0;
  el_propget(ELEM_REF{h, off}, 3, 0, 1, 0, form, &w, nread, st);
  if (st != 0 || nread != 1) return "";
  char c[5] = {};
  std::memcpy(c, &w, 4);
  return c;
}

}  // namespace

// Offsets of mf_oldmodel: root 1, directory 12, list 23, view 34, named line 45, group
// line 56, circle 67, text 78; from level 4 the header record 89 and model text 100.
TEST_F(MfUpgOld, OldLevelsLoadAsModelDirectories) {
  for (int32_t level : {1, 2, 3, 5}) {
    SCOPED_TRACE(level);
    OldModel m = mf_oldmodel(level);
    ASSERT_EQ(load(m.file()), 0);
    const int32_t h = kSlot;
    EXPECT_EQ(md_check(h), "");
    EXPECT_EQ(el_gettype(ELEM_REF{h, 1}), 4000);
    // The main view is the element the old directory named "PV  ".
    EXPECT_EQ(md_recptr(h)[MR_MAINVIEW], 34);
    EXPECT_EQ(name_of(h, 34), "PV  ");
    EXPECT_EQ(name_of(h, 45), "AB  ");
    // The directory holds offsets only, in order, with subtype 1.
    EXPECT_EQ(value(h, 12, 0), 34);
    EXPECT_EQ(value(h, 12, 1), 45);
    EXPECT_EQ(value(h, 12, 2), 0);
    EXPECT_EQ(el_getsubtype(ELEM_REF{h, 12}), 1);
    // The header record in its 13-value form.
    ELEM_REF hr = rootent(h, 3);
    ASSERT_NE(hr.off, 0);
    EXPECT_EQ(el_gettype(hr), 4501);
    EXPECT_EQ(el_getsubtype(hr), 1);
    EXPECT_EQ(el_datlen(hr), 13);
    EXPECT_EQ(value(h, hr.off, 10), level);  // old value 4: the stored level
    // Bit of the stored level, and the bit the closing stamp adds for level 29.
    EXPECT_EQ(value(h, hr.off, 12), (1 << level) | (1 << 29));
    ELEM_REF tx = rootent(h, 4);
    ASSERT_NE(tx.off, 0);
    EXPECT_EQ(el_gettype(tx), 4502);
    char d[12] = {};
    int32_t w[3];
    el_getwords(tx, 3, 0, w);
    std::memcpy(d, w, 11);
    EXPECT_STREQ(d, "Old drawing");
    // The group members belong to the view, in group 1.
    EXPECT_EQ(el_getlink(ELEM_REF{h, 56}), 34);
    EXPECT_EQ(el_getlink(ELEM_REF{h, 67}), 34);
    EXPECT_EQ(el_getw4hi(ELEM_REF{h, 67}), 1);
  }
}

TEST_F(MfUpgOld, RootDirectoryValuesByLevel) {
  struct Row {
    int32_t level;
    int32_t v1, v2;  // header record values 1 and 2 (root entries 4 and 28)
  } rows[] = {{1, 22, 1}, {2, 22, 280}, {3, 22, 280}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level);
    ASSERT_EQ(load(mf_oldmodel(r.level).file()), 0);
    ELEM_REF hr = rootent(kSlot, 3);
    EXPECT_EQ(value(kSlot, hr.off, 1), r.v1);
    EXPECT_EQ(value(kSlot, hr.off, 2), r.v2);
    EXPECT_EQ(el_datlen(ELEM_REF{kSlot, 1}), 14);
    for (int k = 10; k < 14; ++k) EXPECT_EQ(value(kSlot, 1, k), 0) << k;
  }
}

TEST_F(MfUpgOld, BlankDescriptionGivesNoModelText) {
  ASSERT_EQ(load(mf_oldmodel(3, "").file()), 0);
  EXPECT_EQ(rootent(kSlot, 4).off, 0);
  EXPECT_EQ(value(kSlot, 1, 4), 0);
  EXPECT_EQ(md_check(kSlot), "");
}

TEST_F(MfUpgOld, GroupBrokenBothWaysIsEmptiedAndItsMemberDeleted) {
  OldModel m = mf_oldmodel(2);
  const int32_t lone = m.add(2, 0, {0, 0, 0, 0, 0});
  // Group 2 of the view names the line at both ends, but its links name neither the view
  // nor each other.
  m.val(34, 3) = m.val(34, 4) = m.val(34, 5) = lone;
  m.hw(lone, 9) = 78;
  m.hw(lone, 10) = 78;
  // The link step alone: the emptied group holds the view's own offset three times.
  store_start();
  bd_mfcastart();
  mf_upgstart();
  mf_upgsteps.views18 = [](const int32_t&, const int32_t&, int32_t& st) { st = 0; };
  ASSERT_EQ(load(m.file()), 0);
  for (int k = 3; k <= 5; ++k) EXPECT_EQ(value(kSlot, 34, k), 34) << k;
  EXPECT_EQ(value(kSlot, 34, 0), 56);  // group 1 kept its ring
  EXPECT_EQ(value(kSlot, 34, 1), 67);
  // With the view step the view record's entry of group 2 carries no links, that of
  // group 1 the ring's ends (first, last member, last member).
  mf_upgstart();
  ASSERT_EQ(load(m.file()), 0);
  EXPECT_EQ(el_gettype(ELEM_REF{kSlot, 34}), 20600);
  const int32_t g1[5] = {1, 65536, 56, 67, 67}, g2[5] = {2, 65536, 0, 0, 0};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(value(kSlot, 34, 7 + k), g1[k]) << k;
    EXPECT_EQ(value(kSlot, 34, 12 + k), g2[k]) << k;
  }
  std::vector<int32_t> fr = free_slots(kSlot);
  EXPECT_NE(std::find(fr.begin(), fr.end(), lone), fr.end());
  EXPECT_EQ(md_check(kSlot), "");
}

TEST_F(MfUpgOld, GroupBrokenOneWayIsRelinked) {
  OldModel m = mf_oldmodel(2);
  // The circle's back link names the text, not the line: the forward walk reaches the
  // line, the backward one the circle; the two are linked again.
  m.hw(67, 9) = 78;
  ASSERT_EQ(load(m.file()), 0);
  EXPECT_EQ(el_hdrp(md_recptr(kSlot), 56)[EH_NEXT], 67);
  EXPECT_EQ(el_hdrp(md_recptr(kSlot), 67)[EH_PREV], 56);
  EXPECT_EQ(el_getlink(ELEM_REF{kSlot, 67}), 34);
  EXPECT_EQ(md_check(kSlot), "");
}

TEST_F(MfUpgOld, UnreachableElementIsDeletedOntoTheFreeList) {
  OldModel m = mf_oldmodel(3);
  const int32_t stray = m.add(2, 0, {1, 2, 3, 4, 5});
  const int32_t freed = m.addfree();
  ASSERT_EQ(load(m.file()), 0);
  const int32_t* h = el_hdrp(md_recptr(kSlot), stray);
  for (int w = 0; w < EH_NEXT; ++w) EXPECT_EQ(h[w], 0) << w;
  // The free slot of the file took the new header record.
  EXPECT_EQ(rootent(kSlot, 3).off, freed);
  EXPECT_EQ(free_slots(kSlot), (std::vector<int32_t>{stray}));
  EXPECT_EQ(md_check(kSlot), "");
  // Everything else is still there.
  for (int32_t off : {12, 23, 34, 45, 56, 67, 78}) EXPECT_NE(el_gettype(ELEM_REF{kSlot, off}), 0);
}

TEST_F(MfUpgOld, FreeChainThroughWordZeroMovesToWordTen) {
  int32_t h = mf_testmodel(5);
  std::vector<int32_t> e, d;
  int32_t fh = 0;
  mf_arrays(h, e, d, fh);
  // Two free slots at the end, chained through word 0: a -> b -> end.
  e.pop_back();
  const int32_t a = static_cast<int32_t>(e.size()) + 1, b = a + 11;
  const int32_t end = b + 11;
  std::vector<int32_t> sa(11, 0), sb(11, 0);
  sa[0] = b;
  sb[0] = end;
  sa[10] = 777;  // what word 10 held before has no meaning
  e.insert(e.end(), sa.begin(), sa.end());
  e.insert(e.end(), sb.begin(), sb.end());
  e.push_back(0);
  MfFile f;
  f.level = 7;
  f.elem = e;
  f.data = d;
  f.freehead = a;
  ASSERT_EQ(load(f), 0);
  const int32_t* rec = md_recptr(kSlot);
  EXPECT_EQ(rec[MR_FREE], a);
  EXPECT_EQ(el_hdrp(rec, a)[0], 0);
  EXPECT_EQ(el_hdrp(rec, a)[EH_NEXT], b);
  EXPECT_EQ(el_hdrp(rec, b)[0], 0);
  EXPECT_EQ(el_hdrp(rec, b)[EH_NEXT], end);
  EXPECT_EQ(md_check(kSlot), "");
  // The same chain is refused at level 8, where word 0 of a free slot must be 0.
  f.level = 8;
  EXPECT_EQ(load(f), 80);
}

TEST_F(MfUpgOld, OldFreeChainWithACycleIsRefused) {
  OldModel m = mf_oldmodel(3);
  const int32_t a = m.addfree();
  const int32_t b = m.addfree();
  m.hw(a, 0) = b;  // b -> a -> b
  EXPECT_EQ(load(m.file()), 80);
}

TEST_F(MfUpgOld, HeaderRecordOfLevel7) {
  struct Row {
    int32_t level, old4, sub;
    int32_t want11, want12;
  } rows[] = {{7, 3, 0, 7, 136}, {5, 5, 0, 5, 32}, {7, 40, 0, 7, 128}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level * 100 + r.old4);
    store_start();
    bd_mfcastart();
    int32_t h = mf_testmodel(5);
    ELEM_REF hr{h, 0};
    mf_hdrrec(h, hr);
    int32_t ov[10] = {100, 101, 102, 103, r.old4, 105, 0x00010002, 107, 0x00030004, 109};
    int32_t st = 0;
    el_setdata(hr, 10, ov, st);
    el_setsubtype(r.sub, hr);
    MF_HDR hdr{};
    hdr.w[MH_LEVEL] = r.level;
    st = 0;
    mf_upg_hdr8(h, hdr, st);
    EXPECT_EQ(st, 0);
    ASSERT_EQ(el_datlen(hr), 13);
    int32_t nv[13];
    el_getwords(hr, 13, 0, nv);
    const int32_t want[11] = {100, 101, 102, 103, 105, 0x00020001, 107, 4, 3, 109, r.old4};
    for (int k = 0; k < 11; ++k) EXPECT_EQ(nv[k], want[k]) << k;
    EXPECT_EQ(nv[11], r.want11);
    EXPECT_EQ(nv[12], r.want12);
    EXPECT_EQ(el_getsubtype(hr), 1);
    // A record in the new form is left alone.
    mf_upg_hdr8(h, hdr, st);
    int32_t again[13];
    el_getwords(hr, 13, 0, again);
    EXPECT_EQ(std::memcmp(nv, again, sizeof nv), 0);
  }
}

TEST_F(MfUpgOld, RootEntry17RefusesALevel7Model) {
  int32_t h = mf_testmodel(5);
  ELEM_REF line = tm_newelem(h, 2, 0, 5);
  int32_t v = line.off;
  el_putwords(ELEM_REF{h, 1}, 1, 17, &v);
  std::vector<int32_t> e, d;
  int32_t fh = 0;
  mf_arrays(h, e, d, fh);
  MfFile f;
  f.level = 7;
  f.elem = e;
  f.data = d;
  f.freehead = fh;
  EXPECT_EQ(load(f), 80);
  EXPECT_EQ(md_recaddr(kSlot), 0u);
  f.level = 8;
  EXPECT_EQ(load(f), 0);
}

TEST_F(MfUpgOld, ReferencingElementsTakeTheColourOfTheirFirstReference) {
  int32_t h = mf_testmodel(5);
  md_select(h);
  ELEM_REF target = tm_newelem(h, 2, 0, 5);
  el_setcolor(5, target);
  ELEM_REF ref = tm_newelem(h, 3014, 0, 2);
  int32_t v[2] = {target.off, 0};
  el_putwords(ref, 2, 0, v);
  el_setcolor(2, ref);
  // A composite of reference kind 2 keeps its own colour.
  ELEM_REF comp = tm_newelem(h, 3010, 0, 2);
  el_putwords(comp, 2, 0, v);
  el_setcolor(3, comp);
  MF_HDR hdr{};
  hdr.w[MH_LEVEL] = 7;
  int32_t st = 0;
  mf_upg_hdr8(h, hdr, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getcolor(ref), 5);
  EXPECT_EQ(el_getcolor(comp), 3);
}

TEST_F(MfUpgOld, SetTreeConversion) {
  int32_t h = mf_testmodel(5);
  md_select(h);
  // A 4901 with two leading values and two 34-word entries.
  ELEM_REF t = tm_newelem(h, 4901, 0, 70);
  std::vector<int32_t> v(70);
  for (int i = 0; i < 70; ++i) v[static_cast<std::size_t>(i)] = 1000 + i;
  v[3] = static_cast<int32_t>((12868u << 16) | 0xFFFEu);  // "D2", -2
  v[37] = static_cast<int32_t>((77u << 16) | 5u);         // not "D2", 5
  el_putwords(t, 70, 0, v.data());
  int32_t st = 0;
  mf_upg_settree(t, st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(el_datlen(t), 71);
  std::vector<int32_t> w(71);
  el_getwords(t, 71, 0, w.data());
  EXPECT_EQ(w[0], 1000);
  EXPECT_EQ(w[1], 1002);
  EXPECT_EQ(w[2], 2);
  EXPECT_EQ(w[3], -2);
  EXPECT_EQ(w[4], 1004);
  EXPECT_EQ(w[35], 1035);
  EXPECT_EQ(w[36], 1036);
  EXPECT_EQ(w[37], 3);
  EXPECT_EQ(w[38], 5);
  EXPECT_EQ(w[39], 1038);
  EXPECT_EQ(w[70], 1069);
  // A short 4901 loses one value; another type is refused.
  ELEM_REF s = tm_newelem(h, 4901, 0, 2);
  mf_upg_settree(s, st);
  EXPECT_EQ(el_datlen(s), 1);
  ELEM_REF other = tm_newelem(h, 2, 0, 5);
  st = 0;
  mf_upg_settree(other, st);
  EXPECT_EQ(st, -100);
}

TEST_F(MfUpgOld, NamesAndPrecisionBitsBelowLevel6) {
  OldModel m = mf_oldmodel(5);
  m.precision = 1;
  const int32_t e3009 = m.add(3009, 5, std::vector<int32_t>(4, 0));
  const int32_t e3006 = m.add(3006, 0, std::vector<int32_t>(2, 0));
  const int32_t e2011 = m.add(2011, 0, std::vector<int32_t>(2, 0));
  const int32_t e3009b = m.add(3009, 1, std::vector<int32_t>(2, 0));
  for (int32_t e : {e3009, e3006, e2011, e3009b}) m.hw(e, 3) = 23;
  m.hw(e2011, 0) |= static_cast<int32_t>(3u << 30);
  m.val(23, 1) = e3009;
  // The curve that keeps the point lists from being deleted as unrelated.
  const int32_t curve = m.add(3011, 0, {e3009, e3009b});
  m.hw(curve, 3) = 23;
  m.backrefs(e3009, {curve});
  m.backrefs(e3009b, {curve});
  ASSERT_EQ(load(m.file()), 0);
  EXPECT_EQ(el_isdouble(ELEM_REF{kSlot, e3009}), 1);
  EXPECT_EQ(el_isdouble(ELEM_REF{kSlot, e3006}), 1);
  EXPECT_EQ(el_isdouble(ELEM_REF{kSlot, e2011}), 0);
  EXPECT_EQ(el_isdouble(ELEM_REF{kSlot, e3009b}), 0);
  EXPECT_EQ(mf_precls(3009, 0), 0);
  EXPECT_EQ(mf_precls(3009, 2), 0);
  EXPECT_EQ(mf_precls(15000, 0), 2);
  EXPECT_EQ(mf_precls(4501, 0), 1);
  // Names numbered from 1 in directory order ("ZZ  " names nothing and takes no number),
  // the directory next; the list numbers its elements from 1.
  EXPECT_EQ(name_of(kSlot, 34), "PV  ");
  EXPECT_EQ(name_of(kSlot, 45), "AB  ");
}

// A level-5 model with a point list of 1993 values in the view's group 1: it loads as
// two lists of 1992 and 3 values, the second the only part of a new curve, both in the
// view's group 1, and the model passes the checker.
TEST_F(MfUpgOld, OverLongPointListIsSplitOnLoad) {
  OldModel m = mf_oldmodel(5);
  std::vector<int32_t> v(1993);
  for (int32_t i = 0; i < 1993; ++i) {
    const float f = static_cast<float>(i);
    std::memcpy(&v[static_cast<std::size_t>(i)], &f, 4);
  }
  const int32_t line = 56, circle = 67, pv = 34;
  const int32_t p = m.add(3009, 0, v);
  const int32_t curve = m.add(3011, 0, {p});
  m.hw(p, 3) = m.hw(curve, 3) = pv;
  m.hw(p, 4) = m.hw(curve, 4) = 1 << 16;
  m.group(pv, 1, {line, circle, p, curve});
  m.backrefs(p, {curve});
  const std::vector<uint8_t> bytes = mf_filebytes(m.file());
  // The fixture joins the fuzz target's seeds, so fuzzing reaches the split.
  if (const char* dir = std::getenv("TAVRIN_SEED_DIR")) {
    FILE* fp = std::fopen((std::string(dir) + "/old-level-5-pointlist").c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), fp);
    std::fclose(fp);
  }
  ASSERT_EQ(mf_loadbytes(bytes, 2, kSlot), 0);
  EXPECT_EQ(md_check(kSlot), "");
  const ELEM_REF P{kSlot, p};
  EXPECT_EQ(el_datlen(P), 1992);
  int32_t pieces = 0;
  for (int32_t off : mf_liveslots(kSlot, true)) {
    const ELEM_REF e{kSlot, off};
    if (el_gettype(e) != 3009 || off == p) continue;
    ++pieces;
    ASSERT_EQ(el_datlen(e), 3);
    double first = 0;
    el_getpts(e, 1, 0, &first);
    EXPECT_EQ(first, 1990.0);
    EXPECT_EQ(el_getlink(e), el_getlink(P));
    EXPECT_EQ(el_getw4hi(e), el_getw4hi(P));
    ELEM_REF c{kSlot, 0};
    el_getrels(e, 1, 0, &c);
    EXPECT_EQ(el_gettype(ELEM_REF{kSlot, c.off}), 3011);
  }
  EXPECT_EQ(pieces, 1);
}

TEST_F(MfUpgOld, DateStamp) {
  int32_t out[8] = {};
  int32_t st = 0;
  mf_datestamp(1, 4 * 86400 + 3600 + 62, out, st);
  EXPECT_EQ(st, 0);
  const int32_t want[8] = {1970, 1, 5, 5, 2, 1, 1, 2};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], want[i]) << i;
  mf_datestamp(1, -1, out, st);
  EXPECT_EQ(st, 11);
  mf_datestamp(2, 0, out, st);
  EXPECT_EQ(st, 11);
}

TEST(MfUpg13a, AgainstTheExactReference) {
  struct Row {
    uint32_t word;
    double want;
  } rows[] = {
#include "mfupg13a_golden.inc"
  };
  for (const Row& r : rows) {
    const int32_t w = static_cast<int32_t>(r.word);
    double got = 99.0;
    mf_upg_13a(&w, 1, &got);
    EXPECT_EQ(got, r.want) << std::hex << r.word;
  }
  // Every output is set, a run of words converts each.
  const int32_t words[3] = {0x41100000, 0x7F100000, 0x00000000};
  double out[3] = {5, 5, 5};
  mf_upg_13a(words, 3, out);
  EXPECT_EQ(out[0], 1.0);
  EXPECT_FLOAT_EQ(static_cast<float>(out[1]), 1.7e38f);
  EXPECT_EQ(out[2], 0.0);
  // A full fraction at e = 32 is the largest finite single, not infinity.
  const int32_t top = 0x60FFFFFF;
  mf_upg_13a(&top, 1, out);
  EXPECT_TRUE(std::isfinite(out[0]));
}

// Every exponent, with fractions that round differently where the value is below the least
// normal single: the fraction scaled in single precision by the power of two.
TEST(MfUpg13a, EveryExponentAsTheScaledSingleFraction) {
  const uint32_t fracs[] = {0x000001, 0x000003, 0x100000, 0x123457, 0x7FFFFF, 0x800001,
                            0xAAAAAB, 0xFFFFFF, 0x000180, 0x0002C0};
  for (int32_t e = -32; e <= 32; ++e)
    for (const uint32_t f : fracs)
      for (const uint32_t sign : {0u, 0x80000000u}) {
        const int32_t w = static_cast<int32_t>(sign | static_cast<uint32_t>(e + 64) << 24 | f);
        float want = std::ldexp(static_cast<float>(f) / 16777216.0f, 4 * e);
        if (sign != 0) want = -want;
        double got = 99.0;
        mf_upg_13a(&w, 1, &got);
        EXPECT_EQ(got, static_cast<double>(want)) << std::hex << static_cast<uint32_t>(w);
      }
}

TEST(MfXf2d, Composition) {
  const double mirror[6] = {1, 0, 0, -1, 0, 0};
  double out[6];
  mf_xf2dcompose(mirror, mirror, out);
  const double id[6] = {1, 0, 0, 1, 0, 0};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(out[k], id[k]) << k;
  // a then b on a point equals the composed matrix on it.
  const double a[6] = {0.6, 0.8, -0.8, 0.6, 2, 3};
  const double b[6] = {2, 0, 0, 2, -1, 5};
  double c[6];
  mf_xf2dcompose(a, b, c);
  const double x = 1.5, y = -2.0;
  const double ax = a[0] * x + a[2] * y + a[4], ay = a[1] * x + a[3] * y + a[5];
  const double bx = b[0] * ax + b[2] * ay + b[4], by = b[1] * ax + b[3] * ay + b[5];
  EXPECT_DOUBLE_EQ(c[0] * x + c[2] * y + c[4], bx);
  EXPECT_DOUBLE_EQ(c[1] * x + c[3] * y + c[5], by);
  // out may be one of the inputs.
  double a2[6];
  std::memcpy(a2, a, sizeof a);
  mf_xf2dcompose(a2, b, a2);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(a2[k], c[k]) << k;
}

// The fixtures of the older levels load, pass the model checker and, with
// TAVRIN_SEED_DIR set, are written there as seeds of the model-file fuzz target.
TEST_F(MfUpgOld, LevelFixturesLoadAndServeAsFuzzSeeds) {
  const char* dir = std::getenv("TAVRIN_SEED_DIR");
  for (int32_t level : kMfSeedLevels) {
    SCOPED_TRACE(level);
    const std::vector<uint8_t> bytes = mf_filebytes(mf_levelfile(level));
    ASSERT_EQ(mf_loadbytes(bytes, 2, kSlot), 0);
    EXPECT_EQ(md_check(kSlot), "");
    EXPECT_NE(md_recptr(kSlot)[MR_MAINVIEW], 0);
    if (dir != nullptr) {
      const std::string path = std::string(dir) + "/old-level-" + std::to_string(level);
      FILE* fp = std::fopen(path.c_str(), "wb");
      ASSERT_NE(fp, nullptr);
      std::fwrite(bytes.data(), 1, bytes.size(), fp);
      std::fclose(fp);
    }
  }
}

// A named element shorter than the 18 group words keeps its values: they are no ring.
TEST_F(MfUpgOld, ShortNamedElementKeepsItsValues) {
  OldModel m = mf_oldmodel(2);
  const int32_t coords[5] = {1065353216, 34, 56, 1082130432, 99};  // not a ring
  for (int k = 0; k < 5; ++k) m.val(45, k) = coords[k];
  ASSERT_EQ(load(m.file()), 0);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(value(kSlot, 45, k), coords[k]) << k;
  EXPECT_EQ(md_check(kSlot), "");
}

// An upgraded old model is saved at the current level and that file loads again.
// The larger fixture leaves its first list unreached: the save moves the later elements
// into its slot, the members of the 3003 list of root entry 1 with them.
TEST_F(MfUpgOld, UpgradedModelSavesAndLoadsAgain) {
  TempDir dir;
  std::vector<MfFile> files;
  for (int32_t level : kMfSeedLevels) files.push_back(mf_levelfile(level));
  for (int32_t level : {1, 2, 3}) files.push_back(mf_oldbig(level, 250).file());
  for (const MfFile& f : files) {
    SCOPED_TRACE(f.level);
    ASSERT_EQ(load(f), 0);
    int32_t flags = 2, h = kSlot, mode = 1, st = 0;
    const std::string path = dir / "upgraded.rvd";
    wrmfil(&flags, &h, &mode, path.c_str(), &st);
    ASSERT_EQ(st, 0);
    const std::string bytes = read_file(path);
    std::vector<uint8_t> b(bytes.begin(), bytes.end());
    EXPECT_EQ(mf_loadbytes(b, 2, kSlot), 0);
    EXPECT_EQ(md_check(kSlot), "");
  }
}

// Files of the middle levels, loaded whole, show what their steps promise.
TEST_F(MfUpgOld, MiddleLevelFilesShowTheirSteps) {
  auto file_of = [](int32_t h, int32_t level) {
    MfFile f;
    mf_arrays(h, f.elem, f.data, f.freehead);
    f.level = level;
    return f;
  };
  auto set_root = [](int32_t h, int32_t n, int32_t off) {
    el_putwords(ELEM_REF{h, 1}, 1, n, &off);
  };
  // Level 7: the header record of 10 values, old value 4 = 3.
  {
    int32_t h = mf_testmodel(5);
    ELEM_REF hr{h, 0};
    mf_hdrrec(h, hr);
    int32_t ov[10] = {0, 0, 0, 0, 3, 0, 0, 0, 0, 0};
    int32_t st = 0;
    el_setdata(hr, 10, ov, st);
    ASSERT_EQ(load(file_of(h, 7)), 0);
    ELEM_REF nr = rootent(kSlot, 3);
    EXPECT_EQ(el_datlen(nr), 13);
    EXPECT_EQ(value(kSlot, nr.off, 10), 3);
    EXPECT_EQ(value(kSlot, nr.off, 12), (1 << 3) | (1 << 7) | (1 << 29));
  }
  // Level 12: the table of reals of root entry 19 in single precision.
  {
    int32_t h = mf_testmodel(5);
    ELEM_REF list = tm_newelem(h, 3002, 0, 15);
    ELEM_REF table = tm_newelem(h, 3100, 0, 6);
    int32_t tv[6] = {0, 0, 0, 0, 0x42640000, static_cast<int32_t>(0xC1100000u)};
    el_putwords(table, 6, 0, tv);
    el_putwords(list, 1, 14, &table.off);
    set_root(h, 19, list.off);
    ASSERT_EQ(load(file_of(h, 12)), 0);
    float f[2];
    int32_t w[2];
    el_getwords(ELEM_REF{kSlot, table.off}, 2, 4, w);
    std::memcpy(f, w, 8);
    EXPECT_EQ(f[0], 100.0f);
    EXPECT_EQ(f[1], -1.0f);
  }
  // Level 17: an old view of the root list becomes a view record; root entry 7 goes.
  {
    int32_t h = mf_testmodel(5);
    ELEM_REF v = tm_newelem(h, 3007, 0, 21);
    std::vector<int32_t> o(21, v.off);
    o[19] = o[20] = 0;
    el_putwords(v, 21, 0, o.data());
    ELEM_REF list = tm_newelem(h, 3003, 0, 1);
    el_putwords(list, 1, 0, &v.off);
    el_setlink(1, list);
    set_root(h, 1, list.off);
    ELEM_REF stray = tm_newelem(h, 3002, 0, 1);
    el_setlink(1, stray);
    set_root(h, 7, stray.off);
    ASSERT_EQ(load(file_of(h, 17)), 0);
    EXPECT_EQ(el_gettype(ELEM_REF{kSlot, v.off}), 20601);
    EXPECT_EQ(value(kSlot, 1, 7), 0);
    EXPECT_EQ(value(kSlot, 1, 1), list.off);
  }
  // Level 22: the view-set data of root entry 15 is removed with what it lists.
  {
    int32_t h = mf_testmodel(5);
    ELEM_REF e15 = tm_newelem(h, 3002, 0, 1);
    ELEM_REF listed = tm_newelem(h, 2, 0, 5);
    el_putwords(e15, 1, 0, &listed.off);
    el_setlink(1, e15);
    el_setlink(e15.off, listed);
    set_root(h, 15, e15.off);
    ASSERT_EQ(load(file_of(h, 22)), 0);
    EXPECT_EQ(value(kSlot, 1, 15), 0);
    EXPECT_EQ(el_gettype(ELEM_REF{kSlot, listed.off}), 0);
    EXPECT_EQ(md_check(kSlot), "");
  }
}
