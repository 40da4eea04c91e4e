// Area-fill records: new fills of both modes, the packed fill info, loops appended, inserted
// and replaced against a shadow list, damaged loop headers, the hatch update and the second
// names of the callers that read fills.
#include "regen/afrec.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <random>
#include <vector>

#include "base/arena.h"
#include "model/complist.h"
#include "model/propblk.h"
#include "modelfile/copy/mfmirror.h"
#include "modelfile/copy/mfxform.h"
#include "regen/af_fixture.h"
#include "support/model_checker.h"

namespace {

// Builds area fills and checks how their loops are stored, read, changed and hatched. A fill is a
// 3025 element that refers to a 2010 fill element, which holds the packed info and the loops one
// behind the other, a header slot with flag and length before the values of a loop. The helpers
// read info and loops back through the interface under test, while words() and check() look at the
// stored contents and the model as a whole. A refused loop change must leave those words as they
// were. The hatch part is built by af_updgeom, after loops and info are in place.
class AfRec : public AfModel {
 protected:
  void TearDown() override {
    arena_fail_after(-1);
    // Cancels the timer of the damaged header test; left running, its signal would end the process
    // in the middle of a later test.
    alarm(0);
  }
  // Fetches the info words with el_fillgeom and unpacks them with af_info. pv may be null when the
  // six values are not wanted.
  static AF_INFO readinfo(const ELEM_REF& e, double* pv = nullptr) {
    int32_t rec[8] = {};
    double v[6] = {};
    int32_t st = -1;
    el_fillgeom(e, rec, v, st);
    EXPECT_EQ(st, 0);
    if (pv != nullptr)
      for (int k = 0; k < 6; ++k) pv[k] = v[k];
    return af_info(rec);
  }
  // Works in two calls: the first, with room for 0 values and no buffer, returns just the count,
  // the second copies into a vector of that size. There n is both the limit and the result.
  static std::vector<double> loop(const ELEM_REF& e, int32_t k, int32_t* flag = nullptr) {
    int32_t n = 0, f = 0, st = -1;
    af_getloop(0, e, k, 0, nullptr, n, f, st);
    EXPECT_EQ(st, 0) << "loop " << k;
    std::vector<double> v(static_cast<std::size_t>(n));
    af_getloop(0, e, k, n, v.data(), n, f, st);
    if (flag != nullptr) *flag = f;
    return v;
  }
  // The number of member references of an area fill.
  static int32_t members(const ELEM_REF& af) {
    // The slots are read one by one because some may hold an empty reference; only those with an
    // offset count as members.
    int32_t n = 0;
    for (int32_t i = 0; i < el_datlen(af); ++i) {
      ELEM_REF r{0, 0};
      el_getrefs(af, 1, i, &r);
      if (r.off != 0) ++n;
    }
    return n;
  }
};

TEST_F(AfRec, NewFillsOfBothModesHaveNoLoopsAndTheGivenValues) {
  const double pv[6] = {7.5, 1, 2, 0.5, 3, 0.75};
  // The last two fields, loops and slots, are set to 99 to show that a new fill does not take them
  // over: both must read back as 0.
  AF_INFO in{11, 12, 3, 1, 4, 6, 99, 99};
  for (int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    ELEM_REF f{0, 0};
    int32_t st = -1;
    af_newfill(mode, 1, in, pv, f, st);
    ASSERT_EQ(st, 0);
    // Mode 0 makes the 3025 with its fill element as a single member, mode 1 the bare 2010 without
    // an owner.
    ASSERT_EQ(el_gettype(f), mode == 0 ? 3025 : 2010);
    EXPECT_EQ(el_getsubtype(f), 1);
    double got[6];
    const AF_INFO r = readinfo(f, got);
    EXPECT_EQ(r.loops, 0);
    EXPECT_EQ(r.slots, 0);
    EXPECT_EQ(r.fill0, 11);
    EXPECT_EQ(r.fill1, 12);
    EXPECT_EQ(r.pattern, 4);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], pv[k]);
    if (mode == 0) {
      EXPECT_EQ(members(f), 1);
      EXPECT_EQ(fill_element(f).off != 0, true);
      EXPECT_EQ(el_getsubtype(fill_element(f)), 1);
    }
  }
  // Starts as a non-empty reference, so the check after the refused mode shows that the output is
  // cleared and not merely left alone.
  ELEM_REF f{1, 1};
  int32_t st = 0;
  af_newfill(2, 0, in, pv, f, st);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(f.off, 0);
  EXPECT_EQ(check(), "");
}

TEST_F(AfRec, PackedFieldsAreSixteenBitsSignedAndTheEdgeFlagEight) {
  struct Case {
    int32_t colour, edge, pattern, field;
    int32_t colour_back, edge_back, pattern_back, field_back;
  };
  // Values outside the field do not survive the round trip. As signed 16 bits 40000 comes back as
  // 40000 - 65536 = -25536 and 65535 as -1; the edge flag keeps its low eight bits, so 0x1FF
  // becomes 0xFF.
  const Case cases[] = {
      {-5, 1, 3, -1, -5, 1, 3, -1},
      {40000, 0x1FF, 40000, 40000, -25536, 0xFF, -25536, -25536},
      {0, 0, 0, 0, 0, 0, 0, 0},
      {32767, 255, -32768, 65535, 32767, 255, -32768, -1},
  };
  const double pv[6] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    AF_INFO in{1, 2, c.colour, c.edge, c.pattern, c.field, 0, 0};
    ELEM_REF af{0, 0};
    int32_t st = -1;
    af_newfill(0, 0, in, pv, af, st);
    ASSERT_EQ(st, 0);
    AF_INFO r = readinfo(af);
    EXPECT_EQ(r.colour, c.colour_back);
    EXPECT_EQ(r.edge, c.edge_back);
    EXPECT_EQ(r.pattern, c.pattern_back);
    EXPECT_EQ(r.field, c.field_back);
    // af_setinfo writes the same packing and keeps the loop count whatever word 7 says.
    const double pts[6] = {0, 0, 1, 0, 1, 1};
    af_putloop(0, af, 0, 6, pts, 0, st);
    af_putloop(0, af, 0, 6, pts, 1, st);
    // A count that does not fit the two loops just stored. If it were taken over, a later walk
    // would look for loops that are not there.
    in.loops = 200;
    af_setinfo(af, in, pv, st);
    EXPECT_EQ(st, 0);
    r = readinfo(af);
    EXPECT_EQ(r.loops, 2);
    // Two loops of 6 values with a header slot each: 2 * 7 = 14.
    EXPECT_EQ(r.slots, 14);
    EXPECT_EQ(r.colour, c.colour_back);
    EXPECT_EQ(r.edge, c.edge_back);
  }
  // Another type.
  ELEM_REF l = line(0, 0, 1, 1);
  int32_t st = 0;
  af_setinfo(l, AF_INFO{}, pv, st);
  EXPECT_EQ(st, 1);
}

TEST_F(AfRec, InsertBeforeLoopTwoAndReplaceShrinksAndGrows) {
  ELEM_REF af = fill({{0, {{0, 0}, {1, 0}, {1, 1}}}, {1, {{2, 2}, {3, 2}}}, {0, {{5, 5}}}}, 0);
  const std::vector<double> ins = {9, 9, 8, 8};
  int32_t st = -1;
  // The new loop takes number 2 and the old loops 2 and 3 become 3 and 4, so a loop number held
  // across an insert no longer names the same loop.
  af_putloop(1, af, 2, 4, ins.data(), -3, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(readinfo(af).loops, 4);
  int32_t f = 0;
  EXPECT_EQ(loop(af, 1, &f), (std::vector<double>{0, 0, 1, 0, 1, 1}));
  EXPECT_EQ(f, 0);
  EXPECT_EQ(loop(af, 2, &f), ins);
  EXPECT_EQ(f, -3);
  EXPECT_EQ(loop(af, 3, &f), (std::vector<double>{2, 2, 3, 2}));
  EXPECT_EQ(f, 1);
  EXPECT_EQ(loop(af, 4), (std::vector<double>{5, 5}));
  // Replacing 8 values by 4 shrinks by 4 slots, by 12 grows by 4; the count stays.
  const std::vector<double> eight = {1, 2, 3, 4, 5, 6, 7, 8};
  // With its header the loop takes 9 slots for 8 values, 5 for 4 and 13 for 12, hence 4 less and 4
  // more than the count saved below. Loop 4 lies behind it and has to move each time, which is why
  // it is read again at the end.
  af_putloop(2, af, 3, 8, eight.data(), 5, st);
  ASSERT_EQ(st, 0);
  const int32_t slots = readinfo(af).slots;
  const std::vector<double> four = {4, 3, 2, 1}, twelve(12, 0.5);
  af_putloop(2, af, 3, 4, four.data(), 5, st);
  EXPECT_EQ(readinfo(af).slots, slots - 4);
  EXPECT_EQ(loop(af, 3), four);
  af_putloop(2, af, 3, 12, twelve.data(), 6, st);
  EXPECT_EQ(readinfo(af).slots, slots + 4);
  EXPECT_EQ(loop(af, 3, &f), twelve);
  EXPECT_EQ(f, 6);
  EXPECT_EQ(readinfo(af).loops, 4);
  EXPECT_EQ(loop(af, 4), (std::vector<double>{5, 5}));
  // nmax below the count: nmax values copied, the full count returned.
  double two[3] = {-1, -1, -1};
  int32_t n = 0;
  af_getloop(0, af, 3, 2, two, n, f, st);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(two[1], 0.5);
  // The element behind the two allowed values keeps its -1, although the returned count is 12.
  EXPECT_EQ(two[2], -1);
  // One variable as nmax and n, and as k and pos.
  std::vector<double> all(12, -1.0);
  int32_t both = 12;
  af_getloop(0, af, 3, both, all.data(), both, f, st);
  EXPECT_EQ(both, 12);
  EXPECT_EQ(all, twelve);
  int32_t kp = 2;
  // The first header sits at 10 and loop 1 takes 7 slots, so loop 2 starts at 17; its 4 values and
  // header lead on to 22. Input and output are the same variable here, so the input must be used
  // up before the result is written.
  af_findloop(fill_element(af), kp, kp, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(kp, 17);
  af_nextloop(fill_element(af), kp, kp, st);
  EXPECT_EQ(kp, 22);
  // Missing loops and other modes change nothing.
  const std::vector<int32_t> before = words(fill_element(af));
  // Inserting needs an existing loop to go before: number 5 with four loops is refused and not
  // treated as an append.
  af_putloop(1, af, 5, 4, four.data(), 0, st);
  EXPECT_EQ(st, 2);
  af_putloop(2, af, 0, 4, four.data(), 0, st);
  EXPECT_EQ(st, 2);
  af_putloop(3, af, 1, 4, four.data(), 0, st);
  EXPECT_EQ(st, 4);
  af_getloop(0, af, 5, 0, nullptr, n, f, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(words(fill_element(af)), before);
  EXPECT_EQ(check(), "");
}

// Random appends, inserts and replacements of 1 to 5000 values with random flags, against a
// list kept beside; read back by number, by position and by stepping from header to header.
TEST_F(AfRec, LoopsMatchAShadowList) {
  std::mt19937 rng(75);
  struct Shadow {
    int32_t flag;
    std::vector<double> v;
  };
  std::vector<Shadow> sh;
  ELEM_REF af = fill({}, 0);
  const ELEM_REF fe = fill_element(af);
  auto some = [&](int32_t n) {
    std::vector<double> v(static_cast<std::size_t>(n));
    std::uniform_real_distribution<double> d(-1e3, 1e3);
    for (double& x : v) x = d(rng);
    return v;
  };
  for (int step = 0; step < 400; ++step) {
    // With no loop stored only an append is possible, as the other two modes need a loop to refer
    // to.
    const int op = sh.empty() ? 0 : static_cast<int>(rng() % 3);
    const int32_t n = rng() % 10 == 0 ? 1 + static_cast<int32_t>(rng() % 5000)
                                      : 1 + static_cast<int32_t>(rng() % 40);
    // Covers the whole signed 16-bit range, -32768 to 32767, so that a flag spilling into the
    // length or losing its sign would show.
    const int32_t flag = static_cast<int32_t>(rng() % 65536) - 32768;
    const std::vector<double> v = some(n);
    const int32_t k = sh.empty() ? 0 : 1 + static_cast<int32_t>(rng() % sh.size());
    int32_t st = -1;
    // Appends go through the 3025 and the other modes through the fill element, so both ways in
    // are used. An append is handed a loop number too, and must still put its loop at the end.
    af_putloop(op, op == 0 ? af : fe, k, n, v.data(), flag, st);
    // 255 loops are the limit. A further append or insert is refused and the shadow stays as it
    // is, while replacements go on.
    if (op != 2 && sh.size() == 255) {
      EXPECT_EQ(st, 3);
      continue;
    }
    ASSERT_EQ(st, 0) << "step " << step;
    if (op == 0) sh.push_back({flag, v});
    if (op == 1) sh.insert(sh.begin() + (k - 1), Shadow{flag, v});
    if (op == 2) sh[static_cast<std::size_t>(k - 1)] = {flag, v};
    if (step % 20 != 0) continue;
    const AF_INFO r = readinfo(af);
    int32_t slots = 0;
    for (const Shadow& s : sh) slots += static_cast<int32_t>(s.v.size()) + 1;
    ASSERT_EQ(r.loops, static_cast<int32_t>(sh.size()));
    ASSERT_EQ(r.slots, slots);
    int32_t pos = 0, st2 = 0;
    af_findloop(fe, 1, pos, st2);
    // Two ways to a loop are compared: pos moves on from header to header, while af_findloop
    // counts from the start for a number. They must meet at the same slot, and the step from the
    // last loop reports 2.
    for (std::size_t j = 0; j < sh.size(); ++j) {
      int32_t f = 0;
      ASSERT_EQ(loop(af, static_cast<int32_t>(j + 1), &f), sh[j].v);
      EXPECT_EQ(f, sh[j].flag);
      int32_t at = 0;
      af_findloop(fe, static_cast<int32_t>(j + 1), at, st2);
      ASSERT_EQ(at, pos);
      int32_t n2 = 0;
      std::vector<double> w(sh[j].v.size());
      af_getloop(1, fe, pos, static_cast<int32_t>(w.size()), w.data(), n2, f, st2);
      EXPECT_EQ(w, sh[j].v);
      af_nextloop(fe, pos, pos, st2);
      EXPECT_EQ(st2, j + 1 == sh.size() ? 2 : 0);
    }
    EXPECT_EQ(check(), "");
  }
}

// Damaged headers, each read and written under an alarm: a clear status, nothing written.
TEST_F(AfRec, DamagedLoopHeadersGiveAStatusAndChangeNothing) {
  // A length of 0 would keep a walk on the same header and a negative one would lead it back, so a
  // missing check could run without end. After 20 seconds the signal stops the process instead.
  alarm(20);
  struct Case {
    const char* what;
    // The low half is the length and the high half the flag: 0xFFFF is length -1 with flag 0,
    // 0x7FFF0000 is length 0 with flag 32767, and 400 reaches far beyond the two short loops.
    int32_t header;  // stored in loop 2's header slot
  };
  const Case cases[] = {
      {"length 0", 0}, {"length -1", 0xFFFF}, {"past the end", 400}, {"flag only", 0x7FFF0000}};
  const double four[4] = {1, 2, 3, 4};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ELEM_REF af = fill({{0, {{0, 0}, {1, 0}, {1, 1}}}, {0, {{2, 2}, {3, 3}}}}, 1);
    const ELEM_REF fe = fill_element(af);
    // Slot 17 is the header of loop 2: the first header is at 10, and loop 1 has 6 values behind
    // it.
    el_putints(fe, 1, 17, &c.header);
    const std::vector<int32_t> before = words(fe);
    int32_t pos = -1, st = -1, n = -1, f = -1;
    af_findloop(fe, 2, pos, st);
    EXPECT_EQ(st, 2);
    af_findloop(fe, 3, pos, st);
    EXPECT_EQ(st, 2);
    // Claims room for 4 values but passes no buffer, so the header has to be rejected before any
    // value is copied.
    af_getloop(0, af, 2, 4, nullptr, n, f, st);
    EXPECT_EQ(st, 2);
    af_getloop(1, af, 17, 0, nullptr, n, f, st);
    EXPECT_EQ(st, 2);
    af_nextloop(fe, 17, pos, st);
    EXPECT_EQ(st, 2);
    EXPECT_EQ(pos, 0);
    for (int32_t mode : {1, 2}) {
      af_putloop(mode, af, 2, 4, four, 0, st);
      EXPECT_EQ(st, 2) << "mode " << mode;
    }
    af_updgeom(af, st);
    EXPECT_EQ(st, 2);
    // One broken loop stops the whole update: no hatch is made from loop 1 alone.
    EXPECT_EQ(hatch_part(af).off, 0);
    EXPECT_EQ(words(fe), before);
    // Loop 1 before the damage still reads.
    af_getloop(0, af, 1, 0, nullptr, n, f, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(n, 6);
    // An append reads no stored header: it goes after the last value, and the chain stays
    // reported broken.
    af_putloop(0, af, 0, 4, four, 0, st);
    EXPECT_EQ(st, 0);
    af_findloop(fe, 3, pos, st);
    EXPECT_EQ(st, 2);
  }
  // A 256th loop and a loop of more than 32767 slots are refused.
  ELEM_REF af = fill({}, 0);
  const double pt[2] = {1, 1};
  int32_t st = 0;
  // Fills up to the limit with one-point loops, so that the refusals below come from the number of
  // loops and not from their size.
  for (int k = 0; k < 255; ++k) {
    af_putloop(0, af, 0, 2, pt, k % 2, st);
    ASSERT_EQ(st, 0);
  }
  EXPECT_EQ(readinfo(af).loops, 255);
  std::vector<int32_t> before = words(fill_element(af));
  af_putloop(0, af, 0, 2, pt, 0, st);
  EXPECT_EQ(st, 3);
  af_putloop(1, af, 1, 2, pt, 0, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(words(fill_element(af)), before);
  af_putloop(2, af, 255, 2, pt, 7, st);
  EXPECT_EQ(st, 0) << "a replacement does not add a loop";
  ELEM_REF big = fill({}, 0);
  // 32767 values and the header would make 32768 slots, one more than a signed 16-bit length can
  // hold; 32766 values just fit.
  const std::vector<double> v(32767, 0.25);
  before = words(fill_element(big));
  af_putloop(0, big, 0, 32767, v.data(), 0, st);
  EXPECT_EQ(st, 3);
  af_putloop(0, big, 0, -1, v.data(), 0, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(words(fill_element(big)), before);
  af_putloop(0, big, 0, 32766, v.data(), 0, st);
  EXPECT_EQ(st, 0) << "32767 slots, the header included";
  int32_t n = 0, f = 0;
  af_getloop(0, big, 1, 0, nullptr, n, f, st);
  EXPECT_EQ(n, 32766);
  EXPECT_EQ(check(), "");
}

// Growth that cannot be had: every mode reports it and leaves the loops as they were.
TEST_F(AfRec, AFailedGrowthChangesNothing) {
  ELEM_REF af = fill({{0, {{0, 0}, {1, 0}, {1, 1}}}, {1, {{2, 2}, {3, 2}, {3, 3}}}}, 0);
  const ELEM_REF fe = fill_element(af);
  const std::vector<double> big(3000, 0.5);
  for (int32_t mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    // A data array without spare room: the growth must reserve more.
    PAKDAT(h, 0);
    // The room is read after packing, since packing changes it. The filler then takes nearly all
    // of it, so the 3000 values cannot fit and the growth must ask the arena, which refuses.
    const int32_t* rec = md_recptr(h);
    const int32_t room = rec[MR_DATAALLOC] - rec[MR_DATAEND] - 1;
    const ELEM_REF filler = room > 2 ? tm_newelem(h, 1, 0, room - 2) : ELEM_REF{0, 0};
    const std::vector<int32_t> before = words(fe);
    int32_t st = 0;
    arena_fail_after(0);
    af_putloop(mode, af, 2, 3000, big.data(), 0, st);
    arena_fail_after(-1);
    // Only a failure is asked for, not a particular status; the unchanged words and loop count are
    // the point.
    EXPECT_NE(st, 0);
    EXPECT_EQ(words(fe), before);
    EXPECT_EQ(readinfo(af).loops, 2);
    // Gives the space back so that the next mode sets up its own shortage from a comparable model.
    if (filler.off != 0) tm_freeelem(filler);
  }
  EXPECT_EQ(check(), "");
}

TEST_F(AfRec, WrongTypesGiveStatusOne) {
  const ELEM_REF l = line(0, 0, 1, 1);
  int32_t pos = 0, st = 0, n = 0, f = 0;
  af_findloop(l, 1, pos, st);
  EXPECT_EQ(st, 1);
  ELEM_REF af = fill({{0, {{0, 0}, {1, 0}, {1, 1}}}}, 0);
  af_findloop(af, 1, pos, st);
  EXPECT_EQ(st, 1) << "af_findloop takes the fill element only";
  af_getloop(0, l, 1, 0, nullptr, n, f, st);
  EXPECT_EQ(st, 1);
  af_putloop(0, l, 0, 0, nullptr, 0, st);
  EXPECT_EQ(st, 1);
  af_nextloop(l, pos, pos, st);
  EXPECT_EQ(st, 1);
  // The other way round from af_findloop: the update wants the 3025 that owns the hatch part and
  // refuses the fill element.
  af_updgeom(fill_element(af), st);
  EXPECT_EQ(st, 1);
}

TEST_F(AfRec, TheUpdateBuildsRemovesAndUnmarksTheHatchPart) {
  const AfPts sq = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  ELEM_REF af = fill({{0, sq}}, 1);
  int32_t st = -1;
  af_updgeom(af, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(hatch_part(af).off, 0);
  EXPECT_EQ(el_gettype(hatch_part(af)), 2011);
  EXPECT_EQ(records(af).size(), 1u);
  // Pattern 0: the part goes, status 0.
  AF_INFO in = readinfo(af);
  // Pattern 0 means no hatch, so the update has a part to remove and nothing to build, which
  // counts as a success.
  in.pattern = 0;
  const auto pv = place();
  af_setinfo(af, in, pv.data(), st);
  af_updgeom(af, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(hatch_part(af).off, 0);
  EXPECT_EQ(check(), "");
  // A 2012 part with its sub-record 300 becomes 2011 without it.
  in.pattern = 1;
  af_setinfo(af, in, pv.data(), st);
  af_updgeom(af, st);
  const ELEM_REF part = hatch_part(af);
  // Type and sub-record are set by hand to bring the part into the state that the update must
  // undo. The reference in part is used again afterwards, so the rebuild has to happen in the same
  // element.
  el_settype(2012, part);
  const int32_t mark = 1;
  el_putsub(part, 300, 0, 1, 1, &mark, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(tm_props(part).count({300, 0}), 1u);
  af_updgeom(af, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_gettype(part), 2011);
  EXPECT_EQ(tm_props(part).count({300, 0}), 0u);
  // A failed rebuild keeps the 2012 part as it is.
  el_settype(2012, part);
  el_putsub(part, 300, 0, 1, 1, &mark, st);
  // Taken after the type and the sub-record are back, so the comparison covers the marked state
  // and not the freshly built one.
  const std::vector<int32_t> before = words(part);
  // A pattern that cannot be built. The last good hatch has to stay, mark included, until a new
  // one is ready to take its place.
  in.pattern = 17;
  af_setinfo(af, in, pv.data(), st);
  af_updgeom(af, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(el_gettype(part), 2012);
  EXPECT_EQ(words(part), before);
  // No memory for the loop list: status 4, the part as it was.
  in.pattern = 1;
  af_setinfo(af, in, pv.data(), st);
  arena_fail_after(0);
  af_updgeom(af, st);
  arena_fail_after(-1);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(el_gettype(part), 2012);
  EXPECT_EQ(words(part), before);
  EXPECT_EQ(check(), "");
}

TEST_F(AfRec, TheBoundaryRebuildAdapterAppendsWithItsNestingLevel) {
  ELEM_REF af = fill({}, 0);
  const std::vector<double> outer = {0, 0, 10, 0, 10, 10, 0, 10}, hole = {2, 2, 8, 2, 8, 8, 2, 8},
                            island = {4, 4, 6, 4, 6, 6, 4, 6}, apart = {20, 0, 30, 0, 30, 10};
  int32_t st = -1;
  // The third argument counts values, not points, and the second must be the number of stored
  // loops plus one. The flag is not passed in: it comes from how many stored loops surround the
  // new one.
  af_updrecs(af, 1, 8, outer.data(), st);
  ASSERT_EQ(st, 0);
  af_updrecs(fill_element(af), 2, 8, hole.data(), st);
  af_updrecs(af, 3, 8, island.data(), st);
  af_updrecs(af, 4, 6, apart.data(), st);
  ASSERT_EQ(st, 0);
  // The hole lies in one loop and gets 1, the island lies in the outer loop and the hole and gets
  // 2, and the last loop lies beside them all and gets 0 again.
  const int32_t want[4] = {0, 1, 2, 0};
  for (int32_t k = 1; k <= 4; ++k) {
    int32_t f = -1;
    loop(af, k, &f);
    EXPECT_EQ(f, want[k - 1]) << "loop " << k;
  }
  // Four loops are stored, so only number 5 would be accepted; 6 would leave a gap.
  af_updrecs(af, 6, 8, outer.data(), st);
  EXPECT_EQ(st, 1) << "not the next loop";
  af_updrecs(af, 5, 7, outer.data(), st);
  EXPECT_EQ(st, 1) << "an odd count";
  // The second names read the same loops.
  int32_t pos = 0, pos2 = 0, n = 0, f = 0;
  af_bndstart(fill_element(af), 3, pos, st);
  af_setbound(fill_element(af), 3, pos2, st);
  EXPECT_EQ(pos, pos2);
  af_setfill(0, af, 3, 0, nullptr, n, f, st);
  EXPECT_EQ(n, 8);
  EXPECT_EQ(f, 2);
}

// A mirrored and a transformed hatched fill: every loop point mapped (loop counts from the
// packed word, points from the headers' lengths) and the hatch rebuilt on the new place.
TEST_F(AfRec, MirroredAndTransformedHatchedFillsMapEveryLoop) {
  const AfPts sq = {{0.01, 0.01}, {1.01, 0.01}, {1.01, 1.01}, {0.01, 1.01}};
  const AfPts hole = {{0.3, 0.3}, {0.6, 0.3}, {0.6, 0.6}};
  for (const bool mirror : {false, true}) {
    SCOPED_TRACE(mirror ? "mirror" : "transform");
    ELEM_REF af = fill({{0, sq}, {1, hole}}, 1);
    // Fill word 0 holds something else than a loop count.
    AF_INFO in = readinfo(af);
    // A mapping that took this word for the number of loops would now map none of them, and the
    // point checks below would fail.
    in.fill0 = 0;
    const auto pv = place();
    int32_t st = 0;
    af_setinfo(af, in, pv.data(), st);
    af_updgeom(af, st);
    ASSERT_EQ(st, 0);
    ELEM_REF r{0, 0};
    if (mirror) {
      double xaxis[7] = {0, 0, 1, 0, 1, 0, 0};
      // The checks below read the points from af and not from r, so the mirroring has to change
      // the fill itself, as the transformation does.
      mf_mirref(0, xaxis, af, r, st);
    } else {
      // The first four values are the identity and the last two the shift, so the corner (0.01,
      // 0.01) moves to (5.01, 7.01).
      const double m[6] = {1, 0, 0, 1, 5, 7}, par[4] = {1, 0, 0, 0};
      mf_openel3(1000, par, m, af, 3025, 1, st);
    }
    EXPECT_EQ(st, 0);
    auto map = [&](std::pair<double, double> p) {
      return mirror ? std::pair<double, double>{p.first, -p.second}
                    : std::pair<double, double>{p.first + 5, p.second + 7};
    };
    for (int32_t k = 1; k <= 2; ++k) {
      const AfPts& src = k == 1 ? sq : hole;
      const std::vector<double> got = loop(af, k);
      ASSERT_EQ(got.size(), 2 * src.size());
      for (std::size_t i = 0; i < src.size(); ++i) {
        // Mirroring reverses the point order, so the loop keeps its sense.
        const auto want = map(src[mirror ? src.size() - 1 - i : i]);
        EXPECT_NEAR(got[2 * i], want.first, 1e-12) << "loop " << k << " point " << i;
        EXPECT_NEAR(got[2 * i + 1], want.second, 1e-12) << "loop " << k << " point " << i;
      }
    }
    // The rebuilt hatch lies on the mapped square: its lines' along extent is the square's.
    const std::vector<HatchRec> recs = records(af);
    ASSERT_EQ(recs.size(), 1u);
    ASSERT_FALSE(recs[0].seg.empty());
    const double ylo = mirror ? -1.01 : 7.01, yhi = mirror ? -0.01 : 8.01;
    const double xlo = mirror ? 0.01 : 5.01, xhi = mirror ? 1.01 : 6.01;
    // (u, v) is the direction across the hatch lines and (v, -u) the one along them. With u = 1
    // and v = 0, a line at 0.5 across with an end at -0.2 along gives the point (0.5, 0.2).
    const double u = recs[0].u, v = recs[0].v;
    for (const auto& s : recs[0].seg) {
      for (const float b : {s[1], s[2]}) {
        // The point of across a and along b.
        const double x = s[0] * u + b * v, y = s[0] * v - b * u;
        // The segment ends are stored as float, so the limits get a slack of 1e-5. A hatch left at
        // the old place would miss them by far: its y is positive where the mirrored square has
        // only negative values.
        EXPECT_GT(x, xlo - 1e-5);
        EXPECT_LT(x, xhi + 1e-5);
        EXPECT_GT(y, ylo - 1e-5);
        EXPECT_LT(y, yhi + 1e-5);
      }
    }
    // Bounds alone would also hold for a hatch of one short line, so a minimum number of segments
    // is required as well.
    EXPECT_GE(recs[0].seg.size(), 8u);
    EXPECT_EQ(check(), "");
  }
}

}  // namespace
