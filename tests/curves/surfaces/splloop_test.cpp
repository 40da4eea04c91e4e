// Reading a face's trimming loops: edges, curves, orientation signs, related words.
#include "curves/surfaces/splloop.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/create.h"
#include "model/elarray.h"
#include "support/elstore_fixture.h"

namespace {

class SplLoop : public ElStore {
 protected:
  ELEM_REF make(int32_t type, int32_t words = 0) {
    int32_t d[8] = {type, 0, 0, 0, 0, 0, 0, 0};
    int32_t idx = 0, st = 0;
    ELEM_REF e{0, 0};
    el_create(d, words, e, idx, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  void add(const ELEM_REF& cont, const ELEM_REF& m) {
    int32_t st = 0;
    el_addmember(cont, -1, m, st);
    ASSERT_EQ(st, 0);
  }
  // A loop of n edges: edge elements referring to their space curves, parameter-plane
  // curves; with signs, a related type-1 element holding bits (i % 3 == 0 set).
  struct Loop {
    ELEM_REF loop;
    std::vector<int32_t> pc, sc;
    std::vector<int16_t> sign;
  };
  Loop loop(int32_t n, bool withsigns) {
    Loop l;
    l.loop = make(15000);
    for (int32_t i = 1; i <= n; ++i) {
      const ELEM_REF s = line(), p = line(), e = make(15000);
      add(e, s);
      add(l.loop, e);
      add(l.loop, p);
      l.pc.push_back(p.off);
      l.sc.push_back(s.off);
      l.sign.push_back(static_cast<int16_t>(withsigns && i % 3 == 0 ? 1 : -1));
    }
    if (withsigns) {
      const int32_t nw = (n - 1) / 10 + 1;
      ELEM_REF o = make(1);
      append_to_list(l.loop, EH_BREF, o);  // o is related to the loop
      std::vector<int32_t> w(static_cast<std::size_t>(2 + nw), 0);
      for (int32_t i = 1; i <= n; ++i)
        if (i % 3 == 0) w[static_cast<std::size_t>(2 + (i - 1) / 10)] |= 1 << (3 * ((i - 1) % 10));
      // The other bits of each field are not read.
      w[2] |= 2 << 0;
      int32_t st = 0;
      el_setdata(o, static_cast<int32_t>(w.size()), w.data(), st);
      EXPECT_EQ(st, 0);
    }
    return l;
  }
};

TEST_F(SplLoop, EdgesCurvesAndSigns) {
  for (const int32_t n : {3, 25, 120}) {
    SCOPED_TRACE(n);
    Loop l = loop(n, true);
    std::vector<int32_t> pc(600, -1), sc(600, -1);
    std::vector<int16_t> sg(600, 7);
    int32_t count = -1, st = -1;
    spl_loopedges(2, l.loop, pc.data(), count, sc.data(), sg.data(), st);
    EXPECT_EQ(st, 0);
    ASSERT_EQ(count, n);
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_EQ(pc[static_cast<std::size_t>(i)], l.pc[static_cast<std::size_t>(i)]);
      EXPECT_EQ(sc[static_cast<std::size_t>(i)], l.sc[static_cast<std::size_t>(i)]);
      EXPECT_EQ(sg[static_cast<std::size_t>(i)], l.sign[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(pc[static_cast<std::size_t>(n)], -1);  // nothing past the edges
    // Mode 1: curves only; mode 11: no signs.
    std::vector<int32_t> pc1(600, -1), sc1(600, -1);
    std::vector<int16_t> sg1(600, 7);
    spl_trimloop(1, l.loop, pc1.data(), count, sc1.data(), sg1.data(), st);
    EXPECT_EQ(pc1[0], l.pc[0]);
    EXPECT_EQ(sc1[0], -1);
    EXPECT_EQ(sg1[0], 7);
    spl_loopedges(11, l.loop, pc1.data(), count, sc1.data(), sg1.data(), st);
    EXPECT_EQ(sc1[0], l.sc[0]);
    EXPECT_EQ(sg1[0], 7);
  }
  // No related type-1 element: every sign -1.
  Loop l = loop(4, false);
  std::vector<int32_t> pc(8), sc(8);
  std::vector<int16_t> sg(8, 7);
  int32_t count = 0, st = -1;
  spl_loopedges(0, l.loop, pc.data(), count, sc.data(), sg.data(), st);
  EXPECT_EQ(count, 4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(sg[static_cast<std::size_t>(i)], -1);
}

TEST_F(SplLoop, OddCountsStaleReferencesAndLimits) {
  Loop l = loop(2, false);
  // An odd last reference is ignored; an edge without references gives space curve 0.
  const ELEM_REF bare = make(15000), extra = line();
  add(l.loop, bare);
  add(l.loop, line());
  add(l.loop, extra);
  std::vector<int32_t> pc(8, -1), sc(8, -1);
  std::vector<int16_t> sg(8, 7);
  int32_t count = 0, st = -1;
  spl_loopedges(11, l.loop, pc.data(), count, sc.data(), sg.data(), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(sc[2], 0);
  EXPECT_EQ(pc[3], -1);
  // A stale reference: reported, never followed.
  int32_t* b = el_datablk(l.loop);
  b[2 + 0] = 999999;
  spl_loopedges(11, l.loop, pc.data(), count, sc.data(), sg.data(), st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(sc[0], 0);
  // A loop that names no element, and one beyond the limit.
  spl_loopedges(0, ELEM_REF{h, 888888}, pc.data(), count, sc.data(), sg.data(), st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(count, 0);
  Loop big = loop(1, false);
  for (int32_t i = 0; i < 2 * SPL_MAXLOOPEDGES; ++i) add(big.loop, line());
  std::vector<int32_t> guard(4, -1);
  spl_loopedges(1, big.loop, guard.data(), count, guard.data(), sg.data(), st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(guard[0], -1);
}

TEST_F(SplLoop, RelatedWords) {
  Loop l = loop(3, true);
  std::vector<int32_t> w(6, -1);
  int32_t count = -1;
  // More words than the related element holds: the rest 0, count says how many it has.
  spl_relints(1, l.loop, 6, 2, w.data(), count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(w[0], (1 << 6) | 2);
  for (int32_t q = 1; q < 6; ++q) EXPECT_EQ(w[static_cast<std::size_t>(q)], 0);
  // No element of that type.
  spl_relints(2, l.loop, 3, 0, w.data(), count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(w[0], 0);
  // The element's own values (type 0), as integers and as doubles.
  ELEM_REF v = line(3, 0, 4);  // four values 0.5, 1.5, 2.5, 3.5
  std::vector<double> d(6, -1.0);
  spl_elmvals(1, v, 6, 1, d.data(), count);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(d[3], 0.0);
}

}  // namespace
