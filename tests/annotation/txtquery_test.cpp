// Reading text-bearing elements: text elements, annotation groups and frame texts, with
// the model-rotation correction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "annotation/txtquery.h"
#include "model/propblk.h"
#include "support/txt_fixture.h"

namespace {

// Reads elements placed by fixture helpers and checks both what a query returns and what it leaves
// alone. The query helper fills the outputs with markers, calls txt_query and hands back status
// and outputs together, so a surviving marker shows an output that was not written. The mode picks
// the outputs: 0 gives points, record and text, 1 the points, 2 the record, 3 the text; 4 to 7
// repeat these without removing the model rotation. That rotation is shared state within a test:
// rotate acts on the queries after it, so the order of the blocks matters.
constexpr double kPi = 3.14159265358979323846;

class TxtQuery : public TxtModel {
 protected:
  // The markers -9 and "?" must differ from the values a test expects, or an unwritten output
  // would pass as a correct one. An empty text is a result of its own: s becomes "" when only a
  // terminator is stored and stays "?" when nothing is.
  struct Q {
    int32_t st = -9, bytes = -9;
    int32_t types[2] = {-9, -9};
    double p[TXT_QPOINTS] = {-9, -9, -9, -9, -9, -9};
    TXT_ATTRW a{};
    std::string s = "?";
  };
  // The room counts text units including the terminator, so a room of 64 holds 63 characters.
  Q query(int32_t mode, const ELEM_REF& e, std::size_t room = TXT_TEXTMAX + 1) {
    Q q;
    q.a.fill(-9);
    // The first unit decides whether a text was written, so a test text must not begin with '#'.
    std::vector<TEXT16> t(room, TEXT16::of('#'));
    txt_query(mode, e, q.types, q.p, q.a.data(), q.bytes, t, q.st);
    if (!t.empty() && t[0] != TEXT16::of('#')) q.s = narrow(t.data());
    return q;
  }
};

// Rotation x view dependence x owner x mode: a text stored at 40 degrees.
TEST_F(TxtQuery, RotationCorrection) {
  struct Rot {
    double deg;
    int32_t removed;  // tenths removed from the angle when the correction applies
  };
  // The rotation is rounded to whole degrees before it is removed: 30.4 becomes 30, thus 300
  // tenths, and -0.6 becomes -1, thus -10, which turns the stored 400 into 410. At 0.005 degrees
  // nothing is left to remove.
  const Rot rots[] = {{30.0, 300}, {30.4, 300}, {-0.6, -10}, {0.005, 0}};
  for (const Rot& r : rots) {
    rotate(r.deg * kPi / 180.0);
    for (int32_t vd : {0, 2, 3}) {
      for (bool aux : {false, true}) {
        TXT_ATTRW a = attrs(2.0f, 1.0f, 400);
        a[6] = vd;
        const ELEM_REF e = newtext("rot", 1.0, 2.0, a);
        // Rewriting the owner word puts the text in a second view, where its angle must come back
        // as stored even though the model is rotated.
        if (aux) el_hdrw(e)[EH_OWNER] = aux_view().off;
        for (int32_t mode = 0; mode < 8; ++mode) {
          const Q q = query(mode, e);
          const int32_t m = mode % 4;
          ASSERT_EQ(q.st, 0) << mode;
          EXPECT_EQ(q.types[0], 1002);
          // Three conditions must hold together: a mode below 4, an owner that is not a second
          // view, and a view dependence other than 2 or 3.
          const bool correct = mode < 4 && !aux && vd != 2 && vd != 3;
          if (m == 0 || m == 2)
            EXPECT_EQ(q.a[5], 400 - (correct ? r.removed : 0))
                << r.deg << " vd " << vd << " aux " << aux << " mode " << mode;
          else
            EXPECT_EQ(q.a[5], -9) << "mode " << mode << " leaves the record";
          if (m == 0 || m == 1) {
            EXPECT_DOUBLE_EQ(q.p[0], 1.0);
            EXPECT_DOUBLE_EQ(q.p[1], 2.0);
            EXPECT_EQ(q.p[2], -9) << "one point";
          } else {
            EXPECT_EQ(q.p[0], -9);
          }
          if (m == 0 || m == 3) {
            EXPECT_EQ(q.s, "rot");
            // Two bytes for each of the three characters; the terminator is not counted.
            EXPECT_EQ(q.bytes, 6);
          } else {
            EXPECT_EQ(q.s, "?");
            EXPECT_EQ(q.bytes, -9);
          }
        }
      }
    }
  }
}

TEST_F(TxtQuery, LeaderNoteTextTurnsAboutTheLineEnd) {
  const double p[2] = {0, 0}, q[2] = {10, 0}, t[2] = {12, 0};
  const ELEM_REF n = leader(p, q, t, "lead");
  Q r = query(0, n);
  ASSERT_EQ(r.st, 0);
  EXPECT_EQ(r.types[0], 3018);
  EXPECT_EQ(r.types[1], 1);
  EXPECT_NEAR(r.p[0], 0, 1e-12);
  EXPECT_NEAR(r.p[2], 10, 1e-12);
  EXPECT_NEAR(r.p[4], 12, 1e-12);
  EXPECT_NEAR(r.p[5], 0, 1e-12);
  EXPECT_EQ(r.s, "lead");
  rotate(kPi / 2);
  r = query(1, n);
  // The text lies (2, 0) from the line end; turned by -90 degrees that is (0, -2), which gives
  // (10, -2).
  EXPECT_NEAR(r.p[4], 10, 1e-12) << "turned by -90 degrees about (10, 0)";
  EXPECT_NEAR(r.p[5], -2, 1e-12);
  r = query(5, n);
  EXPECT_NEAR(r.p[4], 12, 1e-12) << "mode 5: no correction";
  EXPECT_NEAR(r.p[5], 0, 1e-12);
  // Without a text point 3 is point 2; mode 1 reads no text.
  const ELEM_REF bare = leader(p, q, nullptr, "");
  r = query(1, bare);
  EXPECT_EQ(r.st, 0);
  // The model is still rotated by 90 degrees here, but point 3 coincides with the centre of the
  // turn and so does not move.
  EXPECT_NEAR(r.p[4], 10, 1e-12);
  EXPECT_NEAR(r.p[5], 0, 1e-12);
  r = query(0, bare);
  // Status 4 reports the missing text: the text output is emptied and its byte count set to 0,
  // while the record keeps its markers.
  EXPECT_EQ(r.st, 4);
  EXPECT_EQ(r.bytes, 0);
  EXPECT_EQ(r.s, "");
  EXPECT_EQ(r.a[0], -9);
}

TEST_F(TxtQuery, CircleSymbolAndOtherGroups) {
  const ELEM_REF c = circlenote(3.0, 4.0, 2.5, nullptr);
  Q r = query(1, c);
  EXPECT_EQ(r.st, 0);
  EXPECT_DOUBLE_EQ(r.p[0], 3.0);
  EXPECT_DOUBLE_EQ(r.p[1], 4.0);
  EXPECT_DOUBLE_EQ(r.p[2], 2.5);
  // The third value is the radius, so a circle note fills three values and leaves the rest.
  EXPECT_EQ(r.p[3], -9);
  r = query(0, c);
  EXPECT_EQ(r.st, 4);
  EXPECT_DOUBLE_EQ(r.p[2], 2.5);
  EXPECT_EQ(r.s, "");
  EXPECT_EQ(r.bytes, 0);
  EXPECT_EQ(r.a[5], -9) << "record unwritten";
  const std::string label = "C1";
  r = query(0, circlenote(1.0, 1.0, 1.0, &label));
  EXPECT_EQ(r.st, 0);
  EXPECT_EQ(r.s, "C1");
  // A symbol note: the position of its member.
  const ELEM_REF sym = group(3018, 3, {mk(2002, 2, {7.0, 8.0, 1.0, 0.0, 1.0, 1.0})});
  r = query(1, sym);
  EXPECT_EQ(r.st, 0);
  EXPECT_DOUBLE_EQ(r.p[0], 7.0);
  EXPECT_DOUBLE_EQ(r.p[1], 8.0);
  EXPECT_EQ(r.p[2], -9);
  // Subtype 5 and a line carry no text kind: only the types.
  for (const ELEM_REF& e : {group(3018, 5, {segment(0, 0, 1, 1)}), segment(0, 0, 1, 1)}) {
    r = query(0, e);
    EXPECT_EQ(r.st, 3);
    // The types are written even with status 3, so a caller can still see what kind of element it
    // asked about.
    EXPECT_NE(r.types[0], -9);
    EXPECT_EQ(r.p[0], -9);
    EXPECT_EQ(r.s, "?");
    EXPECT_EQ(r.bytes, -9);
  }
  // Bad modes write nothing.
  for (int32_t mode : {8, -1, 12}) {
    r = query(mode, c);
    EXPECT_EQ(r.st, 1) << mode;
    EXPECT_EQ(r.types[0], -9);
  }
}

TEST_F(TxtQuery, InLineNotePieces) {
  // Two pieces: start of the first, end of the second, the text between.
  ELEM_REF n = group(3018, 4, {segment(0, 0, 4, 0), newtext("in", 5, 0), segment(6, 0, 10, 0)});
  Q r = query(1, n);
  ASSERT_EQ(r.st, 0);
  EXPECT_NEAR(r.p[0], 0, 1e-12);
  EXPECT_NEAR(r.p[2], 10, 1e-12);
  EXPECT_NEAR(r.p[4], 5, 1e-12);
  // One remaining piece that ends nearer than the text: its end is the text origin.
  n = group(3018, 4, {segment(0, 0, 2, 0), newtext("in", 5, 1)});
  r = query(0, n);
  ASSERT_EQ(r.st, 0);
  // The text origin (5, 1) is about 5.1 from the start and the piece ends at 2, so the farther
  // origin is taken as the note's end.
  EXPECT_NEAR(r.p[2], 5, 1e-12);
  EXPECT_NEAR(r.p[3], 1, 1e-12);
  // Without a text, mode 1 reads it all the same: status 4, points valid.
  n = group(3018, 4, {segment(0, 0, 2, 0)});
  r = query(1, n);
  // Unlike the leader and circle notes, which give status 0 in mode 1 without a text, an in-line
  // note needs the text origin to settle its end point.
  EXPECT_EQ(r.st, 4);
  EXPECT_NEAR(r.p[2], 2, 1e-12) << "no text origin lies farther than the piece's end";
}

TEST_F(TxtQuery, FrameTexts) {
  for (int32_t ft : {3, 12}) {
    const ELEM_REF g = frametext("abc ", ft, 1);
    int32_t count = -1, st = -1;
    ELEM_REF texts[8], master{0, 0}, frame{0, 0};
    txt_findtxt(1, g, count, texts, master, frame, st);
    ASSERT_EQ(st, 0);
    // A frame text holds one text element per character, the trailing blank included.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(el_getbit27(master), 1);
    EXPECT_EQ(el_gettype(frame), ft);
    Q r;
    for (int k = 0; k < 4; ++k) {
      r = query(3, texts[k]);
      EXPECT_EQ(r.s, std::string(1, "abc "[k])) << "member order, blanks kept";
    }
    // Room for two: no more are written.
    ELEM_REF two[2];
    txt_findtxt(1, g, count, two, master, frame, st);
    // The count is the number of texts found, not the number stored, so it can exceed the room
    // given.
    EXPECT_EQ(count, 4);
    r = query(0, g);
    EXPECT_EQ(r.st, 0);
    EXPECT_EQ(r.s, "abc ");
    EXPECT_EQ(r.bytes, 8);
    EXPECT_DOUBLE_EQ(r.p[0], 5.0);
    EXPECT_DOUBLE_EQ(r.p[1], 6.0);
    EXPECT_EQ(query(5, g).st, 1) << "mode 5 on a frame text";
    EXPECT_EQ(query(5, texts[0]).st, 0) << "mode 5 on a text element is mode 1";
  }
  // The frame text's own reading.
  TXT_ATTRW a = attrs(2.0f, 1.0f, 457);
  a[9] = 2;
  const ELEM_REF g = frametext("xy", 3, 1, a);
  double o[2], dir[2];
  int32_t code = 0, side = 0, st = -1;
  ELEM_REF frame{0, 0};
  TXT_ATTRW rec{};
  std::vector<TEXT16> t(16);
  txt_qframe(0, g, o, code, side, dir, frame, rec.data(), t, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(side, 1);
  // The 457 tenths are cut to 45 whole degrees, whereas rounding would give 46. The direction is a
  // unit vector at that angle.
  EXPECT_NEAR(dir[0], std::cos(45.0 * kPi / 180.0), 1e-12) << "45.7 degrees as 45";
  EXPECT_NEAR(dir[1], std::sin(45.0 * kPi / 180.0), 1e-12);
  EXPECT_EQ(el_gettype(frame), 3);
  EXPECT_FLOAT_EQ(txt_real(rec.data(), 0), 2.0f) << "view scale 1";
  EXPECT_EQ(narrow(t.data()), "xy");
  // Mode 4 is refused here, although txt_query accepts it for text elements and notes.
  txt_qframe(4, g, o, code, side, dir, frame, rec.data(), t, st);
  EXPECT_EQ(st, 1);
  // Side flag 0, and no property 500.
  txt_qframe(1, frametext("q", 3, 0), o, code, side, dir, frame, nullptr, {}, st);
  // Mode 1 asks for neither record nor text, so a null record and an empty text span are accepted.
  EXPECT_EQ(st, 0);
  EXPECT_EQ(side, 0);
  txt_qframe(1, frametext("q", 3, -1), o, code, side, dir, frame, nullptr, {}, st);
  EXPECT_EQ(st, 1);
  // Not a frame text, or too few members.
  int32_t count = -1;
  ELEM_REF m{0, 0};
  txt_findtxt(0, circlenote(0, 0, 1, nullptr), count, {}, m, frame, st);
  EXPECT_EQ(st, 1);
  txt_findtxt(0, group(3014, 2, {newtext("a")}), count, {}, m, frame, st);
  EXPECT_EQ(st, 1);
  // Still the value set before the two failing calls, so the count means something only with
  // status 0.
  EXPECT_EQ(count, -1) << "never a negative count";
}

TEST_F(TxtQuery, LongTextIntoSmallRoomAndSecondNames) {
  const std::string s(5000, 'k');
  const ELEM_REF e = newtext(s);
  Q r = query(0, e, 64);
  EXPECT_EQ(r.st, 0);
  // 63 characters of two bytes: the count covers the part that was stored, not the 5000 characters
  // of the element.
  EXPECT_EQ(r.bytes, 126);
  EXPECT_EQ(r.s, s.substr(0, 63));
  r = query(3, e, 5001);
  EXPECT_EQ(r.bytes, 10000);
  EXPECT_EQ(r.s, s);
  // txt_queryw, txt_settext and dim_getcomp read through the same bodies.
  rotate(0.5);
  int32_t types[2], st = -1;
  double p[TXT_QPOINTS];
  TXT_ATTRW a{};
  std::vector<TEXT16> t(TXT_TEXTMAX + 1);
  txt_queryw(2, newtext("w", 0, 0, attrs(1, 1, 900)), types, p, a.data(), t, st);
  EXPECT_EQ(st, 0);
  // 0.5 radians is about 28.65 degrees, rounded to 29, so 290 tenths are removed and 610 remain.
  EXPECT_EQ(a[5], 900 - 290);
  int32_t type = 0, bytes = 0;
  txt_settext(0, newtext("set", 0, 0, attrs(1, 1, 900)), type, p, a.data(), bytes, t.data(), st);
  EXPECT_EQ(type, 1002);
  EXPECT_EQ(a[5], 610);
  EXPECT_EQ(narrow(t.data()), "set");
  double v = 0.0;
  dim_getcomp(h, v, st);
  // dim_getcomp returns the model rotation in radians and unrounded, unlike the correction applied
  // to angles.
  EXPECT_EQ(v, 0.5);
}

// Member lists that name no live element (a damaged block) are passed over.
TEST_F(TxtQuery, DamagedMemberListsEndWithAStatus) {
  // These words take the place of the four member references, so a reader that followed them
  // without a check would leave the live elements.
  const int32_t junk[4] = {999999, -5, 7, 123456789};
  for (const auto& [type, sub] : {std::pair{3018, 1}, std::pair{3018, 4}, std::pair{3014, 2}}) {
    ELEM_REF g = tm_newelem(h, type, sub, 4);
    el_putwords(g, 4, 0, junk);
    const Q r = query(0, g);
    EXPECT_EQ(r.st, 4) << type << "/" << sub;
    EXPECT_EQ(r.s, "");
  }
  ELEM_REF g = tm_newelem(h, 3014, 2, 4);
  el_putwords(g, 4, 0, junk);
  int32_t count = -1, st = -1;
  ELEM_REF texts[4], master{0, 0}, frame{0, 0};
  txt_findtxt(1, g, count, texts, master, frame, st);
  // Status 0 does not mean that a master or frame was found; offset 0 in the reference tells that
  // it was not.
  EXPECT_EQ(st, 0);
  EXPECT_EQ(master.off, 0);
  EXPECT_EQ(frame.off, 0);
}

}  // namespace
