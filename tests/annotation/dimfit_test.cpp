// The fitting of a dimension to its value text: extension pieces, the text gap, the
// terminator codes, the box, the dispatch, redrawing and the current model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/dimfit.h"
#include "annotation/txtquery.h"
#include "base/units.h"
#include "base/words.h"
#include "display/dpelem.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "modelfile/text/mftxtbox.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "support/dim_fixture.h"
#include "ui/cstab.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// One piece of a dimension as a geometry: type, subtype, values 4 and 5 (span), the first
// three values and the two terminator codes.
struct Piece {
  int32_t type, sub;
  double s, e;
  int32_t c1 = -1, c2 = -1;  // -1: not compared
};
bool near(double a, double b) {
  return std::fabs(a - b) < 1e-4;
}

}  // namespace

class DimFit : public DimModel {
 protected:
  void SetUp() override {
    DimModel::SetUp();
    drwunits.upi = 1.0;
    cs_txtcodes();
    dp_elemstart();
  }

  // A value text (subtype 10) whose box spans x0..x1 with its vertical middle at ym; the
  // box's height follows from its width. units: the characters (empty: an empty text).
  ELEM_REF vtext(double x0, double x1, double ym, std::vector<uint16_t> units = {'A'}) {
    if (units.empty()) units = {'A'};
    const bool empty = units.size() == 1 && units[0] == 0;
    if (empty) units.clear();
    // The box at the origin, for a text of height 1.
    auto make = [&](double h, double ox, double oy) {
      std::vector<TEXT16> t;
      for (uint16_t u : units) t.push_back(TEXT16::of(u));
      t.push_back(TX_END);
      const double o[2] = {ox, oy};
      ELEM_REF e{0, 0};
      int32_t st = -1;
      const TXT_ATTRW a = attrs(static_cast<float>(h), static_cast<float>(0.75 * h));
      txt_mkrecord(1, o, a, static_cast<int32_t>(2 * units.size()), t.data(), e, st);
      EXPECT_EQ(st, 0);
      return e;
    };
    ELEM_REF probe = make(1.0, 0.0, 0.0);
    double c[8];
    txt_boxpts(probe, c);
    int32_t st = 0;
    el_delete(probe, st);
    const double w = c[2] - c[0];
    const double h = std::max(w > 0 ? (x1 - x0) / w : 1.0, 1e-3);
    ELEM_REF t1 = make(h, 0.0, 0.0);
    txt_boxpts(t1, c);
    el_delete(t1, st);
    const double ox = x0 - c[0], oy = ym - (c[1] + c[5]) * 0.5;
    ELEM_REF t = make(h, ox, oy);
    el_setsubtype(10, t);
    return t;
  }
  // Moves a text so that its box starts at x0 with its middle at ym.
  void move_text(const ELEM_REF& t, double x0, double ym) {
    double c[8], o[2];
    txt_boxpts(t, c);
    TXT_ATTRW a{};
    int32_t bytes = 0, st = 0;
    std::vector<TEXT16> text(TXT_TEXTMAX + 1);
    txt_getattr(o, a, bytes, text, t, st);
    ASSERT_EQ(st, 0);
    o[0] += x0 - c[0];
    o[1] += ym - (c[1] + c[5]) * 0.5;
    ELEM_REF r = t;
    txt_mkrecord(2, o, a, bytes, text.data(), r, st);
    ASSERT_EQ(st, 0);
  }
  static void text_origin(const ELEM_REF& t, double* o) {
    TXT_ATTRW a{};
    int32_t bytes = 0, st = 0;
    std::vector<TEXT16> text(TXT_TEXTMAX + 1);
    txt_getattr(o, a, bytes, text, t, st);
  }
  // A member piece with terminator codes.
  ELEM_REF piece(int32_t type, int32_t sub, std::vector<double> v, int32_t c1 = 0, int32_t c2 = 0) {
    const int32_t d[8] = {type, sub, 1, 0, 0, 0, c1, c2};
    int32_t id = 0, st = 0;
    ELEM_REF r{0, 0};
    el_newrec(d, 5, v.data(), id, r, st);
    EXPECT_EQ(st, 0);
    return r;
  }
  // A horizontal dimension line 0..10 on y = 0, or an arc (centre 0, radius 10).
  ELEM_REF line(double s = 0, double e = 10, int32_t c1 = 1, int32_t c2 = 1) {
    return piece(2, 1, {0.0, 1.0, 0.0, s, e}, c1, c2);
  }
  ELEM_REF arc(double s, double e, int32_t c1 = 1, int32_t c2 = 1) {
    return piece(3, 3, {0.0, 0.0, 10.0, s, e}, c1, c2);
  }
  ELEM_REF dim(int32_t type, int32_t kind, std::vector<ELEM_REF> m) {
    ELEM_REF d = dimension(type, kind, m);
    el_setlink(view.off, d);
    return d;
  }
  // The line, arc and conic members of a dimension as pieces, sorted.
  std::vector<Piece> pieces(const ELEM_REF& d) {
    std::vector<Piece> v;
    for (int32_t off : slots(d)) {
      ELEM_REF r{d.hdl, off};
      if (off == 0 || !el_reflive(r)) continue;
      int32_t t = 0, s = 0;
      el_gettypes(r, t, s);
      if (t != 2 && t != 3) continue;
      double x[5];
      el_getpts(r, 5, 0, x);
      v.push_back(Piece{t, s, x[3], x[4], el_getbyte2(r), el_getbyte3(r)});
    }
    std::sort(v.begin(), v.end(), [](const Piece& a, const Piece& b) {
      return std::tie(a.sub, a.s, a.e) < std::tie(b.sub, b.s, b.e);
    });
    return v;
  }
  void expect_pieces(const ELEM_REF& d, std::vector<Piece> want, const std::string& what) {
    std::vector<Piece> got = pieces(d);
    std::sort(want.begin(), want.end(), [](const Piece& a, const Piece& b) {
      return std::tie(a.sub, a.s, a.e) < std::tie(b.sub, b.s, b.e);
    });
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].type, want[k].type) << what << " piece " << k;
      EXPECT_EQ(got[k].sub, want[k].sub) << what << " piece " << k;
      EXPECT_NEAR(got[k].s, want[k].s, 1e-4) << what << " piece " << k;
      EXPECT_NEAR(got[k].e, want[k].e, 1e-4) << what << " piece " << k;
      if (want[k].c1 >= 0) {
        EXPECT_EQ(got[k].c1, want[k].c1) << what << " piece " << k;
      }
      if (want[k].c2 >= 0) {
        EXPECT_EQ(got[k].c2, want[k].c2) << what << " piece " << k;
      }
    }
  }
  void fit(const ELEM_REF& d, int32_t mode = 0, int32_t want = 0) {
    int32_t st = -1;
    dim_update(mode, d, st);
    EXPECT_EQ(st, want);
  }
  void set_value(const ELEM_REF& d, double v) {
    int32_t w[2], st = 0;
    word_putdbl(w, v);
    el_putsub(d, DIMSR_VALUE, 0, 6, 2, w, st);
    ASSERT_EQ(st, 0);
  }
};

// Straight and arc extension pieces and the moved ends of datum and chamfer lines.
TEST_F(DimFit, ExtensionCases) {
  struct Case {
    int32_t type, kind;
    double x0, x1;
    std::vector<Piece> want;
  };
  const std::vector<Case> cases = {
      {3015, 1, 12, 14, {{2, 1, 0, 10}, {2, 6, 10, 14, 0, 0}}},
      {3015, 1, 3, 5, {{2, 1, 0, 10}}},
      {3015, 1, -2, 2, {{2, 1, 0, 10}, {2, 6, -2, 0, 0, 0}}},
      {3015, 1, -2, 12, {{2, 1, 0, 10}, {2, 6, -2, 0}, {2, 6, 10, 12}}},
      {3021, 4, 3, 5, {{2, 1, 3, 10}}},
      {3015, 13, 6, 8, {{2, 1, 0, 8}}},
      {3015, 13, 10, 12, {{2, 1, 0, 10}, {2, 6, 10, 12}}},
      {3021, 13, 6, 8, {{2, 1, 0, 8}}},
  };
  for (const Case& c : cases) {
    ELEM_REF d = dim(c.type, c.kind, {line(), vtext(c.x0, c.x1, 3.0)});
    fit(d);
    expect_pieces(d, c.want, std::to_string(c.type) + "/" + std::to_string(c.kind) + " at " +
                                 std::to_string(c.x0));
  }
}

TEST_F(DimFit, ExtensionMovedBackDropsPiece) {
  ELEM_REF t = vtext(12, 14, 3.0);
  ELEM_REF d = dim(3015, 1, {line(), t});
  fit(d);
  expect_pieces(d, {{2, 1, 0, 10}, {2, 6, 10, 14}}, "beyond");
  move_text(t, 3, 3.0);
  fit(d);
  expect_pieces(d, {{2, 1, 0, 10}}, "back inside");
}

TEST_F(DimFit, AngleExtensionArc) {
  // A text whose bottom edge is seen from the centre between 1.2 and 1.4 rad.
  const double y = 5.0, x0 = y / std::tan(1.4), x1 = y / std::tan(1.2);
  ELEM_REF t = vtext(x0, x1, 0.0);
  double c[8];
  txt_boxpts(t, c);
  move_text(t, x0, (c[1] + c[5]) * 0.5 + (y - c[1]));
  txt_boxpts(t, c);
  const double a1 = std::atan2(c[1], c[0]), a2 = std::atan2(c[3], c[2]);
  ASSERT_NEAR(std::max(a1, a2), 1.4, 1e-4);
  ASSERT_NEAR(std::min(a1, a2), 1.2, 1e-4);
  ELEM_REF d = dim(3015, 8, {arc(0.2, 1.0), t});
  fit(d);
  expect_pieces(d, {{3, 3, 0.2, 1.0}, {3, 4, 1.0, std::max(a1, a2), 0, 0}}, "angle");
}

// The gap of a type-3016 line as its text moves: in it, beyond it, over its end, over it.
TEST_F(DimFit, GapSequence) {
  ELEM_REF t = vtext(4, 6, 0.0);
  ELEM_REF d = dim(3016, 1, {line(0, 10, 3, 7), t});
  fit(d);
  expect_pieces(d, {{2, 1, 0, 4, 3, 0}, {2, 6, 6, 10, 0, 7}}, "4..6");
  move_text(t, 12, 0.0);
  fit(d);
  expect_pieces(d, {{2, 1, 0, 10, 3, 7}, {2, 12, 10, 12, 0, 0}}, "12..14");
  ELEM_REF t2 = vtext(8, 12, 0.0);
  ELEM_REF d2 = dim(3016, 1, {line(0, 10, 3, 7), t2});
  fit(d2);
  expect_pieces(d2, {{2, 1, 0, 8, 3, 0}, {2, 6, 10, 10, 0, 7}}, "8..12");
  ELEM_REF d3 = dim(3016, 1, {line(0, 10, 3, 7), vtext(-2, 12, 0.0)});
  fit(d3);
  expect_pieces(d3, {{2, 1, 0, 0}, {2, 6, 10, 10}}, "whole line");
}

TEST_F(DimFit, DatumAndChamferInGapBranch) {
  ELEM_REF d = dim(3016, 4, {line(), vtext(3, 5, 0.0)});
  fit(d);
  expect_pieces(d, {{2, 1, 5, 10}}, "3016 datum");
  ELEM_REF c = dim(3022, 13, {line(), vtext(3, 5, 0.0)});
  fit(c);
  expect_pieces(c, {{2, 1, 0, 3}}, "3022 chamfer");
}

TEST_F(DimFit, ArcGap) {
  // A narrow box whose side edges meet the circle of radius 10 at 0.6 and 0.9 rad.
  const double R = 10.0;
  const double xl = R * std::cos(0.9), xr = R * std::cos(0.6);
  const double ym = R * (std::sin(0.6) + std::sin(0.9)) * 0.5;
  for (auto [s, e, full] : {std::tuple{0.0, 1.5, 1.5}, {0.0, 0.0, 2 * kPi}}) {
    ELEM_REF d = dim(3016, 8, {arc(s, e), vtext(xl, xr, ym)});
    fit(d);
    expect_pieces(d, {{3, 3, 0.0, 0.6}, {3, 4, 0.9, full}}, "arc gap to " + std::to_string(e));
  }
}

// A fit that is right changes nothing: no element word, nothing created or deleted.
TEST_F(DimFit, IdempotentOverGrid) {
  const std::vector<std::pair<double, double>> spans = {{-5, -3}, {-1, 1}, {4, 6},
                                                        {9, 11},  {12, 14}, {-2, 12}};
  const std::vector<std::vector<uint16_t>> texts = {{0}, {'A'}, {0xF704, 'A', 0xF703}};
  int32_t runs = 0;
  for (int32_t type : {3015, 3016, 3021, 3022})
    for (int32_t kind : {1, 4, 8, 13})
      for (const auto& sp : spans)
        for (const auto& tx : texts) {
          ELEM_REF body = kind == 8 ? arc(0.2, 1.0) : line();
          double x0 = sp.first, x1 = sp.second, ym = 0.0;
          if (kind == 8) {  // the same spans laid along the arc's chord region
            x0 = 4 + sp.first * 0.5, x1 = 4 + sp.second * 0.5, ym = 7.0;
          }
          ELEM_REF d = dim(type, kind, {body, vtext(x0, x1, ym, tx)});
          fit(d);
          const std::vector<int32_t> once = image();
          const std::vector<Piece> first = pieces(d);
          fit(d);
          EXPECT_EQ(image(), once) << type << "/" << kind << " at " << x0 << " text "
                                   << tx.size();
          EXPECT_EQ(pieces(d).size(), first.size());
          ++runs;
        }
  EXPECT_EQ(runs, 4 * 4 * 6 * 3);
}

TEST_F(DimFit, AwayAndBackGivesTheSamePieces) {
  for (int32_t type : {3015, 3016}) {
    ELEM_REF t = vtext(12, 14, 0.0);
    ELEM_REF d = dim(type, 1, {line(), t});
    fit(d);
    const std::vector<Piece> first = pieces(d);
    move_text(t, 4, 0.0);
    fit(d);
    move_text(t, 12, 0.0);
    fit(d);
    const std::vector<Piece> again = pieces(d);
    ASSERT_EQ(again.size(), first.size()) << type;
    for (std::size_t k = 0; k < first.size(); ++k) {
      EXPECT_EQ(again[k].sub, first[k].sub);
      EXPECT_TRUE(near(again[k].s, first[k].s) && near(again[k].e, first[k].e)) << type;
      EXPECT_EQ(again[k].c1, first[k].c1);
      EXPECT_EQ(again[k].c2, first[k].c2);
    }
  }
}

// Which branch runs, seen through what changes.
TEST_F(DimFit, Dispatch) {
  struct Case {
    int32_t type, kind;
    bool part8;
    bool arcline;
    size_t pieces;  // pieces after the fit, from one dimension line
  };
  const std::vector<Case> cases = {
      {3016, 1, true, false, 1},  {3022, 1, true, false, 1},  {3021, 9, true, false, 1},
      {3015, 1, true, false, 1},  {3020, 1, true, false, 1},  {3015, 4, false, false, 1},
      {3020, 5, false, false, 1}, {3016, 12, false, false, 1}, {3021, 12, false, false, 1},
      {3015, 12, false, false, 1}, {3016, 1, false, false, 2}, {3021, 8, false, true, 2},
      {3015, 8, false, true, 1},  {3015, 1, false, false, 1}, {3021, 1, false, false, 1},
  };
  for (const Case& c : cases) {
    std::vector<ELEM_REF> m = {c.arcline ? arc(0.0, 1.5) : line()};
    if (c.arcline) {
      const double R = 10.0;
      m.push_back(vtext(R * std::cos(0.9), R * std::cos(0.6),
                        R * (std::sin(0.6) + std::sin(0.9)) * 0.5));
    } else {
      m.push_back(vtext(4, 6, 0.0));
    }
    if (c.part8) m.push_back(piece(2, 5, {0.0, 1.0, 5.0, 0.0, 3.0}));
    ELEM_REF d = dim(c.type, c.kind, m);
    const std::vector<int32_t> before = image();
    // The shoulder form without a slanted leader reports 9 and changes nothing.
    const bool shoulder = c.part8 && (c.type == 3015 || c.type == 3020);
    fit(d, 0, shoulder ? 9 : 0);
    const size_t lines = pieces(d).size() - (c.part8 ? 1 : 0);
    EXPECT_EQ(lines, c.pieces) << c.type << "/" << c.kind << (c.part8 ? " with part 8" : "");
    if (c.pieces == 1) {
      EXPECT_EQ(image(), before) << c.type << "/" << c.kind;
    }
  }
}

// Codes 1 and 41 of a type-3022 line by value, scale and units.
TEST_F(DimFit, TerminatorCodes) {
  struct Case {
    double sigma, upi, value;
    bool inside;
    int32_t code;
  };
  const std::vector<Case> cases = {
      {1, 1, 0.4, false, 41},   {1, 1, 0.6, false, 1},     {1, 1, 0.6, true, 41},
      {1, 1, 0.8, true, 1},     {2, 1, 0.2, false, 41},    {2, 1, 0.3, false, 1},
      {1, 25.4, 10.0, false, 41}, {1, 25.4, 12.0, false, 1}, {2, 25.4, 5.5, false, 41},
      {1, 1, 0.0, true, 1},     {1, 1, -0.4, false, 41},
  };
  const double v[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  const int32_t pd[8] = {2000, 1, 1, 0, 0, 0, 0, 0};
  int32_t id = 0, st = -1;
  ELEM_REF place{0, 0};
  el_newrec(pd, 5, v, id, place, st);
  ASSERT_EQ(st, 0);
  for (const Case& c : cases) {
    drwunits.upi = c.upi;
    const double scaled[5] = {0.0, 0.0, 1.0, 0.0, c.sigma};
    el_putpts(place, 5, 0, scaled);
    // The text box 0.3 U / sigma wide; inside: its point between the line's ends.
    const double w = 0.3 * c.upi / c.sigma;
    const double x0 = c.inside ? 5.0 : 32.0;
    ELEM_REF d = dim(3022, 1, {line(0, 30, 1, 1), vtext(x0, x0 + w, 0.0)});
    set_value(d, c.value);
    fit(d, 2);
    const std::vector<Piece> p = pieces(d);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p[0].c1, c.code) << "sigma " << c.sigma << " U " << c.upi << " V " << c.value
                               << (c.inside ? " inside" : " outside");
  }
}

TEST_F(DimFit, TerminatorCodesNeverChangeOutsideTheirKinds) {
  for (auto [type, kind] : {std::pair{3016, 1}, {3022, 4}, {3022, 5}, {3022, 9}, {3022, 10},
                            {3022, 13}, {3016, 4}}) {
    ELEM_REF d = dim(type, kind, {line(0, 10, 9, 9), vtext(4, 6, 0.0)});
    set_value(d, 0.1);
    fit(d, 2);
    for (const Piece& p : pieces(d)) {
      EXPECT_TRUE(p.c1 == 9 || p.c1 == 0) << type << "/" << kind;
      EXPECT_TRUE(p.c2 == 9 || p.c2 == 0) << type << "/" << kind;
    }
  }
  // Mode 0 without the kind-3 mark: the codes stay.
  ELEM_REF d = dim(3022, 1, {line(0, 10, 9, 9), vtext(4, 6, 0.0)});
  set_value(d, 0.1);
  fit(d, 0);
  EXPECT_EQ(pieces(d)[0].c1, 9);
}

TEST_F(DimFit, AngleOf185DegreesKeepsChordCode) {
  // A cut arc whose near and far spans are long: only the chord test could give 41.
  const double R = 10.0;
  ELEM_REF d = dim(3022, 8, {arc(0.0, 185.0 * kPi / 180.0, 9, 9),
                             vtext(R * std::cos(0.9), R * std::cos(0.6),
                                   R * (std::sin(0.6) + std::sin(0.9)) * 0.5)});
  set_value(d, 185.0);
  fit(d, 2);
  const std::vector<Piece> p = pieces(d);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].c1, 1);
}

TEST_F(DimFit, EmptyTextGetsMarginGap) {
  ELEM_REF d = dim(3016, 1, {line(), vtext(5, 5, 0.0, {0})});
  fit(d);
  const std::vector<Piece> p = pieces(d);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_GE(p[1].s - p[0].e, 2 * 0.0002 * 0.99) << p[0].e << " " << p[1].s;
}

TEST_F(DimFit, FramedTextNarrowsFor3016Only) {
  const std::vector<uint16_t> framed = {0xF704, 'A', 'B', 0xF703};
  double gap[2];
  int k = 0;
  for (int32_t type : {3016, 3022}) {
    ELEM_REF d = dim(type, 1, {line(0, 30), vtext(5, 15, 0.0, framed)});
    fit(d);
    const std::vector<Piece> p = pieces(d);
    ASSERT_EQ(p.size(), 2u) << type;
    gap[k++] = p[1].s - p[0].e;
  }
  EXPECT_LT(gap[0], gap[1]);
  EXPECT_NEAR(gap[1], 10.0, 1e-6);
}

TEST_F(DimFit, Display) {
  ELEM_REF t = vtext(4, 6, 0.0);
  ELEM_REF d = dim(3016, 1, {line(), t});
  dp_elemstart();
  fit(d, 0);
  EXPECT_TRUE(dp_elemlog.empty());
  move_text(t, 12, 0.0);
  dp_elemstart();
  fit(d, 1);
  // Part 2 erased and dropped, part 1 erased and drawn, part 3 drawn.
  int erases = 0, draws = 0;
  for (auto [kind, action] : dp_elemlog) {
    EXPECT_EQ(kind, 5);
    (action == 1 ? erases : draws)++;
  }
  EXPECT_GE(erases, 2);
  EXPECT_GE(draws, 2);
}

TEST_F(DimFit, NoteFlagWithoutNoteIsNoFailure) {
  ELEM_REF t = vtext(4, 6, 0.0);
  el_setbit27(1, t);
  ELEM_REF d = dim(3016, 1, {line(), t});
  fit(d, 0, 0);
  EXPECT_EQ(pieces(d).size(), 2u);
}

TEST_F(DimFit, MissingPartsAndMissedBoxChangeNothing) {
  const std::vector<int32_t> base = image();
  (void)base;
  ELEM_REF d1 = dim(3016, 1, {line(), vtext(4, 6, 20.0)});
  ELEM_REF d2 = dim(3016, 1, {vtext(4, 6, 0.0)});
  ELEM_REF d3 = dim(3015, 1, {line()});
  const std::vector<int32_t> before = image();
  fit(d1);
  fit(d2);
  fit(d3);
  EXPECT_EQ(image(), before);
  int32_t st = 0;
  dim_update(0, line(), st);
  EXPECT_EQ(st, 103);
}

TEST_F(DimFit, CurrentModelRestored) {
  ELEM_REF d = dim(3016, 1, {line(), vtext(4, 6, 0.0)});
  const int32_t first = h;
  open_model(1, 3);
  const int32_t second = h;
  ASSERT_NE(first, second);
  fit(d);
  EXPECT_EQ(md_curhdl(), second);
  h = first;
  EXPECT_EQ(pieces(d).size(), 2u);
}

TEST_F(DimFit, DescriptionOfLinearDimension) {
  ELEM_REF w1 = piece(2, 2, {1.0, 0.0, 1.0, -3.0, 0.0});
  ELEM_REF w2 = piece(2, 3, {1.0, 0.0, 9.0, -3.0, 0.0});
  ELEM_REF t = vtext(4, 6, 0.0);
  ELEM_REF d = dim(3015, 1, {line(), w1, w2, t});
  set_value(d, 8.0);
  double desc[DIM_DESCLEN];
  int32_t type = 0, kind = 0;
  mf_upg_dim(d, type, kind, desc);
  EXPECT_EQ(type, 3015);
  EXPECT_EQ(kind, 1);
  double p[2];
  text_origin(t, p);
  EXPECT_NEAR(desc[0], p[0], 1e-9);
  EXPECT_NEAR(desc[1], p[1], 1e-9);
  EXPECT_EQ(desc[2], 8.0);
  EXPECT_NEAR(desc[3], 1.0, 1e-9);   // A: the first witness line's start
  EXPECT_NEAR(desc[4], 3.0, 1e-9);
  EXPECT_NEAR(desc[5], 9.0, 1e-9);   // B
  EXPECT_NEAR(desc[6], 3.0, 1e-9);
  EXPECT_NEAR(desc[7], 0.0, 1e-9);   // the dimension line's normal
  EXPECT_NEAR(desc[8], 1.0, 1e-9);
  int32_t k2 = 0;
  mf_upg_dim(line(), type, k2, desc);
  EXPECT_EQ(k2, 100000);
}

// A piece that cannot be created stops the fit with that status; the current model is
// the one the caller had.
TEST_F(DimFit, FailingCreationStopsAndRestoresTheModel) {
  ELEM_REF d = dim(3016, 1, {line(), vtext(4, 6, 0.0)});
  const int32_t first = h;
  const ELEM_REF bare = aux_view();  // a view without element lists
  md_recptr(first)[MR_VIEWREC] = bare.off;
  open_model(1, 3);
  const int32_t second = h;
  int32_t st = 0;
  dim_update(0, d, st);
  EXPECT_EQ(st, 401);
  EXPECT_EQ(md_curhdl(), second);
  h = first;
  md_recptr(first)[MR_VIEWREC] = view.off;
  const std::vector<Piece> p = pieces(d);
  ASSERT_EQ(p.size(), 1u) << "no half-made far piece is listed";
  md_select(first);
  fit(d);
  EXPECT_EQ(pieces(d).size(), 2u);
}

// The note text stands in for the value text when the value text is marked.
TEST_F(DimFit, NoteTextGivesTheBox) {
  ELEM_REF t = vtext(20, 22, 0.0);
  el_setbit27(1, t);
  ELEM_REF n = vtext(4, 6, 0.0);
  el_setsubtype(50, n);
  ELEM_REF d = dim(3016, 1, {line(), t, n});
  fit(d);
  expect_pieces(d, {{2, 1, 0, 4}, {2, 6, 6, 10}}, "the note's box");
}

// New pieces go into the dimension's view, whichever view is current.
TEST_F(DimFit, NewPieceLiesInTheDimensionsView) {
  ELEM_REF d = dim(3016, 1, {line(), vtext(4, 6, 0.0)});
  fit(d);
  ELEM_REF parts[8];
  int32_t st = 0;
  el_dimparts(d, parts, st);
  ASSERT_NE(parts[1].off, 0);
  EXPECT_EQ(el_getlink(parts[1]), view.off);
}

TEST_F(DimFit, DescriptionOfAngleDimension) {
  // Witness lines along the directions 0.2 and 1.0 rad through the origin.
  auto ray = [&](double ang, int32_t sub) {
    const double a = -std::sin(ang), b = std::cos(ang);
    return piece(2, sub, {a, b, 0.0, 2.0, 9.0});
  };
  ELEM_REF d = dim(3015, 8, {arc(0.2, 1.0), ray(0.2, 2), ray(1.0, 3), vtext(4, 6, 7.0)});
  set_value(d, 45.8);
  double desc[DIM_DESCLEN];
  int32_t type = 0, kind = 0;
  mf_upg_dim(d, type, kind, desc);
  EXPECT_EQ(kind, 8);
  EXPECT_EQ(desc[2], 45.8);
  EXPECT_NEAR(std::atan2(desc[4], desc[3]), 0.2, 1e-6);  // A on the first line
  EXPECT_NEAR(std::hypot(desc[3], desc[4]), 2.0, 1e-6);
  EXPECT_NEAR(std::atan2(desc[6], desc[5]), 1.0, 1e-6);  // B on the second
  EXPECT_NEAR(desc[7], 0.2, 1e-6);
  EXPECT_NEAR(desc[8], 1.0, 1e-6);
}

// Leader lines: the shoulder under the text and the leader that stops at the text box.
class DimLeader : public DimFit {
 protected:
  // A line record (a, b, c, s, e) from p to q.
  static std::vector<double> seg(double px, double py, double qx, double qy) {
    const double dx = qx - px, dy = qy - py, len = std::hypot(dx, dy);
    const double a = -dy / len, b = dx / len;
    return {a, b, a * px + b * py, b * px - a * py, b * qx - a * qy};
  }
  static std::vector<double> values(const ELEM_REF& e) {
    std::vector<double> v(5);
    el_getpts(e, 5, 0, v.data());
    return v;
  }
  // The end point of a line record.
  static std::pair<double, double> end_of(const std::vector<double>& v) {
    return {v[0] * v[2] + v[1] * v[4], v[1] * v[2] - v[0] * v[4]};
  }
  int32_t valign(const ELEM_REF& t) {
    int32_t types[2] = {0, 0}, bytes = 0, st = 0;
    double pts[TXT_QPOINTS] = {};
    TXT_ATTRW a{};
    txt_query(2, t, types, pts, a.data(), bytes, std::span<TEXT16>{}, st);
    EXPECT_EQ(st, 0);
    return a[11];
  }
};

TEST_F(DimLeader, ShoulderSpansBottomEdgeToLeader) {
  for (auto [x, s, e] : {std::tuple{9.0, 9.0, 14.0}, {12.0, 10.0, 14.0}, {16.0, 10.0, 16.0}}) {
    ELEM_REF t = vtext(10, 14, 3.0);
    double c[8];
    txt_boxpts(t, c);
    const double y = c[1];
    ASSERT_NEAR(c[0], 10.0, 1e-4);
    ASSERT_NEAR(c[2], 14.0, 1e-4);
    ELEM_REF p7 = piece(2, 4, seg(x - 3, y - 3, x, y));
    ELEM_REF p8 = piece(2, 5, {0.0, 1.0, y, 10.5, 11.0});
    ELEM_REF d = dim(3015, 1, {line(), t, p7, p8});
    fit(d);
    const std::vector<double> v = values(p8);
    EXPECT_NEAR(v[3], s, 1e-4) << x;
    EXPECT_NEAR(v[4], e, 1e-4) << x;
    const std::vector<int32_t> once = image();
    fit(d);
    EXPECT_EQ(image(), once) << "second fit at " << x;
  }
}

TEST_F(DimLeader, ShoulderWithoutUsableLeaderReportsNine) {
  for (bool parallel : {false, true}) {
    ELEM_REF t = vtext(10, 14, 3.0);
    double c[8];
    txt_boxpts(t, c);
    std::vector<ELEM_REF> m = {line(), t, piece(2, 5, {0.0, 1.0, c[1], 10.5, 11.0})};
    if (parallel) m.push_back(piece(2, 4, {0.0, 1.0, c[1] - 1.0, 0.0, 5.0}));
    ELEM_REF d = dim(3020, 1, m);
    const std::vector<int32_t> before = image();
    fit(d, 0, 9);
    EXPECT_EQ(image(), before) << parallel;
  }
}

// A radius leader along y = ym from s into a box spanning x 5..7, coming from part 7.
TEST_F(DimLeader, LeaderCases) {
  struct Case {
    int32_t type, kind;
    double s, e;                // part 8 before
    std::vector<double> p7;     // empty: no part 7
    std::vector<double> want8;  // a, b, s, e of part 8 after
    double want7x;              // x of part 7's end after (NaN: no part 7)
  };
  const double n = std::nan("");
  const std::vector<Case> cases = {
      // Crossed at 5 and 7: the leader ends at 5, part 7 is prolonged to its line.
      {3016, 9, 0, 3, seg(-5, -5, -2, -2), {0, 1, 0, 5}, 0.0},
      // Part 7 already past the leader's line: never shortened.
      {3016, 9, 0, 3, seg(-5, -5, 2, 2), {0, 1, 0, 5}, 2.0},
      {3021, 10, 0, 9, seg(-5, -5, -2, -2), {0, 1, 0, 5}, 0.0},
      // Start inside the box: zero length at its start; part 7 cut back to the box.
      {3022, 1, 6, 9, seg(-5, -5, -2, -2), {0, 1, 6, 6}, -2.0},
      // The box behind the start: the leader runs back from its start to the box.
      {3016, 9, 10, 12, seg(-5, -5, -2, -2), {0, -1, -10, -7}, 0.0},
      // Neither part 7 nor part 3: the leader stops at the box, nothing else is touched.
      {3016, 1, 0, 3, {}, {0, 1, 0, 5}, n},
  };
  for (const Case& c : cases) {
    ELEM_REF t = vtext(5, 7, 0.0);
    ELEM_REF p8 = piece(2, 5, {0.0, 1.0, 0.0, c.s, c.e});
    std::vector<ELEM_REF> m = {line(-20, -10), t, p8};
    ELEM_REF p7{0, 0};
    if (!c.p7.empty()) {
      p7 = piece(2, 4, c.p7);
      m.push_back(p7);
    }
    ELEM_REF d = dim(c.type, c.kind, m);
    const std::vector<double> body = values(m[0]);
    fit(d);
    const std::string what = std::to_string(c.type) + "/" + std::to_string(c.kind) + " from " +
                             std::to_string(c.s);
    const std::vector<double> v = values(p8);
    EXPECT_NEAR(v[0], c.want8[0], 1e-6) << what;
    EXPECT_NEAR(v[1], c.want8[1], 1e-6) << what;
    EXPECT_NEAR(v[3], c.want8[2], 1e-4) << what;
    EXPECT_NEAR(v[4], c.want8[3], 1e-4) << what;
    EXPECT_EQ(values(m[0]), body) << what;
    if (p7.off != 0) {
      const auto [x, y] = end_of(values(p7));
      EXPECT_NEAR(x, c.want7x, 1e-4) << what;
      EXPECT_NEAR(y, c.want7x, 1e-4) << what;
    }
    const std::vector<int32_t> once = image();
    fit(d);
    EXPECT_EQ(image(), once) << "second fit " << what;
  }
}

TEST_F(DimLeader, VerticalAlignmentFollowsTheJoin) {
  for (bool parallel : {true, false}) {
    ELEM_REF t = vtext(5, 7, 0.0);
    const std::vector<double> l7 =
        parallel ? std::vector<double>{0.0, 1.0, -1.0, -5.0, -1.0} : seg(-5, -5, -2, -2);
    ELEM_REF p7 = piece(2, 4, l7);
    ELEM_REF d = dim(3016, 1, {line(-20, -10), t, piece(2, 5, {0.0, 1.0, 0.0, 0.0, 3.0}), p7});
    fit(d);
    EXPECT_EQ(valign(t), parallel ? 2 : 3);
    if (parallel) {
      EXPECT_EQ(values(p7), l7);
    }
  }
}

// An angle dimension of type 3016 without part 7 whose leader runs radially out at 0.8 rad
// from the circle to a text beyond the end of its arcs: the join prolongs part 3's arc
// (the arc the leader comes from); part 1 stays as it is.
TEST_F(DimLeader, AngleLeaderProlongsPartThree) {
  const double a = 0.8, R = 10.0;
  const double cx = 15 * std::cos(a), cy = 15 * std::sin(a);
  ELEM_REF t = vtext(cx - 1, cx + 1, cy);
  ELEM_REF p1 = arc(0.0, 0.5);
  ELEM_REF p3 = piece(3, 5, {0.0, 0.0, R, 0.5, 0.6});
  ELEM_REF p8 = piece(2, 5, seg(R * std::cos(a), R * std::sin(a), 12 * std::cos(a),
                                12 * std::sin(a)));
  ELEM_REF d = dim(3016, 8, {p1, t, p3, p8});
  fit(d);
  EXPECT_EQ(values(p1), (std::vector<double>{0.0, 0.0, 10.0, 0.0, 0.5}));
  const std::vector<double> v3 = values(p3);
  EXPECT_NEAR(v3[3], 0.5, 1e-6);
  EXPECT_NEAR(v3[4], a, 1e-4);
  EXPECT_LT(values(p8)[4], 14.0);  // the leader stops at the box
}

// Spline dimension lines on a straight curve along the x axis from 0 to 10, ten segments
// of length 1 (segment k from x = k - 1 to k), so that positions and lengths are exact;
// part 1 runs from (3, 0.0) to (6, 1.0), x = 2 to 6.
class DimSpline : public DimFit {
 protected:
  ELEM_REF owner{0, 0};
  ELEM_REF curve_piece(int32_t k1, double u1, int32_t k2, double u2) {
    owner = straight_curve();
    int32_t st = 0;
    const ELEM_REF p = piece(12, 5, {double(k1), u1, double(k2), u2, 0.0});
    el_insrels(owner, 1, 100000, &p, st);
    EXPECT_EQ(st, 0);
    return p;
  }
  // The conic pieces of a dimension of a subtype as (k1, u1, k2, u2), sorted.
  std::vector<std::vector<double>> conics(const ELEM_REF& d, int32_t sub) {
    std::vector<std::vector<double>> v;
    for (int32_t off : slots(d)) {
      ELEM_REF r{d.hdl, off};
      if (off == 0 || !el_reflive(r)) continue;
      int32_t t = 0, s = 0;
      el_gettypes(r, t, s);
      if (t != 12 || s != sub) continue;
      std::vector<double> x(4);
      el_getpts(r, 4, 0, x.data());
      v.push_back(x);
    }
    std::sort(v.begin(), v.end());
    return v;
  }
};

TEST_F(DimSpline, ExtensionCases) {
  using V = std::vector<std::vector<double>>;
  struct Case {
    double x0, x1;
    V want;
  };
  const std::vector<Case> cases = {
      {7.5, 8.5, {{7, 0.0, 9, 0.5}}},                     // both beyond the end
      {0.5, 1.5, {{1, 0.5, 2, 1.0}}},                     // both beyond the start
      {3.5, 4.5, {}},                                     // over the line
      {5.5, 7.5, {{7, 0.0, 8, 0.5}}},                     // one side beyond the end
      {-3.0, -2.0, {{1, 0.0, 2, 1.0}, {7, 0.0, 10, 1.0}}},  // neither side meets the curve
  };
  for (const Case& c : cases) {
    ELEM_REF t = vtext(c.x0, c.x1, 3.0);
    ELEM_REF d = dim(3015, 12, {curve_piece(3, 0.0, 6, 1.0), t});
    fit(d);
    EXPECT_EQ(conics(d, 7), c.want) << c.x0;
    const std::vector<int32_t> once = image();
    fit(d);
    EXPECT_EQ(image(), once) << "second fit at " << c.x0;
  }
}

TEST_F(DimSpline, ExtensionReplacesOldPiecesInModeZero) {
  ELEM_REF t = vtext(7.5, 8.5, 3.0);
  ELEM_REF d = dim(3020, 12, {curve_piece(3, 0.0, 6, 1.0), t});
  fit(d);
  move_text(t, 0.5, 3.0);
  fit(d, 0);
  const std::vector<std::vector<double>> c = conics(d, 7);
  ASSERT_EQ(c.size(), 1u);
  const double want[4] = {1, 0.5, 2, 1.0};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(c[0][i], want[i], 1e-5) << i;
}

TEST_F(DimSpline, GapCases) {
  using V = std::vector<std::vector<double>>;
  struct Case {
    double x0, x1;
    V line, far, ext;
  };
  const std::vector<Case> cases = {
      // Over the middle: part 1 to the nearer crossing, part 2 from the farther.
      {3.5, 4.5, {{3, 0.0, 4, 0.5}}, {{5, 0.5, 6, 1.0}}, {}},
      // Beyond the end: an extension piece to the text.
      {7.5, 8.5, {{3, 0.0, 6, 1.0}}, {}, {{7, 0.0, 8, 0.5}}},
      // Over the start: part 1 shrinks to its start, part 2 from the crossing.
      {1.5, 2.5, {{3, 0.0, 3, 0.0}}, {{3, 0.5, 6, 1.0}}, {}},
      // Over the end: part 1 to the crossing, part 2 from the end.
      {5.5, 6.5, {{3, 0.0, 6, 0.5}}, {{6, 1.0, 6, 1.0}}, {}},
  };
  for (const Case& c : cases) {
    ELEM_REF d = dim(3016, 12, {curve_piece(3, 0.0, 6, 1.0), vtext(c.x0, c.x1, 0.0)});
    fit(d);
    EXPECT_EQ(conics(d, 5), c.line) << c.x0;
    EXPECT_EQ(conics(d, 6), c.far) << c.x0;
    EXPECT_EQ(conics(d, 7), c.ext) << c.x0;
  }
}

TEST_F(DimSpline, GapJoinedBackWhenTheTextMovesBeyond) {
  ELEM_REF t = vtext(3.5, 4.5, 0.0);
  ELEM_REF d = dim(3016, 12, {curve_piece(3, 0.0, 6, 1.0), t});
  fit(d);
  ASSERT_EQ(conics(d, 6).size(), 1u);
  move_text(t, 7.5, 0.0);
  fit(d);
  using V = std::vector<std::vector<double>>;
  EXPECT_EQ(conics(d, 5), (V{{3, 0.0, 6, 1.0}}));
  EXPECT_EQ(conics(d, 6), V{});
  const V ext = conics(d, 7);
  ASSERT_EQ(ext.size(), 1u);
  const double want[4] = {7, 0.0, 8, 0.5};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(ext[0][i], want[i], 1e-5) << i;
}
