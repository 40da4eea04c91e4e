// Hatch part display: solid and dashed groups as two-point polylines of polyline sets, the
// buffer limit, masking, and damaged groups.
#include "display/fills/dphatch.h"

#include <algorithm>
#include <vector>

#include "base/words.h"
#include "display/dpdrwlog.h"
#include "display/draw_fixture.h"
#include "model/elarray.h"

namespace {

int32_t hdr(int32_t count, int32_t kind) {
  return static_cast<int32_t>((static_cast<uint32_t>(kind) << 16) |
                              (static_cast<uint32_t>(count) & 0xFFFFu));
}
int32_t f(float v) {
  return word_fromflt(v);
}

struct Line3 {
  float c, s0, s1;
};

// Words of a solid group with normal (a, b).
std::vector<int32_t> solid(float a, float b, const std::vector<Line3>& lines) {
  std::vector<int32_t> w{hdr(3 + 3 * static_cast<int32_t>(lines.size()), 1), f(a), f(b)};
  for (const Line3& l : lines) w.insert(w.end(), {f(l.c), f(l.s0), f(l.s1)});
  return w;
}
// Words of a dashed group: (dash, gap) pairs, phase, scale, normal, lines.
std::vector<int32_t> dashed(const std::vector<std::pair<int, int>>& dg, int32_t m, float phase,
                            float scale, float a, float b, const std::vector<Line3>& lines) {
  const int32_t p = (m + 1) / 2;
  std::vector<int32_t> w{0, 0, m};
  for (int32_t k = 0; k < p; ++k) {
    const auto [d, g] = k < static_cast<int32_t>(dg.size()) ? dg[k] : std::pair<int, int>{0, 0};
    w.push_back(static_cast<int32_t>((static_cast<uint32_t>(d) << 16) |
                                     (static_cast<uint32_t>(g) & 0xFFFFu)));
  }
  w.insert(w.end(), {f(phase), f(scale), f(a), f(b)});
  for (const Line3& l : lines) w.insert(w.end(), {f(l.c), f(l.s0), f(l.s1)});
  w[0] = hdr(static_cast<int32_t>(w.size()), 2);
  return w;
}

class DpHatch : public DrawTest {
 protected:
  // A hatch part whose value words are the groups, one after another.
  ELEM_REF part(const std::vector<std::vector<int32_t>>& groups, int32_t extra = 0) {
    std::vector<int32_t> w;
    for (const auto& g : groups) w.insert(w.end(), g.begin(), g.end());
    ELEM_REF e = tm_newelem(h, 2011, 0, static_cast<int32_t>(w.size()) + extra);
    EXPECT_NE(e.off, 0);
    if (!w.empty()) el_putwords(e, static_cast<int32_t>(w.size()), 0, w.data());
    return e;
  }
  int32_t draw(const ELEM_REF& e, int32_t action = 0) {
    int32_t drawn = 0;
    dp_drw2011(e, data(e), drawn, action, 0);
    return drawn;
  }
  // The x extents of the polylines of every polyline set, per set.
  static std::vector<std::vector<std::pair<float, float>>> sets() {
    std::vector<std::vector<std::pair<float, float>>> r;
    for (const El& s : of(PHIGS_EL_X_POLYLINE_SET)) {
      std::vector<std::pair<float, float>> pl;
      for (size_t k = 0; k < s.i.size(); ++k) {
        const int32_t end = s.i[k];
        pl.emplace_back(s.x(end - 2), s.x(end - 1));
      }
      r.push_back(pl);
    }
    return r;
  }
  using Sets = std::vector<std::vector<std::pair<float, float>>>;
};

TEST_F(DpHatch, ThreeSolidLinesAreOnePolylineSet) {
  // Normal (0, 1): a line runs along x from s0 to s1 at y = c.
  EXPECT_EQ(draw(part({solid(0, 1, {{1, 0, 2}, {2, 1, 3}, {3, 4, 5}})})), 1);
  EXPECT_EQ(sets(), (Sets{{{0, 2}, {1, 3}, {4, 5}}}));
  const auto s = of(PHIGS_EL_X_POLYLINE_SET);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].i, (std::vector<int32_t>{2, 4, 6}));
  EXPECT_FLOAT_EQ(s[0].y(2), 2.0f);
  EXPECT_TRUE(dp_drwlog.size() == 1 && dp_drwlog[0].name == "dp_drw2011");
}

TEST_F(DpHatch, EqualEndsAreSkippedAndReversedOnesTurned) {
  draw(part({solid(0, 1, {{1, 3, 3}, {2, 5, 1}})}));
  EXPECT_EQ(sets(), (Sets{{{1, 5}}}));
}

TEST_F(DpHatch, DashedGroupStartsWithTheDashCentredOnThePhase) {
  draw(part({dashed({{2, 1}}, 2, 0.0f, 1.0f, 0, 1, {{0, 0, 10}})}));
  EXPECT_EQ(sets(), (Sets{{{0, 1}, {2, 4}, {5, 7}, {8, 10}}}));
  clear();
  // Scale 2 doubles dash and gap; a phase of a whole period changes nothing; a reversed line
  // is walked from its lower end.
  draw(part({dashed({{2, 1}}, 2, 6.0f, 2.0f, 0, 1, {{0, 10, 0}})}));
  EXPECT_EQ(sets(), (Sets{{{0, 2}, {4, 8}}}));
}

TEST_F(DpHatch, TwoDashValuesWrapAndAnOddCountReadsItsLastGap) {
  // m = 4: dash 1 gap 1, dash 3 gap 2 (period 7); phase 0.5 centres the first dash on 0.5.
  draw(part({dashed({{1, 1}, {3, 2}}, 4, 0.5f, 1.0f, 0, 1, {{0, 0, 15}})}));
  EXPECT_EQ(sets(), (Sets{{{0, 1}, {2, 5}, {7, 8}, {9, 12}, {14, 15}}}));
  clear();
  // m = 3: the second word's low half is the gap after the second dash.
  draw(part({dashed({{1, 1}, {3, 2}}, 3, 0.5f, 1.0f, 0, 1, {{0, 0, 8}})}));
  EXPECT_EQ(sets(), (Sets{{{0, 1}, {2, 5}, {7, 8}}}));
}

TEST_F(DpHatch, APeriodThatIsNotPositiveDrawsTheLinesSolid) {
  draw(part({dashed({{0, 0}}, 2, 0.0f, 1.0f, 0, 1, {{0, 0, 10}})}));
  EXPECT_EQ(sets(), (Sets{{{0, 10}}}));
  clear();
  draw(part({dashed({{2, -3}}, 2, 0.0f, 1.0f, 0, 1, {{0, 0, 10}})}));
  EXPECT_EQ(sets(), (Sets{{{0, 10}}}));
  clear();
  draw(part({dashed({{2, 1}}, 2, 0.0f, 0.0f, 0, 1, {{0, 0, 10}})}));
  EXPECT_EQ(sets(), (Sets{{{0, 10}}}));
  clear();
  // More than 10^5 periods along one line: solid as well (the walk stays bounded).
  draw(part({dashed({{1, 1}}, 2, 0.0f, 1e-4f, 0, 1, {{0, 0, 100}})}));
  EXPECT_EQ(sets(), (Sets{{{0, 100}}}));
  clear();
  // A phase far from the line gives the same dashes as the phase one period away.
  draw(part({dashed({{2, 1}}, 2, 3.0e4f, 1.0f, 0, 1, {{0, 0, 10}})}));
  EXPECT_EQ(sets(), (Sets{{{0, 1}, {2, 4}, {5, 7}, {8, 10}}}));
  clear();
  // A line far out whose period lies below the resolution of its parameters: adding a dash
  // does not move the walk, so it is not walked (this one has no length: nothing drawn).
  draw(part({dashed({{1, 1}}, 2, 0.0f, 1e-4f, 0, 1, {{0, 1e20f, 1e20f}})}));
  EXPECT_TRUE(sets().empty());
}

TEST_F(DpHatch, ManyLinesAreSplitAtTheBufferLimit) {
  std::vector<Line3> lines(1251, Line3{0, 0, 1});
  draw(part({solid(0, 1, lines)}));
  const auto s = of(PHIGS_EL_X_POLYLINE_SET);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].i.size(), 1250u);
  EXPECT_EQ(s[1].i.size(), 1u);
}

TEST_F(DpHatch, SkippedLinesFreeBufferRoomAcrossGroups) {
  // Two groups; every third line of the first has equal ends. The drawn lines keep their
  // order and fill each polyline set to the limit, whatever run of the buffer they fall in.
  std::vector<Line3> first, second;
  Sets want{{}};
  auto add = [&](std::vector<Line3>& g, float c, float s0, float s1) {
    g.push_back({c, s0, s1});
    if (s0 == s1) return;
    if (want.back().size() == 1250) want.emplace_back();
    want.back().emplace_back(std::min(s0, s1), std::max(s0, s1));
  };
  for (int k = 0; k < 2000; ++k)
    add(first, static_cast<float>(k), static_cast<float>(k % 5), k % 3 == 0 ? k % 5 : -1.5f);
  for (int k = 0; k < 1000; ++k) add(second, static_cast<float>(k), 0.25f, 2.0f + k);
  draw(part({solid(0, 1, first), solid(0, 1, second)}));
  EXPECT_EQ(sets(), want);
  const auto s = of(PHIGS_EL_X_POLYLINE_SET);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_FLOAT_EQ(s[0].y(1), 1.0f) << "line 0 is left out, line 1 is the first drawn";
}

TEST_F(DpHatch, MaskedLinesGoOneByOneThroughTheMasking) {
  ELEM_REF p = part({solid(0, 1, {{1, 0, 2}, {2, 1, 3}, {3, 4, 5}})});
  ELEM_REF area = tm_newelem(h, 3025, 0, 0);
  tm_addcomp(area, p);
  dspstat.mask_on = 1;
  draw(p);
  // No fill masks the part: each line comes out whole as its own polyline.
  EXPECT_TRUE(of(PHIGS_EL_X_POLYLINE_SET).empty());
  EXPECT_EQ(segs(elems()).size(), 3u);
}

TEST_F(DpHatch, OnePickIdAndTheWidthScaleOnlyOnTheHardcopy) {
  ELEM_REF p = part({solid(0, 1, {{1, 0, 2}})});
  dspstat.str_class = 11;
  draw(p);
  std::vector<int32_t> types;
  for (const El& e : elems()) types.push_back(e.type);
  ASSERT_FALSE(types.empty());
  EXPECT_EQ(std::count(types.begin(), types.end(), PHIGS_EL_PICK_ID), 1);
  EXPECT_EQ(std::count(types.begin(), types.end(), PHIGS_EL_LINEWIDTH_SCALE), 0);
  clear();
  phstat.wkid = 2;
  draw(p);
  types.clear();
  for (const El& e : elems()) types.push_back(e.type);
  EXPECT_EQ(std::count(types.begin(), types.end(), PHIGS_EL_LINEWIDTH_SCALE), 1);
  phstat.wkid = 1;
}

TEST_F(DpHatch, OnlyTheDrawActionDraws) {
  ELEM_REF p = part({solid(0, 1, {{1, 0, 2}})});
  EXPECT_EQ(draw(p, 4), 0);
  EXPECT_EQ(draw(p, 1), 0);
  EXPECT_TRUE(elems().empty());
}

TEST_F(DpHatch, DamagedGroupsEndTheWalk) {
  const auto good = solid(0, 1, {{1, 0, 2}});
  // A header without a count.
  draw(part({good, {hdr(0, 1)}, good}));
  EXPECT_EQ(sets(), (Sets{{{0, 2}}}));
  clear();
  // A group running past the block.
  auto past = solid(0, 1, {{1, 0, 3}});
  past[0] = hdr(40, 1);
  draw(part({good, past}));
  EXPECT_EQ(sets(), (Sets{{{0, 2}}}));
  clear();
  // Thirteen dash values.
  draw(part({good, dashed({{1, 1}}, 13, 0, 1, 0, 1, {{0, 0, 10}})}));
  EXPECT_EQ(sets(), (Sets{{{0, 2}}}));
  clear();
  // A dashed group too short for its dash words.
  auto shortg = dashed({{1, 1}}, 12, 0, 1, 0, 1, {});
  shortg.resize(8);
  shortg[0] = hdr(8, 2);
  draw(part({good, shortg, good}));
  EXPECT_EQ(sets(), (Sets{{{0, 2}}}));
}

}  // namespace
