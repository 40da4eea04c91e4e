// Frame texts: positions along lines and circles, characters placed on a circle by the
// placement code and the sense, the character limit, failures that leave no stray texts,
// rebuilding through modtxt, and reading a built frame text back.
#include "annotation/txtframe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/arena.h"
#include "model/complist.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "modelfile/mfconic.h"
#include "support/model_checker.h"
#include "support/txt_fixture.h"

namespace {

// The tests build texts that run along a line, circle or curve, then read the stored elements back
// and compare them with positions worked out by plain geometry. The fixture's helpers make the
// frame elements, send a string through txt_mkframe and collect the characters with their origins
// and angles. The two failure tests make the arena refuse growth during a build or rebuild and
// check that the model is as it was before the attempt. The curve tests use straight segments, so
// arc lengths can be added up by hand. Everything works on the model h that the base fixture
// provides.
constexpr double kPi = 3.14159265358979323846;

// Status variables in the helpers and tests mostly start at a value that the check would reject,
// so a call that leaves its status unset does not pass as a success.
class TxtFrame : public TxtModel {
 protected:
  // Makes a full circle as a type 3 element: centre, radius, then the start and end angles 0 and 2
  // pi. A failed creation is reported, but the reference is still returned to the caller.
  ELEM_REF circle(double cx, double cy, double r) {
    const int32_t d[8] = {3, 0, 1, 0, 0, 0, 0, 0};
    const double v[5] = {cx, cy, r, 0.0, 2 * kPi};
    int32_t id = 0, st = -1;
    ELEM_REF c{0, 0};
    el_newrec(d, 5, v, id, c, st);
    EXPECT_EQ(st, 0);
    return c;
  }
  // Makes a line from its two end points, which must differ because the length is a divisor.
  ELEM_REF lineel(double px, double py, double qx, double qy) {
    const double dx = qx - px, dy = qy - py, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    // The line is stored as its unit normal, its distance from the origin along that normal, and
    // the positions of both ends along the direction (ny, -nx). For (0, 0) to (10, 0) this gives
    // normal (0, 1), distance 0 and ends 0 and 10.
    const double v[5] = {nx, ny, nx * px + ny * py, ny * px - nx * py, ny * qx - nx * qy};
    const int32_t d[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    int32_t id = 0, st = -1;
    ELEM_REF l{0, 0};
    el_newrec(d, 5, v, id, l, st);
    EXPECT_EQ(st, 0);
    return l;
  }
  // One character as it is stored: origin, angle in tenths of a degree, and its text.
  struct Char {
    double x, y;
    int32_t angle;
    std::string s;
  };
  // The character texts of a frame text, in member order.
  std::vector<Char> chars(const ELEM_REF& g) {
    // Only the first t.size() entries are looked at below, even if the reported count is larger,
    // and entries with offset 0 are passed over.
    std::vector<ELEM_REF> t(TXT_FRAMEMAX + 1);
    ELEM_REF master{0, 0}, frame{0, 0};
    int32_t count = 0, st = 0;
    txt_findtxt(1, g, count, t, master, frame, st);
    EXPECT_EQ(st, 0);
    std::vector<Char> out;
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(t.size()); ++i) {
      if (t[static_cast<std::size_t>(i)].off == 0) continue;
      double o[2];
      TXT_ATTRW a{};
      // Filled with the end mark, so that narrow finds an end behind a short text.
      std::vector<TEXT16> s(8, TX_END);
      int32_t bytes = 0;
      txt_getattr(o, a, bytes, s, t[static_cast<std::size_t>(i)], st);
      out.push_back({o[0], o[1], a[5], narrow(s.data())});
    }
    return out;
  }
  // A small element that fills the model's arrays a little more.
  void filler(int32_t n = 3) {
    // The filler is of type 3, not a text, so it does not disturb the counts of texts_in_model.
    const int32_t d[8] = {3, 0, 1, 0, 0, 0, 0, 0};
    ELEM_REF f{0, 0};
    int32_t idx = 0, st = -1;
    el_create(d, n, f, idx, st);
    ASSERT_EQ(st, 0);
  }
  // Counts the live elements of type 1002 in the whole model. The master of a frame text has that
  // type too, so a frame text of four characters counts as five.
  int32_t texts_in_model() {
    int32_t n = 0;
    const int32_t* rec = md_recptr(h);
    // Element headers lie EL_HDRWORDS apart from offset 1 on; the condition admits a header only
    // if its last word is still below the end mark. Deleted elements keep their place in this walk
    // and are sorted out by alive.
    for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
      const ELEM_REF e{h, off};
      if (alive(e) && el_gettype(e) == 1002) ++n;
    }
    return n;
  }
  // Makes a new frame text and returns its group. The status goes to the caller unchecked, so each
  // test decides what it expects, and the reference starts as {0, 0}.
  ELEM_REF build(const std::string& s, const double* p, int32_t code, int32_t side,
                 const double* dir, const ELEM_REF& frame, int32_t& st, const TXT_ATTRW& a = attrs()) {
    const std::vector<TEXT16> t = t16(s);
    ELEM_REF g{0, 0};
    txt_mkframe(0, p, code, side, dir, frame, a.data(), t.data(), g, st);
    return g;
  }
};

}  // namespace

// Two points are projected onto the frame. Mode 1 is checked for the side, 1 forward or -1
// backward, and mode 2 for the length between the points.
TEST_F(TxtFrame, PositionsAlongLinesAndCircles) {
  const ELEM_REF l = lineel(0, 0, 10, 0);
  int32_t side = 0, segs[2], kind = -9;
  double pos[3] = {0, 0, 0}, len = 0, pars[2];
  // The points lie off the line on either side; only their feet at x 7 and x 2 count. The second
  // comes before the first, hence side -1, and the length is 7 - 2 = 5.
  const double lp[4] = {7, 1, 2, -1};
  txt_framepar(l, 2, lp, side, pos, len, segs, pars, kind);
  EXPECT_NEAR(pos[0], 7.0, 1e-12);
  EXPECT_NEAR(pos[1], 2.0, 1e-12);
  EXPECT_EQ(side, -1);
  EXPECT_NEAR(len, 5.0, 1e-12);
  EXPECT_EQ(kind, 0);
  const ELEM_REF c = circle(1, 1, 2);
  struct Row {
    double a1, a2;  // degrees of the two points
    int32_t mode, side, kind;
    double len;
  };
  // Lengths are angle times radius 2. From 100 to 10 degrees the end becomes 370, so the run is
  // 270 degrees, or 1.5 pi, and the length 3 pi.
  const Row rows[] = {
      {10, 80, 1, 1, 2, 0},          // forward the short way
      {80, 10, 1, -1, 2, 0},         // backward
      {10, 300, 1, -1, 2, 0},        // the shorter way round is backward
      {300, 10, 1, 1, 2, 0},         // and forward across 0
      {10, 100, 2, 1, 2, kPi},  // a quarter of radius 2
      {100, 10, 2, 1, 2, 3 * kPi},  // the second angle not above the first: + 2 pi
      {45, 45, 2, 1, -2, 4 * kPi},         // coinciding on the full circle: kind -2
  };
  for (const Row& r : rows) {
    // Makes a number that tells the rows apart in a failure message, such as 10300 for the points
    // at 10 and 300 degrees.
    SCOPED_TRACE(r.a1 * 1000 + r.a2);
    const double a = r.a1 * kPi / 180, b = r.a2 * kPi / 180;
    const double pts[4] = {1 + 2 * std::cos(a), 1 + 2 * std::sin(a), 1 + 2 * std::cos(b),
                           1 + 2 * std::sin(b)};
    txt_framepar(c, r.mode, pts, side, pos, len, segs, pars, kind);
    EXPECT_NEAR(pos[0], a, 1e-9);
    EXPECT_NEAR(pos[1], b, 1e-9);
    // For a circle, the first two positions are angles, but the third is the circumference, 2 pi
    // times radius 2.
    EXPECT_NEAR(pos[2], 4 * kPi, 1e-9);
    EXPECT_EQ(kind, r.kind);
    // Each mode is checked only for its own result; the unused column of the table holds a filler
    // value.
    if (r.mode == 1) {
      EXPECT_EQ(side, r.side);
    } else {
      EXPECT_NEAR(len, r.len, 1e-9);
    }
  }
  // A frame that is neither line, circle nor curve.
  const ELEM_REF p = newtext("x");
  const double two[4] = {0, 0, 1, 1};
  txt_framepar(p, 1, two, side, pos, len, segs, pars, kind);
  EXPECT_EQ(kind, 1);
}

// Codes 1, 2 and 3 put the reference point at the first, the middle and the last character. The
// expected places are computed from the pitch as arc length, independently of the code under test.
TEST_F(TxtFrame, CharactersOnACircleByCodeAndSense) {
  const double r = 10.0;
  const ELEM_REF c = circle(0, 0, r);
  const TXT_ATTRW a = attrs(2.0f, 1.5f);
  // The pitch, the distance from one character to the next along the frame, is read from the
  // attribute record rather than repeated as a number.
  const double p = static_cast<double>(txt_real(a.data(), 2));
  struct Row {
    int32_t code;
    int32_t sense;  // 1 counter-clockwise reading direction, -1 clockwise
  };
  const Row rows[] = {{1, 1}, {2, 1}, {3, 1}, {1, -1}, {2, -1}, {3, -1}};
  for (const Row& w : rows) {
    SCOPED_TRACE(w.code * 10 + w.sense);
    const double ref = kPi / 2;  // the reference point at the top
    const double pt[2] = {r * std::cos(ref), r * std::sin(ref)};
    // The text's direction at the reference point: counter-clockwise (-1, 0) or clockwise.
    const double dir[2] = {-std::sin(ref) * w.sense, std::cos(ref) * w.sense};
    int32_t st = -1;
    const ELEM_REF g = build("HELLO", pt, w.code, 0, dir, c, st, a);
    ASSERT_EQ(st, 0);
    const std::vector<Char> ch = chars(g);
    ASSERT_EQ(ch.size(), 5u);
    // The arc from the first character to the reference point. Five characters have four gaps, so
    // the middle one is two pitches along and the last one four.
    const double lambda = w.code == 1 ? 0.0 : w.code == 2 ? 2 * p : 4 * p;
    // Dividing an arc length by the radius gives an angle. With pitch 2.2 and code 2 the text
    // starts 4.4 / 10 = 0.44 radians before the top, against the reading direction.
    const double start = ref - w.sense * lambda / r;
    for (int i = 0; i < 5; ++i) {
      const double th = start + w.sense * i * p / r;
      EXPECT_NEAR(ch[static_cast<std::size_t>(i)].x, r * std::cos(th), 1e-4) << i;
      EXPECT_NEAR(ch[static_cast<std::size_t>(i)].y, r * std::sin(th), 1e-4) << i;
      EXPECT_EQ(ch[static_cast<std::size_t>(i)].s, std::string(1, "HELLO"[i]));
      // The clockwise tangent, turned half a turn when the text runs counter-clockwise.
      int32_t want = static_cast<int32_t>(std::lround(std::atan2(-std::cos(th), std::sin(th)) *
                                                      180 / kPi)) * 10 + (w.sense == 1 ? 1800 : 0);
      // The remainder of a negative number is negative in C++, so a turn is added and the
      // remainder taken again. At angle 0 the clockwise tangent gives -900, which becomes 2700.
      want = ((want % 3600) + 3600) % 3600;
      EXPECT_EQ(ch[static_cast<std::size_t>(i)].angle, want) << i;
    }
    // For the centred code the first and last characters must lie equally far from the reference
    // point. Near the top these angles stay clear of the jump of atan2 at pi, so they can be
    // compared directly.
    if (w.code == 2) {
      EXPECT_NEAR(std::atan2(ch[0].y, ch[0].x), ref - w.sense * 2 * p / r, 1e-6);
      EXPECT_NEAR(std::atan2(ch[4].y, ch[4].x), ref + w.sense * 2 * p / r, 1e-6);
    }
  }
  // A character at angle 0 of the circle: 900 reading counter-clockwise, 2700 clockwise.
  for (int32_t sense : {1, -1}) {
    // On the right of the circle, counter-clockwise runs up and clockwise runs down, so the sense
    // itself serves as the y of the direction.
    const double pt[2] = {r, 0};
    const double dir[2] = {0, static_cast<double>(sense)};
    int32_t st = -1;
    const ELEM_REF g = build("A", pt, 1, 0, dir, c, st, a);
    ASSERT_EQ(st, 0);
    const std::vector<Char> ch = chars(g);
    ASSERT_EQ(ch.size(), 1u);
    EXPECT_EQ(ch[0].angle, sense == 1 ? 900 : 2700);
  }
  EXPECT_EQ(md_check(h), "");
}

TEST_F(TxtFrame, TheGroupHoldsCharactersMasterAndFrameCopy) {
  const ELEM_REF c = circle(0, 0, 5);
  const double pt[2] = {5, 0}, dir[2] = {0, 1};
  int32_t st = -1;
  const ELEM_REF g = build("abc", pt, 1, 1, dir, c, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(g), 3014);
  EXPECT_EQ(el_getsubtype(g), 2);
  const std::vector<ELEM_REF> m = members(g);
  // Three characters, then the master text, then the copy of the frame. Other tests rely on this
  // order when they take the last member as the frame.
  ASSERT_EQ(m.size(), 5u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(el_getbit27(m[static_cast<std::size_t>(i)]), 0);
  EXPECT_EQ(el_gettype(m[3]), 1002);
  EXPECT_EQ(el_getbit27(m[3]), 1) << "the master text";
  EXPECT_EQ(el_gettype(m[4]), 3);
  EXPECT_NE(m[4].off, c.off) << "a copy of the frame";
  EXPECT_EQ(el_getbit27(m[4]), 1);
  int32_t flag = -1, form = 0, nread = 0;
  // Property 500 of the group holds the side flag, given as 1 in the build above.
  el_propget(g, 500, 0, 1, 0, form, &flag, nread, st);
  EXPECT_EQ(flag, 1);
  // Read back: origin, code, side, direction in whole degrees, record, text.
  double o[2], d[2];
  int32_t code = 0, side = -1;
  ELEM_REF frame{0, 0};
  TXT_ATTRW rec{};
  std::vector<TEXT16> t(16, TX_END);
  txt_qframe(0, g, o, code, side, d, frame, rec.data(), t, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(o[0], 5.0, 1e-6);
  EXPECT_NEAR(o[1], 0.0, 1e-6);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(side, 1);
  EXPECT_NEAR(d[0], 0.0, 1e-9);
  EXPECT_NEAR(d[1], 1.0, 1e-9);
  EXPECT_EQ(frame.off, m[4].off);
  EXPECT_EQ(txt_real(rec.data(), 0), txt_real(attrs().data(), 0));
  EXPECT_EQ(rec[6], 3) << "view dependence 3";
  EXPECT_EQ(narrow(t.data()), "abc");
  EXPECT_EQ(md_check(h), "");
}

// A text of 255 characters is accepted; one more is refused with status 1 before the model is
// touched.
TEST_F(TxtFrame, TheCharacterLimit) {
  const ELEM_REF c = circle(0, 0, 500);
  const double pt[2] = {500, 0}, dir[2] = {0, 1};
  int32_t st = -1;
  const ELEM_REF g = build(std::string(255, 'x'), pt, 1, 0, dir, c, st);
  EXPECT_EQ(st, 0);
  // The 255 characters plus the master and the frame copy.
  EXPECT_EQ(members(g).size(), 257u);
  const std::vector<int32_t> before = image();
  // Starts as a nonzero reference, so the check for offset 0 shows that the refused call cleared
  // it.
  ELEM_REF g2{1, 1};
  const std::vector<TEXT16> t = t16(std::string(256, 'x'));
  txt_mkframe(0, pt, 1, 0, dir, c, attrs().data(), t.data(), g2, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(g2.off, 0);
  EXPECT_EQ(image(), before) << "nothing made";
}

// The model's arrays are filled a little more before every attempt, so that the growth that
// fails falls on a later creation each time.
TEST_F(TxtFrame, AFailedBuildLeavesNoStrayTexts) {
  const ELEM_REF c = circle(0, 0, 5);
  const double pt[2] = {5, 0}, dir[2] = {0, 1};
  int32_t failed = 0, made = 0;
  for (int k = 0; k < 400; ++k) {
    SCOPED_TRACE(k);
    filler();
    // Counted after the filler, so only what the attempt itself leaves behind can make a
    // difference.
    const int32_t base = texts_in_model(), live = tm_livecount(h);
    int32_t st = 0;
    ELEM_REF g{0, 0};
    const std::vector<TEXT16> t = t16("abcdef");
    // From here the next growth of the arena fails. An attempt that finds enough room already
    // succeeds, which is why both outcomes occur in the loop.
    arena_fail_after(0);
    txt_mkframe(0, pt, 1, 0, dir, c, attrs().data(), t.data(), g, st);
    // Switched off at once, because the checks and the next round's filler must be able to grow
    // the arena again.
    arena_fail_after(-1);
    if (st == 0) {
      ++made;
      // Six characters, the master and the frame copy.
      EXPECT_EQ(members(g).size(), 8u);
      continue;
    }
    ++failed;
    EXPECT_TRUE(st == -1 || st == -3) << st;
    EXPECT_EQ(g.off, 0);
    EXPECT_EQ(texts_in_model(), base) << "no character text without a group";
    EXPECT_EQ(tm_livecount(h), live);
    EXPECT_EQ(md_check(h), "");
  }
  // Without these two checks the loop could pass although no attempt had failed, or none had
  // succeeded.
  EXPECT_GT(made, 0);
  EXPECT_GE(failed, 3);
}

// Mode 3 is used to replace the text and mode 1 to move the reference point. The group keeps its
// reference g and its frame copy, while the characters and the master are made anew.
TEST_F(TxtFrame, RebuildThroughModtxt) {
  const ELEM_REF c = circle(0, 0, 8);
  const double pt[2] = {8, 0}, dir[2] = {0, 1};
  int32_t st = -1;
  const ELEM_REF g = build("abc", pt, 1, 1, dir, c, st);
  ASSERT_EQ(st, 0);
  const ELEM_REF fcopy = members(g).back();
  const std::vector<TEXT16> t = t16("wxyz");
  const int32_t types[2] = {3014, 2};
  double pts[12] = {};
  modtxt(3, g, types, pts, attrs().data(), t.data(), st);
  ASSERT_EQ(st, 0);
  const std::vector<ELEM_REF> m = members(g);
  ASSERT_EQ(m.size(), 6u);
  EXPECT_EQ(m.back().off, fcopy.off) << "the frame copy is kept, last";
  EXPECT_EQ(el_getbit27(m[4]), 1) << "the new master in front of it";
  const std::vector<Char> ch = chars(g);
  ASSERT_EQ(ch.size(), 4u);
  EXPECT_EQ(ch[0].s + ch[1].s + ch[2].s + ch[3].s, "wxyz");
  int32_t flag = -1, form = 0, nread = 0;
  el_propget(g, 500, 0, 1, 0, form, &flag, nread, st);
  EXPECT_EQ(flag, 1) << "the side flag is kept";
  EXPECT_EQ(texts_in_model(), 5) << "the old characters and master are gone";
  EXPECT_EQ(md_check(h), "");
  // A new reference point moves the text onto the circle there.
  double np[12] = {0, 20};
  // The new point (0, 20) is off the circle of radius 8 and is brought onto it at (0, 8). With
  // code 1 the first character stands exactly there.
  modtxt(1, g, types, np, attrs().data(), t.data(), st);
  ASSERT_EQ(st, 0);
  const std::vector<Char> moved = chars(g);
  ASSERT_EQ(moved.size(), 4u);
  EXPECT_NEAR(moved[0].x, 0.0, 1e-4);
  EXPECT_NEAR(moved[0].y, 8.0, 1e-4);
  // Modes the frame text does not take, and empty texts.
  modtxt(5, g, types, pts, attrs().data(), t.data(), st);
  EXPECT_EQ(st, 1);
  const std::vector<TEXT16> empty = t16("");
  txt_modframe(3, g, pts, attrs().data(), empty.data(), st);
  EXPECT_EQ(st, 1);
  txt_modframe(0, g, pts, attrs().data(), empty.data(), st);
  EXPECT_EQ(st, 1);
}

TEST_F(TxtFrame, AFailedRebuildLeavesTheOldGroupWhole) {
  const ELEM_REF c = circle(0, 0, 8);
  const double pt[2] = {8, 0}, dir[2] = {0, 1};
  int32_t st = -1;
  ELEM_REF g = build("abc", pt, 1, 0, dir, c, st);
  ASSERT_EQ(st, 0);
  const std::vector<TEXT16> t = t16("wxyz");
  int32_t failed = 0, made = 0;
  for (int k = 0; k < 400; ++k) {
    SCOPED_TRACE(k);
    // The filler grows with each round, so the room left in the arrays varies and the refused
    // growth can strike at different steps of the rebuild.
    filler(20 + 3 * k);
    // Taken anew in each round, since a successful rebuild replaces the members that the next
    // failure is compared with.
    const std::vector<ELEM_REF> before = members(g);
    const int32_t texts = texts_in_model();
    arena_fail_after(0);
    // The group itself is passed in to be rebuilt, with its own last member as the frame.
    txt_mkframe(6, pt, 1, 0, dir, before.back(), attrs().data(), t.data(), g, st);
    arena_fail_after(-1);
    if (st == 0) {
      ++made;
      continue;
    }
    ++failed;
    const std::vector<ELEM_REF> now = members(g);
    ASSERT_EQ(now.size(), before.size());
    // The same elements in the same order, not just as many: a failed rebuild must not have
    // swapped a member for a new one.
    for (std::size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i].off, before[i].off);
    EXPECT_EQ(texts_in_model(), texts);
    EXPECT_EQ(md_check(h), "");
  }
  EXPECT_GT(made, 0);
  EXPECT_GE(failed, 3);
}

namespace {

// A curve (type 12) of straight cubic segments through the points: segment i from p[i] to
// p[i + 1], both tangents the chord, the polynomial shape (a 1, b 0).
ELEM_REF straight_curve(const std::vector<std::pair<double, double>>& p, int32_t sub) {
  // There is one segment fewer than points, so at least two points are needed.
  const int32_t n = static_cast<int32_t>(p.size()) - 1;
  // Four leading values, with the segment count third, then ten values per segment and the final
  // point. Three points give 4 + 20 + 2 = 26 values.
  std::vector<double> v = {1, 0, static_cast<double>(n), 1};
  for (int32_t i = 0; i < n; ++i) {
    const double dx = p[i + 1].first - p[i].first, dy = p[i + 1].second - p[i].second;
    const double seg[10] = {p[i].first, p[i].second, dx, dy, 1, 0, dx, dy, dx, dy};
    v.insert(v.end(), seg, seg + 10);
  }
  v.push_back(p.back().first);
  v.push_back(p.back().second);
  const int32_t d[8] = {12, sub, 1, 0, 0, 0, 0, 0};
  int32_t id = 0, st = -1;
  ELEM_REF c{0, 0};
  el_newrec(d, static_cast<int32_t>(v.size()), v.data(), id, c, st);
  EXPECT_EQ(st, 0);
  return c;
}

}  // namespace

TEST_F(TxtFrame, PositionsAlongCurves) {
  // An L of lengths 3 and 4. The first point falls on segment 1 at position 1, the second on
  // segment 2 at 3 + 2 = 5, which leaves 4 between them; segments count from 1.
  const ELEM_REF open = straight_curve({{0, 0}, {3, 0}, {3, 4}}, 4);
  EXPECT_NEAR(mf_upg_w15(open, 1, 0.0, 2, 1.0), 7.0, 1e-6) << "the fixture's length";
  int32_t side = 0, segs[2], kind = -9;
  double pos[3] = {0, 0, 0}, len = 0, pars[2];
  const double a[4] = {1, 0.1, 3.1, 2};
  txt_framepar(open, 2, a, side, pos, len, segs, pars, kind);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(side, 1);
  EXPECT_NEAR(pos[0], 1.0, 1e-6);
  EXPECT_NEAR(pos[1], 5.0, 1e-6);
  EXPECT_NEAR(pos[2], 7.0, 1e-6);
  EXPECT_NEAR(len, 4.0, 1e-6);
  EXPECT_EQ(segs[0], 1);
  EXPECT_EQ(segs[1], 2);
  const double same[4] = {1, 0, 1, 0};
  txt_framepar(open, 2, same, side, pos, len, segs, pars, kind);
  EXPECT_EQ(kind, 1) << "coinciding points on an open curve";
  // A closed square of side 2: the seam at (0, 0).
  const ELEM_REF sq = straight_curve({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 4);
  // The sides add up to 8. Forward from 1 to 7 is 6 and backward across the seam only 2, so mode 2
  // gives length 6 while mode 1 chooses side -1. The curve has subtype 4 here too, yet its kind is
  // that of a closed one.
  const double b[4] = {1, 0, 0, 1};  // positions 1 and 7
  txt_framepar(sq, 2, b, side, pos, len, segs, pars, kind);
  EXPECT_EQ(kind, 3);
  EXPECT_NEAR(len, 6.0, 1e-6);
  txt_framepar(sq, 1, b, side, pos, len, segs, pars, kind);
  EXPECT_EQ(side, -1) << "the shorter way round runs backward";
  const double seam[4] = {0, 0, 0, 0};
  txt_framepar(sq, 2, seam, side, pos, len, segs, pars, kind);
  EXPECT_EQ(kind, -3);
  EXPECT_NEAR(len, 8.0, 1e-6) << "the whole length";
}

TEST_F(TxtFrame, PastTheEndOfAnOpenCurveTheTextGoesStraightOn) {
  // The curve is only 1 long while the pitch is about 2.2, so every character after the first lies
  // beyond its end, on the extension of the last direction.
  const ELEM_REF open = straight_curve({{0, 0}, {1, 0}}, 4);
  const TXT_ATTRW a = attrs(2.0f, 1.5f);
  const double p = static_cast<double>(txt_real(a.data(), 2));
  const double pt[2] = {0, 0}, dir[2] = {1, 0};
  int32_t st = -1;
  const ELEM_REF g = build("ABCD", pt, 1, 0, dir, open, st, a);
  ASSERT_EQ(st, 0);
  const std::vector<Char> ch = chars(g);
  ASSERT_EQ(ch.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(ch[static_cast<std::size_t>(i)].x, i * p, 1e-5) << i;
    EXPECT_NEAR(ch[static_cast<std::size_t>(i)].y, 0.0, 1e-6) << i;
    EXPECT_EQ(ch[static_cast<std::size_t>(i)].angle, 0);
  }
  // The vertical alignment of a curve frame follows the direction and the side flag.
  TXT_ATTRW rec{};
  double o[2];
  int32_t bytes = 0;
  std::vector<TEXT16> s(8, TX_END);
  std::vector<ELEM_REF> t(8);
  ELEM_REF master{0, 0}, frame{0, 0};
  int32_t count = 0;
  txt_findtxt(1, g, count, t, master, frame, st);
  txt_getattr(o, rec, bytes, s, t[0], st);
  EXPECT_EQ(rec[11], 4) << "direction to the right, side flag 0";
  EXPECT_EQ(el_gettype(frame), 12) << "the frame copy of a curve";
}

// Characters along a bent open curve of straight segments (3 along x, 4 up, 3 back): the
// i-th lies at arc length s0 + i * pitch from the start, on the polyline, turned the way of
// its segment. The polyline's own point at each length is the expectation.
TEST_F(TxtFrame, CharactersAlongABentCurveLieAtTheirArcLengths) {
  const ELEM_REF curve = straight_curve({{0, 0}, {3, 0}, {3, 4}, {0, 4}}, 4);
  struct Case {
    float height;  // the pitch is 1.1 x the height
    double s0;     // the reference point's arc length
  };
  const Case cases[] = {{0.5f, 0.25}, {0.3f, 1.0}, {0.7f, 0.1}, {0.2f, 2.9}};
  // Gives the point and the angle at arc length s on the bent curve; a corner counts with the
  // segment before it.
  auto at = [](double s, double& x, double& y, int32_t& angle) {
    if (s <= 3.0) {
      x = s, y = 0.0, angle = 0;
    } else if (s <= 7.0) {
      x = 3.0, y = s - 3.0, angle = 900;
    } else {
      x = 3.0 - (s - 7.0), y = 4.0, angle = 1800;
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    const TXT_ATTRW a = attrs(c.height, 0.8f * c.height);
    const double pitch = static_cast<double>(txt_real(a.data(), 2));
    // The curve is 10 long, and truncating keeps the last character on it. For pitch 0.55 from
    // 0.25, 9.75 / 0.55 gives 17 characters, the last at 9.05.
    const int n = std::min(20, static_cast<int>((10.0 - c.s0) / pitch));
    double x0 = 0, y0 = 0;
    int32_t a0 = 0;
    at(c.s0, x0, y0, a0);
    // The reference points all lie on the first segment, which runs along x, so this direction
    // makes the text follow the curve forward.
    const double pt[2] = {x0, y0}, dir[2] = {1, 0};
    int32_t st = -1;
    const ELEM_REF g = build(std::string(static_cast<std::size_t>(n), 'x'), pt, 1, 0, dir, curve, st, a);
    ASSERT_EQ(st, 0);
    const std::vector<Char> ch = chars(g);
    ASSERT_EQ(ch.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const double s = c.s0 + i * pitch;
      double x = 0, y = 0;
      int32_t angle = 0;
      at(s, x, y, angle);
      EXPECT_NEAR(ch[static_cast<std::size_t>(i)].x, x, 1e-4) << i;
      EXPECT_NEAR(ch[static_cast<std::size_t>(i)].y, y, 1e-4) << i;
      // At a corner either segment's angle would be right, and rounding decides which one comes
      // out. The first case does hit one: 0.25 + 5 * 0.55 = 3.0. Only the position is checked
      // there.
      if (std::fabs(s - 3.0) > 1e-3 && std::fabs(s - 7.0) > 1e-3) {
        EXPECT_EQ(ch[static_cast<std::size_t>(i)].angle, angle) << i;
      }
    }
  }
}

// A curve's length between two places against the segment lengths summed one by one, as
// the length was summed before it read the curve once: the same value to the last bit, for
// runs inside one segment, across segments, round the seam of a closed curve and past either
// end.
TEST_F(TxtFrame, CurveLengthsAreTheirSegmentLengthsSummed) {
  auto summed = [](const ELEM_REF& e, int32_t seg1, double t1, int32_t seg2, double t2) {
    // Only a curve of subtype 1 runs on across its seam. On another curve a start segment behind
    // the end segment gives an empty run and the sum 0.
    const bool wrap = el_getsubtype(e) == 1 && (seg1 > seg2 || (seg1 == seg2 && t1 > t2));
    double total = 0.0;
    auto run = [&](int32_t from, int32_t to, bool first_from, bool last_to) {
      // Inner segments count from 0 to 1; only the first and last are cut at t1 and t2. The cap
      // bounds a run to 4096 segments.
      for (int32_t k = from; k <= to && k - from < 4096; ++k)
        total += mf_upg_w17(e, k, first_from && k == from ? t1 : 0.0,
                            last_to && k == to ? t2 : 1.0);
    };
    if (!wrap) {
      run(seg1, seg2, true, true);
    } else {
      // The 4 is the segment count of the curves below. From place 0.6 to 0.3 of segment 4, this
      // adds the rest of segment 4, then segments 1 to 3 and the first part of 4.
      run(seg1, 4, true, false);
      run(1, seg2, false, true);
    }
    return total;
  };
  const ELEM_REF bent = straight_curve({{0, 0}, {3, 0}, {3, 4}, {0, 4}, {-1, 1.5}}, 4);
  const ELEM_REF closed = straight_curve({{0, 0}, {2, 0}, {2.5, 2}, {0, 2}, {0, 0}}, 1);
  struct Case {
    int32_t seg1;
    double t1;
    int32_t seg2;
    double t2;
  };
  // The cases with segments 0 and 9 reach past the ends of curves that have segments 1 to 4.
  const Case cases[] = {{1, 0.0, 4, 1.0}, {1, 0.25, 1, 0.75}, {2, 0.5, 3, 0.1},
                        {3, 0.9, 1, 0.2}, {4, 0.6, 4, 0.3},  {1, 0.0, 1, 0.0},
                        {0, 0.0, 2, 1.0}, {2, 0.0, 9, 1.0},  {3, 0.3, 2, 0.7}};
  for (const ELEM_REF& e : {bent, closed})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << el_getsubtype(e) << ": " << c.seg1 << " " << c.t1
                                      << " " << c.seg2 << " " << c.t2);
      // Compared exactly, not within a margin. Floating-point sums depend on the order of adding,
      // so both sides must add the segments in the same order.
      EXPECT_EQ(mf_upg_w15(e, c.seg1, c.t1, c.seg2, c.t2), summed(e, c.seg1, c.t1, c.seg2, c.t2));
    }
  // The comparison above would also hold if both sides were wrong alike, so one length is checked
  // by geometry: 3 + 4 + 3 and the slanted last segment.
  EXPECT_NEAR(mf_upg_w15(bent, 1, 0.0, 4, 1.0), 10.0 + std::hypot(1.0, 2.5), 1e-6);
}
