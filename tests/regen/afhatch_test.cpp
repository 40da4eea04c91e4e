// Hatch lines: the unit square, holes, vertices on a line, lines along edges, regions, the
// statuses, random polygons against an even-odd clipper written here, and every stored
// pattern on a large square.
#include "regen/afhatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "regen/af_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Segments of the line {P : P . n = c} inside the even-odd region of the loops, as along
// intervals (along = x n.y - y n.x), by the plain crossing rule.
std::vector<std::pair<double, double>> clip(const std::vector<AfPts>& loops, double nu, double nv,
                                            double c) {
  std::vector<double> at;
  for (const AfPts& l : loops)
    for (std::size_t i = 0; i < l.size(); ++i) {
      const auto [x0, y0] = l[i];
      const auto [x1, y1] = l[(i + 1) % l.size()];
      const double a0 = x0 * nu + y0 * nv, a1 = x1 * nu + y1 * nv;
      if ((a0 > c) == (a1 > c)) continue;
      const double t = (c - a0) / (a1 - a0);
      const double x = x0 + t * (x1 - x0), y = y0 + t * (y1 - y0);
      at.push_back(x * nv - y * nu);
    }
  std::sort(at.begin(), at.end());
  std::vector<std::pair<double, double>> out;
  for (std::size_t i = 0; i + 1 < at.size(); i += 2) out.emplace_back(at[i], at[i + 1]);
  return out;
}

class AfHatch : public AfModel {
 protected:
  // Hatches and returns the status.
  static int32_t hatch(const ELEM_REF& af) {
    int32_t st = -1;
    af_updgeom(af, st);
    return st;
  }
  // The segments of the records of one definition index (0-based, in table order per
  // region), grouped by line: across -> along intervals.
  static std::map<long, std::vector<std::pair<double, double>>> lines(const HatchRec& r, double c0,
                                                                      double S) {
    std::map<long, std::vector<std::pair<double, double>>> m;
    for (const auto& s : r.seg) {
      const long j = std::lround((s[0] - c0) / S);
      EXPECT_NEAR(s[0], c0 + j * S, 2e-5) << "a line off its place";
      m[j].emplace_back(s[1], s[2]);
    }
    return m;
  }
};

TEST_F(AfHatch, TheUnitSquareGivesEighthInchLinesAcrossIt) {
  ELEM_REF af = fill({{0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}}}, 1);
  ASSERT_EQ(hatch(af), 0);
  const std::vector<HatchRec> r = records(af);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].kind, 1);
  EXPECT_FLOAT_EQ(r[0].u, 0.0f);
  EXPECT_FLOAT_EQ(r[0].v, 1.0f);
  // Lines y = 0, 0.125, ..., 1 (the edges along lines are kept for this sense), each one
  // triple from x = 0 to 1.
  ASSERT_EQ(r[0].seg.size(), 9u);
  for (std::size_t j = 0; j < 9; ++j) {
    EXPECT_NEAR(r[0].seg[j][0], 0.125 * static_cast<double>(j), 1e-7);
    EXPECT_NEAR(r[0].seg[j][1], 0.0, 1e-7);
    EXPECT_NEAR(r[0].seg[j][2], 1.0, 1e-7);
  }
  EXPECT_EQ(check(), "");
}

TEST_F(AfHatch, ASquareWithAHoleGivesTwoSegmentsALine) {
  ELEM_REF af = fill({{0, {{0.05, 0.05}, {2.05, 0.05}, {2.05, 2.05}, {0.05, 2.05}}},
                      {1, {{0.55, 0.55}, {0.55, 1.55}, {1.55, 1.55}, {1.55, 0.55}}}},
                     1);
  ASSERT_EQ(hatch(af), 0);
  const std::vector<HatchRec> r = records(af);
  ASSERT_EQ(r.size(), 1u);
  const auto m = lines(r[0], 0.0, 0.125);
  ASSERT_EQ(m.size(), 16u);
  for (const auto& [j, segs] : m) {
    const double y = 0.125 * static_cast<double>(j);
    if (y > 0.55 && y < 1.55) {
      ASSERT_EQ(segs.size(), 2u) << "y " << y;
      EXPECT_NEAR(segs[0].first, 0.05, 1e-6);
      EXPECT_NEAR(segs[0].second, 0.55, 1e-6);
      EXPECT_NEAR(segs[1].first, 1.55, 1e-6);
      EXPECT_NEAR(segs[1].second, 2.05, 1e-6);
    } else {
      ASSERT_EQ(segs.size(), 1u) << "y " << y;
    }
  }
}

TEST_F(AfHatch, VerticesOnALineAreDecidedByTheirNeighbours) {
  // A diamond: its top and bottom corners touch the lines y = 1 and y = -1 (no segment), its
  // side corners lie on y = 0 where the boundary crosses (each counted once).
  ELEM_REF af = fill({{0, {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}}}, 1);
  ASSERT_EQ(hatch(af), 0);
  auto m = lines(records(af)[0], 0.0, 0.125);
  EXPECT_EQ(m.count(8), 0u) << "the top corner only touches";
  EXPECT_EQ(m.count(-8), 0u) << "the bottom corner only touches";
  ASSERT_EQ(m.count(0), 1u);
  ASSERT_EQ(m[0].size(), 1u);
  EXPECT_NEAR(m[0][0].first, -1.0, 1e-7);
  EXPECT_NEAR(m[0][0].second, 1.0, 1e-7);
  EXPECT_EQ(m.size(), 15u);
  // A step: the line y = 1 runs along the inner edge from (2, 1) to (1, 1). The edge up to
  // it keeps its crossing, the edge leaving it upwards drops its one: one segment 0 to 2.
  ELEM_REF step = fill({{0, {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}}, 1);
  ASSERT_EQ(hatch(step), 0);
  m = lines(records(step)[0], 0.0, 0.125);
  ASSERT_EQ(m.count(8), 1u);
  ASSERT_EQ(m[8].size(), 1u);
  EXPECT_NEAR(m[8][0].first, 0.0, 1e-7);
  EXPECT_NEAR(m[8][0].second, 2.0, 1e-7);
  ASSERT_EQ(m.count(12), 1u);
  EXPECT_NEAR(m[12][0].second, 1.0, 1e-7) << "above the step the shape is 1 wide";
}

TEST_F(AfHatch, TwoRegionsGiveSeparateRecords) {
  ELEM_REF af = fill({{0, {{0.01, 0.01}, {1.01, 0.01}, {1.01, 1.01}, {0.01, 1.01}}},
                      {0, {{3.01, 0.01}, {4.01, 0.01}, {4.01, 2.01}, {3.01, 2.01}}}},
                     2);
  ASSERT_EQ(hatch(af), 0);
  const std::vector<HatchRec> r = records(af);
  // Pattern 2: two families of one definition each, per region.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].seg.size(), 8u);
  EXPECT_FLOAT_EQ(r[1].u, -1.0f);
  EXPECT_EQ(r[1].seg.size(), 8u);
  EXPECT_EQ(r[2].seg.size(), 16u);
  EXPECT_EQ(r[3].seg.size(), 8u);
  for (const auto& s : r[2].seg) EXPECT_NEAR(s[1], 3.01, 1e-6);
}

TEST_F(AfHatch, StatusesLeaveThePartAsItWas) {
  const AfPts sq = {{0.01, 0.01}, {1.01, 0.01}, {1.01, 1.01}, {0.01, 1.01}};
  ELEM_REF af = fill({{0, sq}}, 1);
  ASSERT_EQ(hatch(af), 0);
  const std::vector<int32_t> before = words(hatch_part(af));
  struct Case {
    const char* what;
    int32_t pattern;
    std::array<double, 6> pv;
    int32_t status;
  };
  const Case cases[] = {
      {"pattern -1", -1, place(), 3},
      {"pattern 17", 17, place(), 3},
      {"aspect 0", 1, place(0, 0, 0, 1, 0), 3},
      {"scale 0", 1, place(0, 0, 0, 0, 1), 3},
      {"too many crossings", 1, place(0, 0, 0, 0.0005, 1), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t st = -1;
    af_setinfo(af, info(c.pattern), c.pv.data(), st);
    EXPECT_EQ(hatch(af), c.status);
    EXPECT_EQ(words(hatch_part(af)), before);
  }
  // Pattern 0 straight to the hatch builder: no hatching.
  int32_t st = -1;
  const auto pv = place();
  af_hatch(af, info(0), pv.data(), nullptr, nullptr, st);
  EXPECT_EQ(st, 3);
  // A loop list that claims more units than it holds stops with status 2.
  const int32_t list[4] = {0, 9, 0, 0};
  AF_INFO in = info(1);
  in.slots = 2;
  af_hatch(af, in, pv.data(), list, list, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(words(hatch_part(af)), before);
  // 499 lines over a tall strip cross it 998 times, within the bound; 500 lines do not.
  ELEM_REF tall = fill({{0, {{0.01, -0.001}, {0.51, -0.001}, {0.51, 62.3}, {0.01, 62.3}}}}, 1);
  EXPECT_EQ(hatch(tall), 0);
  EXPECT_EQ(records(tall)[0].seg.size(), 499u);
  ELEM_REF taller = fill({{0, {{0.01, -0.001}, {0.51, -0.001}, {0.51, 62.4}, {0.01, 62.4}}}}, 1);
  EXPECT_EQ(hatch(taller), 2);
  EXPECT_EQ(hatch_part(taller).off, 0) << "no part is left behind";
  EXPECT_EQ(check(), "");
}

// Random star polygons, rotated, scaled and moved, with an inner hole, hatched with pattern 1
// under random angles, scales and origins, against the plain clipper.
TEST_F(AfHatch, RandomPolygonsMatchAnEvenOddClipper) {
  std::mt19937 rng(204);
  std::uniform_real_distribution<double> u01(0.0, 1.0);
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE(trial);
    const int n = 3 + static_cast<int>(rng() % 40);
    const double sc = 0.5 + 4 * u01(rng), rot = 2 * kPi * u01(rng);
    const double ox = 10 * u01(rng) - 5, oy = 10 * u01(rng) - 5;
    std::vector<double> ang(static_cast<std::size_t>(n));
    for (double& a : ang) a = 2 * kPi * u01(rng);
    std::sort(ang.begin(), ang.end());
    AfPts outer, hole;
    for (int i = 0; i < n; ++i) {
      const double r = sc * (0.6 + 0.4 * u01(rng)), t = ang[static_cast<std::size_t>(i)] + rot;
      outer.emplace_back(ox + r * std::cos(t), oy + r * std::sin(t));
    }
    for (int i = 0; i < 5; ++i) {
      const double t = rot + 2 * kPi * i / 5;
      hole.emplace_back(ox + 0.3 * sc * std::cos(t), oy + 0.3 * sc * std::sin(t));
    }
    const double theta = 2 * kPi * u01(rng), s = 0.3 + u01(rng);
    const double x0 = u01(rng), y0 = u01(rng);
    ELEM_REF af = fill({{0, outer}, {1, hole}}, 1, place(x0, y0, theta, s, 1));
    ASSERT_EQ(hatch(af), 0);
    const std::vector<HatchRec> r = records(af);
    ASSERT_EQ(r.size(), 1u);
    const double nu = -std::sin(theta), nv = std::cos(theta), S = 0.125 * s;
    const double c0 = x0 * nu + y0 * nv;
    const auto got = lines(r[0], c0, S);
    // Every line the clipper finds inside, and nothing else (the hole may stick out of a
    // thin outer loop: both sides read the loops even-odd).
    double lo = 1e9, hi = -1e9;
    for (const AfPts* l : {&outer, &hole})
      for (const auto& [x, y] : *l) {
        lo = std::min(lo, x * nu + y * nv);
        hi = std::max(hi, x * nu + y * nv);
      }
    std::size_t expected_lines = 0;
    for (long j = static_cast<long>(std::ceil((lo - c0) / S));
         c0 + static_cast<double>(j) * S <= hi; ++j) {
      const auto want = clip({outer, hole}, nu, nv, c0 + static_cast<double>(j) * S);
      if (want.empty()) continue;
      ++expected_lines;
      ASSERT_EQ(got.count(j), 1u) << "line " << j;
      const auto& segs = got.at(j);
      ASSERT_EQ(segs.size(), want.size()) << "line " << j;
      for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_NEAR(segs[k].first, want[k].first, 2e-5);
        EXPECT_NEAR(segs[k].second, want[k].second, 2e-5);
      }
    }
    EXPECT_EQ(got.size(), expected_lines);

  }
}

// Every stored pattern on a large square: the records carry the normals, along values and
// codes of its line definitions, the lines lie at their positions plus whole spacings, and
// each crosses the square from side to side.
TEST_F(AfHatch, EveryPatternHatchesALargeSquareAsItsDefinitionsSay) {
  struct Def {
    int kind;
    double u, v;
    std::vector<double> at;
    int32_t codes = 0;  // kind 2: the code word (low half first)
    double g = 0, h = 0;
  };
  struct Fam {
    double sx, sy;
    std::vector<Def> defs;
  };
  const double s3 = 0.866025, hu = 0.57735, hp = 0.288675;
  auto dash = [](int32_t a, int32_t b) { return a | (b << 16); };
  const std::map<int, std::vector<Fam>> pats = {
      {1, {{0, 0.125, {{1, 0, 1, {0}}}}}},
      {2, {{0, 0.125, {{1, 0, 1, {0}}}}, {-0.125, 0, {{1, -1, 0, {0}}}}}},
      {3, {{0, 0.1875, {{1, 0, 1, {0, 0.0625}}}}}},
      {4,
       {{0,
         0.25,
         {{2, 0, 1, {0}, dash(3, 5), 0, 0.03}, {2, 0, 1, {0.125}, dash(3, 5), 0.12, 0.03}}}}},
      {5,
       {{0, 1, {{1, 0, 1, {0}}}},
        {1, 0, {{2, -1, 0, {0}, dash(1, 1), 0.5, 1}, {2, -1, 0, {0.5}, dash(1, 1), -0.5, 1}}}}},
      {6,
       {{0,
         0.6,
         {{2, 0, 1, {-0.1125, -0.0375, 0.0375, 0.1125}, dash(1, 1), 0, 0.3},
          {2, 0, 1, {0.1875, 0.2625, 0.3375, 0.4125}, dash(1, 1), 0.3, 0.3}}},
        {0.6,
         0,
         {{2, -1, 0, {-0.1125, -0.0375, 0.0375, 0.1125}, dash(1, 1), 0.3, 0.3},
          {2, -1, 0, {0.1875, 0.2625, 0.3375, 0.4125}, dash(1, 1), 0, 0.3}}}}},
      {7,
       {{0, 1, {{2, 0, 1, {0}, dash(2, 1), -hp, hu}, {2, 0, 1, {0.5}, dash(2, 1), hu, hu}}},
        {s3,
         0.5,
         {{2, s3, 0.5, {0}, dash(2, 1), hp, hu}, {2, s3, 0.5, {0.5}, dash(2, 1), -hu, hu}}},
        {-s3,
         0.5,
         {{2, -s3, 0.5, {0}, dash(2, 1), hp, hu}, {2, -s3, 0.5, {0.5}, dash(2, 1), -hu, hu}}}}},
      {8,
       {{0,
         2,
         {{2, 0, 1, {0}, dash(1, 3), 2.25, 0.5},
          {2, 0, 1, {0.5}, dash(1, 3), 1.75, 0.5},
          {2, 0, 1, {1}, dash(1, 3), 1.25, 0.5},
          {2, 0, 1, {1.5}, dash(1, 3), 0.75, 0.5}}},
        {2,
         0,
         {{2, -1, 0, {0}, dash(1, 3), 1.25, 0.5},
          {2, -1, 0, {-0.5}, dash(1, 3), 0.75, 0.5},
          {2, -1, 0, {-1}, dash(1, 3), 0.25, 0.5},
          {2, -1, 0, {-1.5}, dash(1, 3), -0.25, 0.5}}}}},
      {9, {{0, 0.22, {{1, 0, 1, {0}}, {2, 0, 1, {0.11}, dash(3, 5), 0, 0.03}}}}},
      {10, {{0, 0.35, {{1, 0, 1, {0, 0.05, 0.1, 0.15}}}}}},
      {11,
       {{0, 0.1375, {{1, 0, 1, {0}}}},
        {0.275,
         0,
         {{2, 1, 0, {0}, dash(1, 1), 0, 0.1375},
          {2, 1, 0, {0.1375}, dash(1, 1), 0.1375, 0.1375}}}}},
      {12, {{0, 0.3, {{1, 0, 1, {0, 0.05, 0.1}}}}}},
      {13, {{0, 0.3, {{1, 0, 1, {0, 0.1}}, {2, 0, 1, {0.05}, dash(3, 5), 0, 0.03}}}}},
      {14,
       {{0, 0.03, {{1, 0, 1, {0}}}},
        {0.15, 0, {{1, -s3, 0.5, {0}}}},
        {0.3, 0, {{1, -s3, 0.5, {0.03}}}}}},
      {15, {{0, 1, {{1, 0, 1, {0}}}}}},
      {16, {{0, 1, {{1, 0, 1, {0}}}}, {-1, 0, {{1, -1, 0, {0}}}}}},
  };
  // A square that no line of any pattern meets at a corner.
  const double lo = -4.9371, hi = 5.0629;
  const AfPts sq = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
  for (const auto& [number, fams] : pats) {
    SCOPED_TRACE(number);
    ELEM_REF af = fill({{0, sq}}, number);
    ASSERT_EQ(hatch(af), 0);
    const std::vector<HatchRec> recs = records(af);
    std::size_t k = 0;
    for (const Fam& f : fams)
      for (const Def& d : f.defs) {
        ASSERT_LT(k, recs.size());
        const HatchRec& r = recs[k++];
        EXPECT_EQ(r.kind, d.kind);
        EXPECT_NEAR(r.u, d.u, 1e-6);
        EXPECT_NEAR(r.v, d.v, 1e-6);
        if (d.kind == 2) {
          EXPECT_EQ(r.copied, 0);
          EXPECT_EQ(r.n, 2);
          ASSERT_EQ(r.codes.size(), 1u);
          EXPECT_EQ(r.codes[0], d.codes);
          EXPECT_NEAR(r.g, d.g, 1e-6);
          EXPECT_NEAR(r.h, d.h, 1e-6);
        }
        // Lines at each position plus whole spacings, every one across the square.
        const double S = std::fabs(d.v * f.sy + d.u * f.sx);
        std::map<long, int> seen;
        double a_lo = 1e9, a_hi = -1e9;
        for (const auto& [x, y] : sq) {
          a_lo = std::min(a_lo, x * d.u + y * d.v);
          a_hi = std::max(a_hi, x * d.u + y * d.v);
        }
        std::size_t want = 0;
        for (double p : d.at)
          for (long j = static_cast<long>(std::ceil((a_lo - p) / S)); p + j * S <= a_hi; ++j)
            ++want;
        EXPECT_EQ(r.seg.size(), want);
        for (const auto& s : r.seg) {
          bool placed = false;
          for (double p : d.at) {
            const double j = (s[0] - p) / S;
            if (std::fabs(j - std::round(j)) < 1e-4) placed = true;
          }
          EXPECT_TRUE(placed) << "across " << s[0];
          const auto c = clip({sq}, d.u, d.v, s[0]);
          ASSERT_EQ(c.size(), 1u);
          EXPECT_NEAR(s[1], c[0].first, 1e-4);
          EXPECT_NEAR(s[2], c[0].second, 1e-4);
        }
      }
    EXPECT_EQ(k, recs.size()) << "one record per definition";
  }
}

}  // namespace

// Words of the hatch parts of random regions (wavy outer loops with holes, two regions, at
// random places, angles, scales and aspects, every pattern number up to 20): one digest
// of the statuses and words, recorded from the hatching as first written.
TEST_F(AfHatch, RandomRegionsKeepTheirHatchWords) {
  std::mt19937 rng(9017);
  std::uniform_real_distribution<double> u01(0.0, 1.0);
  uint64_t digest = 1469598103934665603ull;
  auto mix = [&](uint32_t w) {
    for (int b = 0; b < 4; ++b) digest = (digest ^ ((w >> (8 * b)) & 0xFFu)) * 1099511628211ull;
  };
  std::size_t total = 0;
  for (int trial = 0; trial < 120; ++trial) {
    const double sc = 0.5 + 3 * u01(rng), ox = 10 * u01(rng) - 5, oy = 10 * u01(rng) - 5;
    auto ring = [&](double cx, double cy, double r, int n, double wave) {
      AfPts p;
      const double ph = 2 * kPi * u01(rng);
      for (int i = 0; i < n; ++i) {
        const double a = ph + 2 * kPi * i / n, rr = r * (1 + wave * std::sin(5 * a));
        p.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a));
      }
      return p;
    };
    std::vector<AfLoop> loops{{0, ring(ox, oy, sc, 8 + static_cast<int>(rng() % 200), 0.3)}};
    const int holes = static_cast<int>(rng() % 3);
    for (int h = 0; h < holes; ++h)
      loops.push_back({1, ring(ox + 0.3 * sc * (h - 0.5), oy, 0.15 * sc, 5 + h, 0.0)});
    if (rng() % 2 == 0) loops.push_back({0, ring(ox + 3 * sc, oy + sc, 0.7 * sc, 40, 0.2)});
    const int32_t pattern = 1 + trial % 20;
    const double aspect = rng() % 3 == 0 ? 0.5 + u01(rng) : 1.0;
    ELEM_REF af = fill(loops, pattern,
                       place(u01(rng), u01(rng), 2 * kPi * u01(rng), 0.2 + u01(rng), aspect));
    mix(static_cast<uint32_t>(hatch(af)));
    const std::vector<int32_t> w = words(hatch_part(af));
    total += w.size();
    mix(static_cast<uint32_t>(w.size()));
    for (int32_t x : w) mix(static_cast<uint32_t>(x));
  }
  EXPECT_GT(total, 40000u);
  EXPECT_EQ(digest, 14592690306050231920ull);
}
