// Circle and arc output: chord counts, batches sharing their points, and the arc primitive.
#include "display/lines/dpcirc.h"

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "display/curve_fixture.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The fixture drives cirseg the way a caller has to: the same description arrays and kind go back
// in for each batch, because cirseg writes what is still to be drawn into them. Chord tolerance
// and workstation are shared state, so a test sets dspstat and phstat before it calls run or
// cirseg_count.
class Cirseg : public CurveTest {
 protected:
  // Every batch of one curve, with the description as cirseg left it after each.
  struct Batch {
    std::vector<float> x, y;
    int32_t done, kind;
    float start, end;
  };
  static std::vector<Batch> run(int32_t kind, float cx, float cy, float r, float a0, float a1,
                                int32_t maxpts) {
    std::vector<Batch> out;
    // xd holds centre x, radius and start angle, yd holds centre y, an unused zero and the end
    // angle. The arrays live outside the loop so that each call continues from the start angle the
    // previous one left.
    float xd[3] = {cx, r, a0}, yd[3] = {cy, 0.0f, a1};
    int32_t k = kind;
    // The guard ends the loop if done never becomes 1; the last batch then still carries its done
    // value for the tests to compare.
    for (int guard = 0; guard < 100000; ++guard) {
      Batch b;
      b.x.resize(maxpts);
      b.y.resize(maxpts);
      int32_t n = 0, done = 0;
      const int32_t fv = cirseg(k, xd, yd, maxpts, b.x.data(), b.y.data(), n, done);
      EXPECT_EQ(fv, n);
      b.x.resize(n);
      b.y.resize(n);
      b.done = done;
      b.kind = k;
      b.start = xd[2];
      b.end = yd[2];
      out.push_back(b);
      if (done == 1) break;
    }
    return out;
  }
  // Neighbouring batches repeat their joint, so each batch counts its points minus one. For 240
  // chords and a buffer of 100 the batches hold 100, 100 and 43 points: 99 + 99 + 42 = 240.
  static int32_t chords(const std::vector<Batch>& bs) {
    int32_t c = 0;
    for (const Batch& b : bs) c += static_cast<int32_t>(b.x.size()) - 1;
    return c;
  }
};

// Kind 2 is a full circle, whose a0 and a1 do not matter, and kind 3 an arc. With wkid 1 a full
// circle is capped at 240 chords, with wkid 2 at 720.
struct CountCase {
  int32_t kind;
  float r, a0, a1, tol;
  int32_t wkid;
  int32_t chords;
};

class CirsegCount : public Cirseg, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CirsegCount, ChordCountFromToleranceAndCap) {
  const CountCase c = GetParam();
  dspstat.chord_tol = c.tol;
  phstat.wkid = c.wkid;
  const float xd[3] = {0.0f, c.r, c.a0}, yd[3] = {0.0f, 0.0f, c.a1};
  EXPECT_EQ(cirseg_count(c.kind, xd, yd), c.chords);
  // A buffer of 5000 points is larger than the highest count of the table, 720, so the curve fits
  // one batch and no chord is lost at the buffer's end.
  const auto bs = run(c.kind, 0.0f, 0.0f, c.r, c.a0, c.a1, 5000);
  ASSERT_EQ(bs.size(), 1u);
  EXPECT_EQ(chords(bs), c.chords);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CirsegCount,
    ::testing::Values(
        CountCase{2, 1000.0f, 0, 0, 0.001f, 1, 240},     // large circle: screen cap
        CountCase{2, 1000.0f, 0, 0, 0.001f, 2, 720},     // hardcopy cap
        CountCase{3, 1e-6f, 0.0f, 1e-6f, 0.001f, 1, 3},  // tiny arc: cap 0, count 1 -> 3 ... 4
        CountCase{3, 1.0f, 0.0f, 0.0f, 0.001f, 1, 3},    // zero sweep: at least 3 chords
        // sweep * r / (8 t) + 1 = 1.0 * 8 / 8 + 1 = 2 -> 5 chords
        CountCase{3, 8.0f, 0.0f, 1.0f, 1.0f, 1, 5},
        // 7 radians: 7 - 2 pi = 0.7168; cap trunc(0.7168 / 0.7854 * 30) = 27
        CountCase{3, 1000.0f, 0.0f, 7.0f, 0.001f, 1, 27},
        // zero, negative and infinite tolerances give the cap
        CountCase{2, 1.0f, 0, 0, 0.0f, 1, 240}, CountCase{2, 1.0f, 0, 0, -1.0f, 2, 720},
        CountCase{2, 1.0f, 0, 0, INFINITY, 1, 240}, CountCase{2, 1.0f, 0, 0, NAN, 1, 240},
        // 30 chords by the tolerance: 2 pi * 1 / (8 t) + 1 = 30.x
        CountCase{2, 1.0f, 0, 0, static_cast<float>(kTwoPi / 8.0 / 29.5), 1, 30}));

TEST_F(Cirseg, TinyArcGivesFourPoints) {
  const auto bs = run(3, 0.0f, 0.0f, 1e-6f, 0.0f, 1e-6f, 100);
  ASSERT_EQ(bs.size(), 1u);
  EXPECT_EQ(bs[0].x.size(), 4u);
}

TEST_F(Cirseg, FullCircleClosesOnItsFirstPoint) {
  dspstat.chord_tol = 0.001f;
  const auto bs = run(2, 3.0f, 4.0f, 1000.0f, 9.0f, 9.0f, 2500);
  ASSERT_EQ(bs.size(), 1u);
  ASSERT_EQ(bs[0].x.size(), 241u);
  // The comparison is exact on purpose: a last point that is merely near the first would leave the
  // outline open.
  EXPECT_EQ(bs[0].x.front(), bs[0].x.back());
  EXPECT_EQ(bs[0].y.front(), bs[0].y.back());
  EXPECT_FLOAT_EQ(bs[0].x[0], 1003.0f);  // angles of a circle are not read: starts at 0
}

// Count 12 and a buffer of 5: three batches of 4 chords each, every chord one step.
TEST_F(Cirseg, BatchesKeepEveryChordOneStep) {
  dspstat.chord_tol = 1.0f;
  // 1.5 * 8 / 8 + 1 = 2.5 -> 2 -> 5 chords; need 12: sweep * r / 8 + 1 = 12 -> r = 88 / 1.5
  const float r = 88.0f / 1.5f + 0.01f;
  // Five points make four chords, so 12 chords go down to 8, then 4, and the third batch finishes.
  // A start of 0.25 instead of 0 shows that the later batches go on from the rewritten start
  // angle.
  const auto bs = run(3, 0.0f, 0.0f, r, 0.25f, 1.75f, 5);
  ASSERT_EQ(bs.size(), 3u);
  const std::vector<size_t> sizes = {bs[0].x.size(), bs[1].x.size(), bs[2].x.size()};
  EXPECT_EQ(sizes, (std::vector<size_t>{5, 5, 5}));
  EXPECT_EQ(bs[0].done, 0);
  EXPECT_EQ(bs[0].kind, 3);
  EXPECT_EQ(bs[1].done, 0);
  EXPECT_EQ(bs[2].done, 1);
  const double step = 1.5 / 12;
  EXPECT_NEAR(bs[0].start, 0.25 + 4 * step, 1e-5);
  EXPECT_NEAR(bs[1].start, 0.25 + 8 * step, 1e-5);
  EXPECT_FLOAT_EQ(bs[0].end, 1.75f);
  // Every chord spans one step.
  const double chord = 2 * r * std::sin(step / 2);
  for (const auto& b : bs)
    for (size_t k = 0; k + 1 < b.x.size(); ++k)
      EXPECT_NEAR(std::hypot(b.x[k + 1] - b.x[k], b.y[k + 1] - b.y[k]), chord, 1e-3);
}

TEST_F(Cirseg, CountEqualToTheBufferGivesOneBatchWithATwoStepChord) {
  dspstat.chord_tol = 1.0f;
  // 1.5 * 58.677 / 8 + 1 = 12.002, which is cut to 12. The added 0.01 keeps rounding from giving
  // 11.
  const float r = 88.0f / 1.5f + 0.01f;  // 12 chords
  const auto bs = run(3, 0.0f, 0.0f, r, 0.0f, 1.5f, 12);
  ASSERT_EQ(bs.size(), 1u);
  EXPECT_EQ(bs[0].x.size(), 12u);
  EXPECT_EQ(bs[0].done, 1);
  const size_t n = bs[0].x.size();
  const double step = 1.5 / 12;
  // 12 chords need 13 points, but only 12 fit, so the last chord covers two steps. A chord over an
  // angle t is 2 r sin(t / 2), and with t = 2 * step that is 2 r sin(step).
  EXPECT_NEAR(std::hypot(bs[0].x[n - 1] - bs[0].x[n - 2], bs[0].y[n - 1] - bs[0].y[n - 2]),
              2 * r * std::sin(step), 1e-3);
}

TEST_F(Cirseg, CircleInBatchesBecomesAnArcOfTheRest) {
  const auto bs = run(2, 0.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 100);
  ASSERT_GE(bs.size(), 3u);
  EXPECT_EQ(bs[0].kind, 3);
  EXPECT_FLOAT_EQ(bs[0].end, static_cast<float>(kTwoPi));
  EXPECT_EQ(chords(bs), 240);
  EXPECT_NEAR(bs.back().x.back(), 1000.0f, 1e-2);
  // Near the end angle 2 pi a small angle error moves the point along y by radius times error, and
  // x hardly at all, hence the wider bound for y.
  EXPECT_NEAR(bs.back().y.back(), 0.0f, 1e-1);
}

TEST_F(Cirseg, RandomCurvesStayOnTheCircleAndShareTheirJoints) {
  std::mt19937 rng(38);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (int t = 0; t < 200; ++t) {
    const float cx = (u(rng) - 0.5f) * 200, cy = (u(rng) - 0.5f) * 200;
    const float r = 0.01f + u(rng) * 500;
    const float a0 = (u(rng) - 0.5f) * 10, sweep = u(rng) * 6.2f;
    const int32_t kind = t % 3 == 0 ? 2 : 3;
    // Two points are the smallest buffer that can hold a chord; the size runs from there to about
    // 61.
    const int32_t maxpts = 2 + static_cast<int32_t>(u(rng) * 60);
    dspstat.chord_tol = 1e-4f + u(rng) * 0.01f;
    phstat.wkid = t % 2 == 0 ? 1 : 2;
    const float xd[3] = {cx, r, a0}, yd[3] = {cy, 0.0f, a0 + sweep};
    const int32_t expect = cirseg_count(kind, xd, yd);
    const auto bs = run(kind, cx, cy, r, a0, a0 + sweep, maxpts);
    ASSERT_FALSE(bs.empty());
    EXPECT_EQ(bs.back().done, 1);
    // Float error grows with the size of the coordinates, so the bound scales with radius and
    // centre and keeps a small fixed part for tiny circles.
    const float tol = 4e-6f * (r + std::fabs(cx) + std::fabs(cy)) + 1e-5f;
    int32_t total = 0;
    for (size_t b = 0; b < bs.size(); ++b) {
      total += static_cast<int32_t>(bs[b].x.size()) - 1;
      if (b + 1 < bs.size()) {
        EXPECT_EQ(bs[b].done, 0);
        EXPECT_EQ(bs[b].x.back(), bs[b + 1].x.front());
        EXPECT_EQ(bs[b].y.back(), bs[b + 1].y.front());
      }
      for (size_t k = 0; k < bs[b].x.size(); ++k)
        ASSERT_NEAR(std::hypot(bs[b].x[k] - cx, bs[b].y[k] - cy), r, tol);
    }
    // n chords of one step; only a last batch of exactly maxpts chords to go loses one.
    int32_t m = expect;
    while (m > maxpts) m -= maxpts - 1;
    // With 12 chords and 5 points m goes 12, 8, 4, and all 12 are drawn. With 12 points m stays
    // 12, equal to the buffer, and 11 are drawn.
    EXPECT_EQ(total, m == maxpts ? expect - 1 : expect);
  }
}

// An arc whose end lies below its start runs counter-clockwise to the end angle.
TEST_F(Cirseg, EndBelowStartRunsCounterClockwiseToTheEnd) {
  const auto bs = run(3, 0.0f, 0.0f, 10.0f, 1.0f, 0.5f, 2500);
  ASSERT_EQ(bs.size(), 1u);
  EXPECT_NEAR(bs[0].x.back(), 10 * std::cos(0.5f), 1e-4);
  EXPECT_NEAR(bs[0].y.back(), 10 * std::sin(0.5f), 1e-4);
  // The second point lies counter-clockwise of the first.
  const double a = std::atan2(bs[0].y[1], bs[0].x[1]);
  // The end point would be the same for a clockwise arc, so the direction is read from the second
  // point.
  EXPECT_GT(a, 1.0);
}

class DpArc : public CurveTest {};

TEST_F(DpArc, RadiusZeroEmitsAndCountsNothing) {
  // Counting is switched on, so an elcount of 0 means the arc was skipped and not that counting
  // was off.
  phstat.elcntsw = 1;
  phstat.elcount = 0;
  const float c[2] = {1, 2};
  float end = 1.0f;
  dp_arc(c, 0.0f, 0.0f, end);
  EXPECT_TRUE(elems().empty());
  EXPECT_EQ(phstat.elcount, 0);
}

TEST_F(DpArc, ToleranceByWorkstationAndCounting) {
  const float c[2] = {1, 2};
  for (int32_t ws : {1, 2}) {
    clear();
    phstat.wkid = ws;
    phstat.elcntsw = 1;
    phstat.elcount = 0;
    float end = 1.0f;
    dp_arc(c, 3.0f, 0.5f, end);
    const auto arcs = of(PHIGS_EL_X_ARC);
    ASSERT_EQ(arcs.size(), 1u);
    // The reals of the element are centre x and y, radius, start angle, end angle and the
    // tolerance, which is ten times finer for workstation 2.
    EXPECT_EQ(arcs[0].r, (std::vector<float>{1, 2, 3, 0.5f, 1.0f, ws == 1 ? 2.0e-4f : 2.0e-5f}));
    EXPECT_EQ(arcs[0].i, (std::vector<int32_t>{1}));
    EXPECT_EQ(phstat.elcount, 1);
  }
  phstat.elcntsw = 0;
  phstat.elcount = 0;
  float end = 1.0f;
  dp_arc(c, 3.0f, 0.5f, end);
  EXPECT_EQ(phstat.elcount, 0);
}

TEST_F(DpArc, EndBeyondAFullTurnIsWrittenBack) {
  const float c[2] = {0, 0};
  // The sweep 8 - 1 = 7 exceeds 2 pi, so the end becomes 1 + 6.2832 = 7.2832, both in the caller's
  // variable and in the element. The later sweep of 6 is below a full turn and stays.
  float end = 8.0f;
  dp_arc(c, 1.0f, 1.0f, end);
  EXPECT_FLOAT_EQ(end, 1.0f + static_cast<float>(kTwoPi));
  const auto arcs = of(PHIGS_EL_X_ARC);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_FLOAT_EQ(arcs[0].r[4], end);
  float e2 = 6.0f;
  dp_arc(c, 1.0f, 0.0f, e2);
  EXPECT_FLOAT_EQ(e2, 6.0f);
}

}  // namespace
