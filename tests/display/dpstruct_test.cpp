#include "display/dpstruct.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "display/dpelem.h"
#include "display/dspstat.h"
#include "dp_fixture.h"
#include "graphics/giphigs.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "phigs/phigs.h"

namespace {

struct ClassRow {
  int32_t type, sub;
  bool view_owner, filtered;
  int32_t sym_content;
  int32_t cls, group;  // cls 0: no class
};

const ClassRow kRows[] = {
    {1, 0, true, false, 0, 16, 1},       {1, 0, false, false, 0, 20, 1},
    {1, 0, false, false, 1, 20, 1},      {2004, 0, true, false, 0, 17, 1},
    {2004, 0, false, false, 1, 21, 1},   {2000, 0, true, false, 0, 1, 0},
    {2000, 0, false, false, 0, 0, 0},    {2010, 0, true, false, 0, 11, 2},
    {3025, 0, false, false, 0, 24, 4},   {3014, 0, false, false, 1, 30, 4},
    {2011, 0, true, false, 1, 11, 2},    {2050, 0, true, false, 0, 4, 0},
    {2050, 3, true, false, 0, 4, 0},     {2050, 4, true, false, 0, 4, 0},
    {2050, 1, true, false, 0, 6, 2},     {2050, 1, false, false, 0, 0, 0},
    {2, 0, true, false, 0, 6, 2},        {3, 0, false, false, 0, 25, 4},
    {12, 5, false, false, 1, 30, 4},     {1002, 0, true, false, 0, 7, 8},
    {1002, 0, false, false, 0, 27, 4},   {21, 1, true, false, 0, 8, 9},
    {21, 2, false, false, 0, 26, 9},     {21, 3, true, false, 0, 6, 2},
    {21, 3, false, false, 0, 25, 2},     {2001, 0, true, false, 0, 8, 9},
    {2002, 0, false, false, 0, 26, 4},   {2005, 0, false, false, 1, 30, 4},
    {5, 0, true, false, 0, 0, 0},        {3010, 0, false, false, 0, 0, 0},
    {10000, 0, false, false, 0, 70, 5},  {10000, 0, false, true, 0, 80, 5},
    {16000, 0, false, false, 0, 73, 0},  {11008, 1, false, true, 0, 83, 0},
    {11004, 11, false, false, 0, 73, 0}, {11008, 2, false, false, 0, 71, 6},
    {12003, 0, false, false, 0, 72, 7},  {14010, 0, false, true, 0, 82, 7},
    {14000, 0, false, true, 1, 91, 7},   {12000, 0, false, false, 1, 72, 7},
    {11000, 0, false, true, 0, 81, 6},   {13000, 0, false, true, 1, 90, 6},
    {11003, 0, false, false, 1, 71, 6},  {15000, 0, false, false, 0, 0, 0},
    {20600, 0, false, false, 0, 0, 0},
};

}  // namespace

TEST(DpClass, EveryRowOfBothTables) {
  for (const ClassRow& r : kRows) {
    int32_t cls = -1, group = -1;
    const int32_t got =
        dp_elclass(r.type, r.sub, r.view_owner, r.filtered, r.sym_content, cls, group);
    SCOPED_TRACE(::testing::Message() << r.type << "/" << r.sub << " view " << r.view_owner
                                      << " filter " << r.filtered << " sym " << r.sym_content);
    EXPECT_EQ(got, r.cls != 0 ? 1 : 0);
    EXPECT_EQ(cls, r.cls);
    EXPECT_EQ(group, r.group);
  }
}

TEST(DpClass, PropertiesAtTheirEdges) {
  struct P {
    int32_t prop, cls, yes;
  };
  const P rows[] = {{1, 19, 1},   {1, 20, 0},   {1, 79, 1},  {2, 16, 0},  {3, 39, 1},
                    {3, 80, 1},   {4, 29, 1},   {4, 83, 0},  {7, 16, 1},  {7, 24, 0},
                    {8, 21, 1},   {8, 16, 0},   {10, 73, 1}, {10, 6, 0},  {11, 124, 1},
                    {11, 125, 0}, {14, 105, 1}, {15, 27, 1}, {15, 24, 0}, {16, 86, 1},
                    {21, 82, 1},  {22, 26, 1},  {22, 30, 0}, {23, 1, 0},  {0, 1, 0}};
  for (const P& p : rows) EXPECT_EQ(dp_clsprop(p.prop, p.cls), p.yes) << p.prop << " " << p.cls;
}

class DpStrid : public DpTest {};

TEST_F(DpStrid, RoundTripsPerClassRange) {
  std::mt19937 rng(7);
  int32_t number = 0, hh = h;
  md_mdlno(1, hh, number);
  ASSERT_NE(number, 0);
  for (int k = 0; k < 200; ++k) {
    const int32_t view = static_cast<int32_t>(rng() & 0xFFFFu);
    char code[4];
    int32_t cls = 0, handle = 0, flag = -1, id = 0;
    // View-numbered classes 6-19: the view number comes back as the code.
    const int32_t c1 = 6 + static_cast<int32_t>(rng() % 14);
    dp_strid(c1, h, view, id);
    dp_attrtbl(id, cls, handle, code, flag);
    EXPECT_EQ(cls, c1);
    EXPECT_NE(md_same(handle, h), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(static_cast<uint8_t>(code[0]), view & 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(code[1]), (view >> 8) & 0xFF);
    EXPECT_EQ(std::memcmp(code + 2, "  ", 2), 0);
    // Classes 20 and above: the view number comes back as the flag.
    const int32_t c2 = 20 + static_cast<int32_t>(rng() % 80);
    dp_strid(c2, h, view, id);
    dp_attrtbl(id, cls, handle, code, flag);
    EXPECT_EQ(cls, c2);
    EXPECT_NE(md_same(handle, h), 0);
    EXPECT_EQ(flag, view);
    EXPECT_EQ(std::memcmp(code, "    ", 4), 0);
    // Class 125: the model handle directly, the view argument as the flag.
    dp_strid(125, h, view, id);
    dp_attrtbl(id, cls, handle, code, flag);
    EXPECT_EQ(cls, 125);
    EXPECT_EQ(handle, h & 0xFF);
    EXPECT_EQ(flag, view);
  }
}

TEST_F(DpStrid, WindowClassesKeepTheWindowAndTheScopeKey) {
  for (int32_t c = 1; c <= 5; ++c) {
    const int32_t key = static_cast<int32_t>(0x03000000u | 0x00012300u);
    int32_t id = 0, cls = 0, handle = 0, flag = 0;
    char code[4];
    dp_strid(c, 70, key, id);  // window 70: its low 6 bits are kept
    EXPECT_EQ(static_cast<uint32_t>(id) >> 24, static_cast<uint32_t>(c));
    EXPECT_EQ(id & 0xFF, 3);
    EXPECT_EQ(id & 0x3FF00, 0x12300 & 0x3FF00);
    dp_attrtbl(id, cls, handle, code, flag);
    EXPECT_EQ(cls, c);
    EXPECT_EQ(flag, 70 & 63);
  }
}

TEST_F(DpStrid, CounterClassesWrapAndStepOverLiveIds) {
  int32_t id = 0;
  dspstat.str_ctr[0] = 64999;
  dp_strid(100, h, 0, id);
  EXPECT_EQ(id & 0xFFFF, 65000);
  dp_strid(100, h, 0, id);
  EXPECT_EQ(id & 0xFFFF, 1);
  // Id 2 names a structure with contents, id 3 an empty one: 2 is stepped over.
  const int32_t live =
      static_cast<int32_t>((100u << 24) | ((static_cast<uint32_t>(h) & 0xFF) << 16) | 2u);
  popst(&live);
  const int32_t pk = 5;
  pspkid(&pk);
  pclst();
  dp_strid(100, h, 0, id);
  EXPECT_EQ(id & 0xFFFF, 3);
  int32_t cls = 0, handle = 0, flag = 0;
  char code[4];
  dp_attrtbl(id, cls, handle, code, flag);
  EXPECT_EQ(cls, 100);
  EXPECT_EQ(handle, h & 0xFF);
  EXPECT_EQ(flag, 3);
  // Each class counts on its own.
  dp_strid(101, h, 0, id);
  EXPECT_EQ(id & 0xFFFF, 1);
}

// Every id of a counter class live: no id (0), never a live one, and quickly; ids freed by
// emptying, deleting or a network deletion are given out again, in counter order.
TEST_F(DpStrid, AFullCounterClassGivesNoIdAndFreedIdsAreGivenAgain) {
  const uint32_t base = (104u << 24) | ((static_cast<uint32_t>(h) & 0xFF) << 16);
  auto fill = [](int32_t sid) {
    popst(&sid);
    const int32_t pk = 1;
    pspkid(&pk);
    pclst();
  };
  std::vector<int32_t> seen(65001, 0);
  for (int32_t k = 0; k < 65000; ++k) {
    int32_t id = 0;
    dp_strid(104, h, 0, id);
    ASSERT_EQ(static_cast<uint32_t>(id) & 0xFFFF0000u, base) << k;
    const int32_t low = id & 0xFFFF;
    ASSERT_TRUE(low >= 1 && low <= 65000) << k;
    ASSERT_EQ(seen[static_cast<size_t>(low)]++, 0) << "id " << low << " given twice";
    fill(id);
  }
  // Full: 0 each time, and the counter stays.
  const int32_t ctr = dspstat.str_ctr[4];
  for (int32_t k = 0; k < 1000; ++k) {
    int32_t id = -1;
    dp_strid(104, h, 0, id);
    ASSERT_EQ(id, 0);
  }
  EXPECT_EQ(dspstat.str_ctr[4], ctr);
  // Another model's ids of the class are its own.
  int32_t other = 0;
  dp_strid(104, h + 1, 0, other);
  EXPECT_NE(other, 0);
  // Freed: one emptied, one deleted, one in a network that goes with its root.
  const int32_t a = static_cast<int32_t>(base | 700u), b = static_cast<int32_t>(base | 9u),
                c = static_cast<int32_t>(base | 64000u), root = static_cast<int32_t>(base | 5u);
  pemst(&a);
  pdst(&b);
  popst(&root);
  pexst(&c);
  pclst();
  const int32_t keep = 1;
  pdsn(&root, &keep);  // root and c go
  std::vector<int32_t> again;
  for (int32_t k = 0; k < 5; ++k) {
    int32_t id = 0;
    dp_strid(104, h, 0, id);
    again.push_back(id & 0xFFFF);
    if (id != 0) fill(id);
  }
  // From the counter on, wrapping: the freed ids in the order the counter meets them.
  const std::vector<int32_t> freed = {5, 9, 700, 64000};
  std::vector<int32_t> want;
  for (int32_t k = 1; k <= 65000; ++k) {
    const int32_t low = (ctr + k - 1) % 65000 + 1;
    if (std::find(freed.begin(), freed.end(), low) != freed.end()) want.push_back(low);
  }
  want.push_back(0);
  EXPECT_EQ(again, want);
}

class DpList : public DpTest {
 protected:
  void SetUp() override {
    DpTest::SetUp();
    DPINIT();
  }
};

TEST_F(DpList, DuplicateGrowthAndRefusedMemory) {
  int32_t st = -1;
  dp_dladd(77, 1001, 2, st);
  EXPECT_EQ(st, 0);
  dp_dladd(77, 1001, 1, st);
  EXPECT_EQ(st, 3);
  for (int32_t k = 2; k <= 5; ++k) {
    dp_dladd(77, 1000 + k, 2, st);
    EXPECT_EQ(st, 0);
  }
  DP_LSTENT* e = dp_findent(77);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->npairs, 5);
  EXPECT_EQ(e->cap, 5);
  dp_dladd(77, 1006, 2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(e->cap, 10);
  EXPECT_EQ(e->npairs, 6);
  // The pointer to the pairs sits at byte 24 of the entry.
  void* at24 = nullptr;
  std::memcpy(&at24, reinterpret_cast<const char*>(e) + 24, sizeof at24);
  EXPECT_EQ(at24, static_cast<void*>(e->pairs));
  // A new key whose entry cannot be allocated: 4, nothing listed.
  arena_fail_after(0);
  dp_dladd(78, 2001, 2, st);
  arena_fail_after(-1);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(dp_findent(78), nullptr);
  EXPECT_EQ(e->npairs, 6);
}

TEST_F(DpList, DellstEmptiesKeysOfMoreThanFifteenPairs) {
  int32_t st = 0;
  for (int32_t k = 1; k <= 32; ++k) {
    const int32_t id = static_cast<int32_t>((25u << 24) | static_cast<uint32_t>(k));
    popst(&id);
    pspkid(&k);
    pclst();
    dp_dladd(91, id, 2, st);
    ASSERT_EQ(st, 0);
  }
  dp_dladd(92, 0x19000100, 2, st);
  const int32_t keys[1] = {91};
  dp_dellst(1, keys);
  EXPECT_EQ(dp_findent(91), nullptr);
  ASSERT_NE(dp_findent(92), nullptr);
  for (int32_t k = 1; k <= 32; ++k) {
    const int32_t id = static_cast<int32_t>((25u << 24) | static_cast<uint32_t>(k));
    int32_t s = -1;
    gi_pqstst(id, s);
    EXPECT_EQ(s, 0) << k;
  }
}

class DpErase : public DpTest {
 protected:
  const int32_t sid = 0x19010001;
  // A structure of segments: pick id p followed by n polylines each.
  void build(std::initializer_list<std::pair<int32_t, int32_t>> segs) {
    popst(&sid);
    const float x[2] = {0, 1}, y[2] = {0, 1};
    const int32_t two = 2;
    for (auto [p, n] : segs) {
      pspkid(&p);
      for (int32_t k = 0; k < n; ++k) ppl(&two, x, y);
    }
  }
  static std::vector<int32_t> pick_ids() {
    int32_t err = 0, ost = 0, id = 0;
    pqopst(&err, &ost, &id);
    std::vector<int32_t> r;
    for (int32_t k = 1;; ++k) {
      int32_t type = 0, il = 0, rl = 0, sl = 0;
      pqets(&id, &k, &err, &type, &il, &rl, &sl);
      if (err != 0) break;
      if (type == PHIGS_EL_PICK_ID) {
        int32_t ia[4] = {}, iil = 4, irl = 0, isl = 0, sl2 = 0, lstr = 0;
        float ra[1];
        char s[4];
        pqeco(&id, &k, &iil, &irl, &isl, &err, &il, ia, &rl, ra, &sl2, &lstr, s);
        r.push_back(ia[0]);
      } else {
        r.push_back(-type);
      }
    }
    return r;
  }
};

TEST_F(DpErase, CountedSegmentLosesExactlyItsCount) {
  ELEM_REF a = elem(2), b = elem(2);
  build({{a.off, 4}, {b.off, 1}});
  dp_setnelm(a, 3);  // pick id and two polylines
  int32_t n = 0;
  dp_getnelm(a, n);
  EXPECT_EQ(n, 3);
  const int32_t zero = 0;
  psep(&zero);
  int32_t drawn = 0;
  dp_dellbl(a, 2, drawn);
  EXPECT_EQ(drawn, 1);
  dp_getnelm(a, n);
  EXPECT_EQ(n, 0);
  const int32_t pl = -PHIGS_EL_POLYLINE;
  EXPECT_EQ(pick_ids(), (std::vector<int32_t>{pl, pl, b.off, pl}));
}

TEST_F(DpErase, UncountedSegmentUpToTheNextPickIdLabelOrEnd) {
  ELEM_REF a = elem(2), b = elem(3), c = elem(2);
  build({{a.off, 2}, {b.off, 1}});
  const int32_t lb = 1300;
  plb(&lb);
  const float x[2] = {0, 1}, y[2] = {0, 1};
  const int32_t two = 2;
  pspkid(&c.off);
  ppl(&two, x, y);
  ppl(&two, x, y);
  int32_t drawn = 0;
  const int32_t zero = 0;
  psep(&zero);
  dp_dellbl(a, 2, drawn);
  EXPECT_EQ(drawn, 1);
  const int32_t pl = -PHIGS_EL_POLYLINE;
  EXPECT_EQ(pick_ids(), (std::vector<int32_t>{b.off, pl, -PHIGS_EL_LABEL, c.off, pl, pl}));
  psep(&zero);
  dp_dellbl(b, 3, drawn);  // stops at the label
  EXPECT_EQ(pick_ids(), (std::vector<int32_t>{-PHIGS_EL_LABEL, c.off, pl, pl}));
  psep(&zero);
  dp_dellbl(c, 2, drawn);  // the last segment stops at the structure's end
  EXPECT_EQ(pick_ids(), (std::vector<int32_t>{-PHIGS_EL_LABEL}));
}

TEST_F(DpErase, PickIdBehindThePointerAndAbsentOne) {
  ELEM_REF a = elem(1), b = elem(2), gone = elem(2);
  build({{a.off, 1}, {b.off, 1}});  // the pointer is at the end, behind both
  int32_t drawn = 0;
  dp_dellbl(a, 1, drawn);  // type 1 uncounted: the pick id and the next element
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(phstat.lasterr, 0);
  const int32_t pl = -PHIGS_EL_POLYLINE;
  EXPECT_EQ(pick_ids(), (std::vector<int32_t>{b.off, pl}));
  drawn = 7;
  dp_dellbl(gone, 2, drawn);
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(phstat.lasterr, 0);
  EXPECT_EQ(pick_ids(), (std::vector<int32_t>{b.off, pl}));
}

TEST_F(DpErase, NoStructureOpenAndType2004) {
  ELEM_REF a = elem(2);
  int32_t drawn = 7;
  dp_dellbl(a, 2, drawn);
  EXPECT_EQ(drawn, 0);
  drawn = 7;
  dp_dellbl(a, 2004, drawn);
  EXPECT_EQ(drawn, 7);
}

// An element that was never drawn is not found, and no error of the graphics layer reaches
// its handler (the layer's own prints it) while it is looked for; the error mode comes back
// as it was. The same with no structure open.
TEST_F(DpErase, AnElementNeverDrawnIsNotFoundWithoutAnError) {
  pset_err_hand(perr_log, nullptr);  // the layer's own handler, as a program without ours
  ELEM_REF a = elem(2), gone = elem(2);
  int32_t drawn = 7;
  testing::internal::CaptureStdout();
  dp_dellbl(gone, 2, drawn);  // no structure open
  EXPECT_EQ(drawn, 0);
  build({{a.off, 1}});
  for (const int32_t type : {2, 1, 2001, 2002}) {
    drawn = 7;
    dp_dellbl(gone, type, drawn);
    EXPECT_EQ(drawn, 0) << type;
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(phstat.lasterr, 0);
  int32_t err = -1, mode = -1;
  pqerhm(&err, &mode);
  EXPECT_EQ(mode, 1);
  const int32_t pl = -PHIGS_EL_POLYLINE;
  EXPECT_EQ(pick_ids(), (std::vector<int32_t>{a.off, pl}));
  // The drawn one is still found.
  dp_dellbl(a, 2, drawn);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(pick_ids(), std::vector<int32_t>{});
}

// An erase makes no element structure for an element whose structure does not exist, and
// opens none.
TEST_F(DpErase, AnEraseMakesNoStructure) {
  ELEM_REF e = elem(2);
  int32_t cls = 0, group = 0;
  ASSERT_NE(dp_elclass(2, 0, true, false, 0, cls, group), 0);
  dp_opnelst(e, 1);
  EXPECT_EQ(dspstat.str_id, 0);
  int32_t err = 0, ost = -1, id = 0;
  pqopst(&err, &ost, &id);
  EXPECT_EQ(ost, 0) << "no structure open";
  int32_t vn = 0, st = 0, sid2 = 0;
  el_viewno(e, vn, st);
  dp_strid(cls, h, vn, sid2);
  int32_t sst = -1;
  gi_pqstst(sid2, sst);
  EXPECT_EQ(sst, 0) << "the structure was not made";
  // A draw makes it.
  dp_opnelst(e, 0);
  EXPECT_NE(dspstat.str_id, 0);
}

// With PHIGS closed (a model read or rebuilt without graphics) the display driver draws
// and erases nothing and the graphics layer reports nothing.
TEST_F(DpErase, NothingIsDrawnWithPhigsClosed) {
  ELEM_REF e = elem(2);
  phigs_reset();
  pset_err_hand(perr_log, nullptr);
  const int32_t on = 1;
  pserhm(&on);
  testing::internal::CaptureStdout();
  int32_t result = 7;
  dp_elem(5, 0, e, result);
  dp_elem(5, 1, e, result);
  dp_elem(1, 0, ELEM_REF{0, 0}, result);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(phigs_error_count(), 0);
  EXPECT_TRUE(dp_drwlog.empty());
}

TEST_F(DpErase, SymbolInstanceRemovesItsExecutedNetwork) {
  ELEM_REF s = elem(2001), after = elem(2);
  const int32_t inner = 0x1A000009;
  popst(&inner);
  const int32_t q = 1;
  pspkid(&q);
  pclst();
  popst(&sid);
  pspkid(&s.off);
  pexst(&inner);
  pspkid(&after.off);
  int32_t drawn = 0;
  const int32_t zero = 0;
  psep(&zero);
  dp_dellbl(s, 2001, drawn);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(pick_ids(), (std::vector<int32_t>{after.off}));
  int32_t st = -1;
  gi_pqstst(inner, st);
  EXPECT_EQ(st, 0);
}

// The segment shapes of the symbol subtypes: what each erase takes and what it leaves.
class DpSymErase : public DpErase {
 protected:
  const int32_t inner = 0x1A00000B;
  const int32_t pl = -PHIGS_EL_POLYLINE;
  void line() {
    const float x[2] = {0, 1}, y[2] = {0, 1};
    const int32_t two = 2;
    ppl(&two, x, y);
  }
  void inner_structure() {
    popst(&inner);
    const int32_t q = 1;
    pspkid(&q);
    pclst();
  }
  int32_t inner_state() const {
    int32_t st = -1;
    gi_pqstst(inner, st);
    return st;
  }
  void erase(const ELEM_REF& e) {
    int32_t drawn = 0;
    const int32_t zero = 0;
    psep(&zero);
    dp_dellbl(e, 2002, drawn);
    EXPECT_EQ(drawn, 1);
  }
};

TEST_F(DpSymErase, SubtypeThreeTakesThreeElements) {
  ELEM_REF s = elem(2002, 3), after = elem(2);
  popst(&sid);
  pspkid(&s.off);
  line();
  line();
  line();
  pspkid(&after.off);
  erase(s);
  EXPECT_EQ(pick_ids(), (std::vector<int32_t>{pl, after.off}));
}

TEST_F(DpSymErase, SubtypeFourWithAPositiveFontTakesTwo) {
  ELEM_REF s = elem(2002, 4), after = elem(2);
  ASSERT_EQ(el_getnegfont(s), 0);
  popst(&sid);
  pspkid(&s.off);
  line();
  line();
  line();
  pspkid(&after.off);
  erase(s);
  EXPECT_EQ(pick_ids(), (std::vector<int32_t>{pl, pl, after.off}));
}

TEST_F(DpSymErase, AboveThirtyWithTheExecuteFirst) {
  ELEM_REF s = elem(2002, 31), after = elem(2);
  inner_structure();
  popst(&sid);
  pspkid(&s.off);
  pexst(&inner);
  line();
  pspkid(&after.off);
  erase(s);
  EXPECT_EQ(pick_ids(), (std::vector<int32_t>{pl, after.off}));
  EXPECT_EQ(inner_state(), 0);
}

TEST_F(DpSymErase, AboveThirtyWithTheExecuteLaterTakesFive) {
  struct C {
    bool colour;  // a line colour element first: the execute sits one further on
  };
  for (const C& c : {C{false}, C{true}}) {
    phigs_reset();
    int32_t len = 0, mem = 0;
    copph(&len, "", &mem);
    ELEM_REF s = elem(2002, 40), after = elem(2);
    inner_structure();
    popst(&sid);
    pspkid(&s.off);
    if (c.colour) {
      const int32_t ci = 3;
      psplci(&ci);
    } else {
      line();
    }
    line();
    if (c.colour) line();
    pexst(&inner);
    line();  // still inside the five when the execute comes third
    line();
    pspkid(&after.off);
    ASSERT_NE(inner_state(), 0);
    erase(s);
    const std::vector<int32_t> left =
        c.colour ? std::vector<int32_t>{pl, pl, after.off} : std::vector<int32_t>{pl, after.off};
    EXPECT_EQ(pick_ids(), left) << c.colour;
    EXPECT_EQ(inner_state(), 0) << c.colour;
  }
}
