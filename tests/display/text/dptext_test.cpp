// Texts drawn on the PHIGS layer: run output, own character attributes, fit, boxes, and the
// text element display.
#include "display/text/dptext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "annotation/txtattr.h"
#include "datatran/common/dtcom.h"
#include "display/dp_fixture.h"
#include "display/dpcollect.h"
#include "display/text/dptextdrw.h"
#include "graphics/giscreen.h"
#include "model/complist.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct El {
  int32_t type;
  std::vector<int32_t> ints;
  std::vector<float> reals;
};

std::vector<El> open_elements() {
  int32_t err = 0, ost = 0, id = 0;
  pqopst(&err, &ost, &id);
  std::vector<El> r;
  if (ost != 1) return r;
  for (int32_t k = 1;; ++k) {
    int32_t type = 0, il = 0, rl = 0, sl = 0;
    pqets(&id, &k, &err, &type, &il, &rl, &sl);
    if (err != 0) break;
    El e{type, std::vector<int32_t>(static_cast<size_t>(il) + 1),
         std::vector<float>(static_cast<size_t>(rl) + 1)};
    const int32_t iil = il + 1, irl = rl + 1, isl = 0;
    int32_t nl = 0, nr = 0, ns = 0;
    pqeco(&id, &k, &iil, &irl, &isl, &err, &nl, e.ints.data(), &nr, e.reals.data(), &ns, nullptr,
          nullptr);
    e.ints.resize(static_cast<size_t>(nl));
    e.reals.resize(static_cast<size_t>(nr));
    r.push_back(e);
  }
  return r;
}

std::vector<TEXT16> units(const std::u16string& s) {
  std::vector<TEXT16> u;
  for (char16_t c : s) u.push_back(TEXT16::of(static_cast<uint16_t>(c)));
  u.push_back(TX_END);
  return u;
}

int count(const std::vector<El>& els, int32_t type) {
  int n = 0;
  for (const El& e : els) n += e.type == type;
  return n;
}

class DpText : public DpTest {
 protected:
  int32_t metrics[5] = {};
  int32_t attrs[9] = {};
  void SetUp() override {
    DpTest::SetUp();
    DSPSTAT& d = dspstat;
    d.fnt_hfac = d.fnt_xfac = d.fnt_wfac = 1.0f;
    d.fnt_base = d.fnt_top = 0.0f;
    d.devscl.ratioa = d.devscl.ratiob = d.devscl.unit = 1.0f;  // the default font's metrics
    d.devscl.bottom = d.devscl.top = 0.0f;
    sizes(1.0f, 0.8f, 1.0f, 1.5f);
    gi_opnst(5);
  }
  void sizes(float h, float w, float p, float lp) {
    metrics[0] = word_fromflt(h);
    metrics[1] = word_fromflt(w);
    metrics[2] = word_fromflt(p);
    metrics[3] = word_fromflt(lp);
  }
  int32_t draw(const std::u16string& s, int32_t mode = 1) {
    const auto u = units(s);
    int32_t drawn = 0;
    dp_textdraw(mode, 0.0f, 0.0f, u.data(), static_cast<int32_t>(2 * s.size()), metrics, attrs,
                0.0001f, nullptr, drawn);
    return drawn;
  }
};

TEST_F(DpText, RunAnchorAndStartPoint) {
  EXPECT_EQ(draw(u"ab"), 1);
  const auto els = open_elements();
  ASSERT_EQ(count(els, PHIGS_EL_X_TEXT16), 1);
  EXPECT_EQ(count(els, PHIGS_EL_CHAR_HT), 0);  // scale 1: no own character attributes
  for (const El& e : els) {
    if (e.type != PHIGS_EL_X_TEXT16) continue;
    // Anchor: half a pitch inside the left edge on the reference line (0.75); start: moved
    // back by half the character width (f = 0, e = 0 with these font words).
    ASSERT_EQ(e.reals.size(), 2u);
    EXPECT_NEAR(e.reals[0], 0.5f - 0.4f, 1e-6);
    EXPECT_NEAR(e.reals[1], 0.75f, 1e-6);
    EXPECT_EQ(e.ints.size(), 2u);
  }
}

TEST_F(DpText, ScaledRunsSetTheirOwnAttributesAndShareAReferenceLine) {
  // A fraction-sized block beside a full-size run: both reference lines meet.
  draw(u"a\uF712b\uF713");
  const auto els = open_elements();
  std::vector<float> ys;
  for (const El& e : els)
    if (e.type == PHIGS_EL_X_TEXT16) ys.push_back(e.reals[1]);
  ASSERT_EQ(ys.size(), 2u);
  EXPECT_NEAR(ys[0], ys[1], 1e-5);
  // The scaled run sets its attributes and sets them back.
  EXPECT_EQ(count(els, PHIGS_EL_CHAR_HT), 2);
}

TEST_F(DpText, FitStretchesRowsToTheFixedLength) {
  attrs[4] = 3;
  attrs[8] = 20;
  draw(u"ab\uF700c");
  const auto els = open_elements();
  std::vector<float> spacing;
  for (const El& e : els)
    if (e.type == PHIGS_EL_CHAR_SPACE) spacing.push_back(e.reals[0]);
  ASSERT_GE(spacing.size(), 2u);
  // Two characters over 20 pitches: the pitch becomes 19; the one-character row keeps 1.
  EXPECT_NEAR(spacing[0], 19.0f - 0.8f, 1e-4);
  EXPECT_NEAR(spacing[1], 1.0f - 0.8f, 1e-4);
}

TEST_F(DpText, BoxIsHalfAPitchOutsideItsCharacters) {
  draw(u"\uF704ab\uF703");
  const auto els = open_elements();
  float left = 0, right = 0, anchor = 0;
  for (const El& e : els) {
    if (e.type == PHIGS_EL_POLYLINE && e.reals.size() == 10) {
      left = *std::min_element(e.reals.begin(), e.reals.begin() + 5);
      right = *std::max_element(e.reals.begin(), e.reals.begin() + 5);
    }
    if (e.type == PHIGS_EL_X_TEXT16) anchor = e.reals[0] + 0.4f;
  }
  const float cell_left = anchor - 0.5f;
  EXPECT_NEAR(left, cell_left - 0.5f, 1e-5);
  EXPECT_NEAR(right, cell_left + 2.0f + 0.5f, 1e-5);
}

TEST_F(DpText, NegativePitchWritesFromTheRight) {
  sizes(1.0f, 0.8f, -1.0f, 1.5f);
  draw(u"ab");
  const auto els = open_elements();
  for (const El& e : els)
    if (e.type == PHIGS_EL_X_TEXT16) {
      // Alignment 0 counts as 4: the text ends at the point; anchor half a pitch inside.
      EXPECT_NEAR(e.reals[0], -0.5f + 0.5f * 1.0f * 0.8f, 1e-5);
    }
}

// A text element: height 1, width w, pitch p, line pitch 1.5, one or two characters.
class DpTextElem : public DpText {
 protected:
  ELEM_REF text(float h, float w, float p, int32_t angle = 0, int32_t slant = 0,
                int32_t halign = 0) {
    ELEM_REF e = elem(1002, 0, 10);
    int32_t v[10] = {word_fromflt(h),
                     0,
                     word_fromflt(2.0f),
                     word_fromflt(3.0f),
                     word_fromflt(w),
                     0,
                     word_fromflt(p),
                     word_fromflt(1.5f),
                     0,
                     0};
    int32_t vd = 0, f1 = 0, f2 = 0, j = 0, ha = halign, va = 0, last = 0, font = 0;
    int32_t a = angle, s = slant;
    txt_unpkattr(0, v[1], a, vd, f1, f2, j, ha, va);
    txt_unpkfont(0, v[5], s, last, font);
    const TEXT16 c[2] = {TEXT16::of('a'), TEXT16::of('b')};
    std::memcpy(&v[9], c, sizeof c);
    el_putwords(e, 10, 0, v);
    return e;
  }
};

// With the default font's metrics (reference lines 3.1 and 26.9 of a font 30 units high, unit
// width factor) every run starts where its alignment and the start-point rule put it: the
// lines count as fractions of the font height.
TEST_F(DpTextElem, RunsStartWhereTheirAlignmentPutsThemWithTheDefaultFont) {
  gi_setdscl();
  const float base = 3.1f / 30.0f, top = 26.9f / 30.0f;
  const float f = base + top - (top - base) * 1.0f;  // about 0.207
  ASSERT_NEAR(f, 0.2067f, 1e-3);
  struct Row {
    float pitch;
    int32_t halign;
    float cell_left;  // left edge of the first character cell, from the reference point 2
  };
  const float w = 0.8f, h = 1.0f;
  // Alignments 0 left edge, 2 centre, 4 right edge of the two-cell text at x = 2; a negative
  // pitch turns alignment a into 4 - a.
  for (const Row& r : {Row{1.0f, 0, 2.0f}, Row{1.0f, 2, 1.0f}, Row{1.0f, 4, 0.0f},
                       Row{-1.0f, 0, 0.0f}, Row{-1.0f, 2, 1.0f}, Row{-1.0f, 4, 2.0f}}) {
    gi_clsst();
    gi_pemst(5);
    gi_opnst(5);
    ELEM_REF e = text(h, w, r.pitch, 0, 0, r.halign);
    int32_t drawn = 0;
    dp_drwtxt(e, 1, drawn);
    const auto els = open_elements();
    std::vector<const El*> runs;
    for (const El& x : els)
      if (x.type == PHIGS_EL_X_TEXT16) runs.push_back(&x);
    ASSERT_EQ(runs.size(), 1u) << r.pitch << " " << r.halign;
    // Anchor: the middle of the run's first cell (the right one with a negative pitch);
    // start: back by half of (1 + f) widths, or on by half of (1 - f) widths.
    const float anchor = r.pitch > 0.0f ? r.cell_left + 0.5f : r.cell_left + 2.0f - 0.5f;
    const float start =
        r.pitch > 0.0f ? anchor - 0.5f * (1.0f + f) * w : anchor + 0.5f * (1.0f - f) * w;
    EXPECT_NEAR(runs[0]->reals[0], start, 1e-4) << r.pitch << " " << r.halign;
  }
  EXPECT_NEAR(dspstat.fnt_base, base, 1e-6);
  EXPECT_NEAR(dspstat.fnt_top, top, 1e-6);
}

TEST_F(DpTextElem, TextModes) {
  ELEM_REF e = text(1.0f, 0.8f, 1.0f);
  int32_t drawn = 0;
  dspstat.txt_mode = 0;
  dp_drwtxt(e, 1, drawn);
  EXPECT_EQ(drawn, 0);
  EXPECT_TRUE(open_elements().empty());
  dspstat.txt_mode = 1;
  dp_drwtxt(e, 1, drawn);
  auto els = open_elements();
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(count(els, PHIGS_EL_POLYLINE), 1);  // one run box
  EXPECT_EQ(count(els, PHIGS_EL_CHAR_HT), 0);
  EXPECT_EQ(count(els, PHIGS_EL_X_TEXT16), 0);
  dspstat.txt_mode = 2;
  drawn = 0;
  dp_drwtxt(e, 1, drawn);
  els = open_elements();
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(count(els, PHIGS_EL_X_TEXT16), 1);
}

TEST_F(DpTextElem, MirroredTextGetsOneReflectionThenTheIdentity) {
  ELEM_REF e = text(-1.0f, -0.8f, 1.0f, 300);
  int32_t drawn = 0;
  dp_drwtxt(e, 1, drawn);
  const auto els = open_elements();
  std::vector<const El*> tr;
  for (const El& x : els)
    if (x.type == PHIGS_EL_LOCAL_TRAN) tr.push_back(&x);
  ASSERT_EQ(tr.size(), 2u);
  const std::vector<float>& m = tr[0]->reals;
  ASSERT_GE(m.size(), 9u);
  // Both signs negative: a half turn about the reference point (2, 3).
  auto apply = [&](float px, float py, float& ox, float& oy) {
    ox = m[0] * px + m[1] * py + m[2];
    oy = m[3] * px + m[4] * py + m[5];
  };
  float ox = 0, oy = 0;
  apply(2.0f, 3.0f, ox, oy);
  EXPECT_NEAR(ox, 2.0f, 1e-5);
  EXPECT_NEAR(oy, 3.0f, 1e-5);
  apply(3.0f, 3.0f, ox, oy);
  EXPECT_NEAR(ox, 1.0f, 1e-5);
  EXPECT_NEAR(oy, 3.0f, 1e-5);
  const std::vector<float>& id = tr[1]->reals;
  EXPECT_FLOAT_EQ(id[0], 1.0f);
  EXPECT_FLOAT_EQ(id[1], 0.0f);
  EXPECT_FLOAT_EQ(id[4], 1.0f);
  EXPECT_FLOAT_EQ(id[2], 0.0f);
}

TEST_F(DpTextElem, NegativePitchEndsWithTheStandardPath) {
  ELEM_REF e = text(1.0f, 0.8f, -1.0f);
  int32_t drawn = 0;
  dp_drwtxt(e, 1, drawn);
  const auto els = open_elements();
  std::vector<int32_t> paths;
  for (const El& x : els)
    if (x.type == PHIGS_EL_TEXT_PATH) paths.push_back(x.ints[0]);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0], 1);  // left, before the text
  EXPECT_EQ(paths[1], 0);  // right again after it
  // The text lies between the two settings; the standard alignment (1, 3) follows it.
  size_t text = 0, path0 = 0, align13 = 0;
  for (size_t k = 0; k < els.size(); ++k) {
    if (els[k].type == PHIGS_EL_X_TEXT16) text = k;
    if (els[k].type == PHIGS_EL_TEXT_PATH && els[k].ints[0] == 0) path0 = k;
    if (els[k].type == PHIGS_EL_TEXT_ALIGN && els[k].ints[0] == 1) align13 = k;
  }
  EXPECT_LT(text, path0);
  EXPECT_EQ(align13, path0 + 1);
}

TEST_F(DpTextElem, FaultsDrawNothingInfinite) {
  // Height 0: nothing drawn.
  ELEM_REF e = text(0.0f, 0.8f, 1.0f);
  int32_t drawn = 0;
  dp_drwtxt(e, 1, drawn);
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(count(open_elements(), PHIGS_EL_X_TEXT16), 0);
  // A slant of 90 degrees is dropped: no skew element, finite values only.
  ELEM_REF s = text(1.0f, 0.8f, 1.0f, 0, 900);
  dp_drwtxt(s, 1, drawn);
  for (const El& x : open_elements()) {
    EXPECT_NE(x.type, PHIGS_EL_X_TEXT_SKEW);
    for (float r : x.reals) EXPECT_TRUE(std::isfinite(r));
  }
  // Higher than 10000 inches: skipped.
  ELEM_REF big = text(20000.0f, 0.8f, 1.0f);
  drawn = 0;
  dp_drwtxt(big, 1, drawn);
  EXPECT_EQ(drawn, 0);
}

TEST_F(DpTextElem, OwnAttributesAgainstTheCachedValues) {
  txtparm.dflt[0] = word_fromflt(1.0f);
  txtparm.dflt[1] = word_fromflt(0.8f);
  txtparm.dflt[2] = word_fromflt(1.0f);
  ELEM_REF e = text(1.0f, 0.8f, 1.0f);
  int32_t drawn = 0;
  dp_drwtxt(e, 1, drawn);
  EXPECT_EQ(count(open_elements(), PHIGS_EL_CHAR_HT), 0);
  ELEM_REF f = text(1.0f, 0.8f, 1.00001f);  // differs by more than 1e-6
  dp_drwtxt(f, 1, drawn);
  EXPECT_EQ(count(open_elements(), PHIGS_EL_CHAR_HT), 1);
}

TEST_F(DpTextElem, NestedDrawHandsTheBoxToTheCollector) {
  ELEM_REF e = text(1.0f, 0.8f, 1.0f);
  dspstat.txt_hlbox = 1;
  int32_t drawn = 0;
  dp_collreset();
  dp_drwtxt(e, 4, drawn);
  ASSERT_EQ(dspstat.piece_count, 1);
  // A closed five-point box.
  EXPECT_EQ(dp_coll.last[0] - dp_coll.first[0] + 1, 5);
  EXPECT_FLOAT_EQ(dp_coll.x[dp_coll.first[0] - 1], dp_coll.x[dp_coll.last[0] - 1]);
  EXPECT_FLOAT_EQ(dp_coll.y[dp_coll.first[0] - 1], dp_coll.y[dp_coll.last[0] - 1]);
  EXPECT_TRUE(open_elements().empty());
  dspstat.txt_hlbox = 0;
}

}  // namespace

namespace {

class DpText2 : public DpTextElem {
 protected:
  ELEM_REF textc(int32_t cls, int32_t sub = 0) {
    ELEM_REF e = text(1.0f, 0.8f, 1.0f);
    int32_t v[1] = {0};
    int32_t a = 0, f1 = 0, f2 = 0, j = 0, ha = 0, va = 0, vd = cls;
    txt_unpkattr(0, v[0], a, vd, f1, f2, j, ha, va);
    el_putwords(e, 1, 1, v);
    int32_t* hd = el_hdrw(e);
    hd[EH_TYPE] = static_cast<int32_t>((static_cast<uint32_t>(hd[EH_TYPE]) & ~(0xFFu << 16)) |
                                       (static_cast<uint32_t>(sub) << 16));
    return e;
  }
  // An element of type t whose values are one member.
  ELEM_REF group(int32_t t, int32_t sub, ELEM_REF& member) {
    member = elem(2010);
    ELEM_REF g = elem(t, sub, 1);
    const int32_t v[1] = {member.off};
    el_putwords(g, 1, 0, v);
    return g;
  }
  static bool has_text() { return count(open_elements(), PHIGS_EL_X_TEXT16) > 0; }
};

struct Route2 {
  int32_t type, sub, action, sym_content, symdef, cls;
  const char* memb;  // "dp_drwmemb" when the member routine runs, else ""
  bool text, marked;
  int32_t aux_count, aux_state;
};

TEST_F(DpText2, RoutesByTypeAndState) {
  const Route2 cases[] = {
      {3018, 0, 4, 0, 0, 0, "dp_drwmemb", false, false, 0, 0},
      {1002, 0, 4, 0, 0, 0, "", false, false, 0, 0},
      {3015, 0, 4, 0, 0, 0, "", false, true, 0, 0},
      {1002, 0, 0, 0, 1, 0, "", true, false, 0, 0},
      {3015, 0, 0, 0, 1, 0, "dp_drwmemb", false, false, 0, 0},
      {3018, 5, 0, 0, 0, 0, "dp_drwmemb", false, false, 0, 0},
      {3018, 5, 0, 1, 0, 0, "dp_drwmemb", false, true, 0, 0},
      {1002, 0, 0, 1, 0, 3, "", true, false, 0, 0},
      {1002, 0, 0, 1, 0, 0, "", false, false, 1, 0},
      {1002, 0, 0, 0, 0, 0, "", true, false, 0, 2},
      {3015, 0, 0, 0, 0, 0, "dp_drwmemb", false, false, 0, 2},
      {3015, 0, 0, 1, 0, 0, "", false, true, 1, 0},
  };
  for (const Route2& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type << "/" << c.sub << " action " << c.action
                                      << " content " << c.sym_content << " symdef " << c.symdef);
    // A member shown in a case before may have left its own element structure open.
    for (int k = 0; k < 4; ++k) {
      int32_t err = 0, state = 0, id = 0;
      gi_pqopst(err, state, id);
      if (err != 0 || state == 0 || id == 5) break;
      gi_clsst();
    }
    {
      int32_t err = 0, state = 0, id = 0;
      gi_pqopst(err, state, id);
      if (err == 0 && state == 0) gi_opnst(5);
    }
    gi_pemst(5);
    dp_drwlog.clear();
    DSPSTAT& d = dspstat;
    d.sym_content = c.sym_content;
    d.blk_symdef = c.symdef;
    d.aux_count = d.aux_state = 0;
    d.txt_hlbox = 0;
    d.show_depth = 1;
    ELEM_REF member{0, 0};
    ELEM_REF e = c.type == 1002 ? textc(c.cls, c.sub) : group(c.type, c.sub, member);
    int32_t drawn = 0;
    dp_drwtxt2(e, c.action, 0, drawn);
    // The member routine ran when the member (a fill, whose display records its call) was
    // shown.
    bool memb = false;
    for (const std::string& n : drawn_names()) memb = memb || n == "dp_drwfill";
    EXPECT_EQ(memb ? std::string("dp_drwmemb") : std::string(), c.memb);
    EXPECT_EQ(has_text(), c.text);
    if (member.off != 0) {
      EXPECT_EQ(el_getdisp(member) >= d.disp_base, c.marked);
    }
    EXPECT_EQ(d.aux_count, c.aux_count);
    EXPECT_EQ(d.aux_state, c.aux_state);
  }
  dspstat.sym_content = dspstat.blk_symdef = 0;
}

TEST_F(DpText2, ApplicationDataCarriesTheRelatedDimension) {
  gi_plb(1100);
  ELEM_REF t = textc(0);
  ELEM_REF dim = elem(3015);
  add_bref(t, dim);
  dspstat.show_depth = 1;
  int32_t drawn = 0;
  dp_drwtxt2(t, 0, 0, drawn);
  const auto els = open_elements();
  ASSERT_GE(els.size(), 2u);
  EXPECT_EQ(els[0].type, PHIGS_EL_LABEL);
  ASSERT_EQ(els[1].type, PHIGS_EL_APPL_DATA);
  const std::vector<int32_t>& rec = els[1].ints;
  ASSERT_GE(rec.size(), 2u);
  EXPECT_EQ(rec[rec.size() - 1], dim.off);
  EXPECT_EQ(rec[rec.size() - 2], dim.hdl);
  EXPECT_EQ(dspstat.attr_new, 1);
  EXPECT_EQ(dspstat.aux_state, 2);
}

}  // namespace

namespace {

TEST_F(DpText, SameColourTextsShareTheBlockWithoutPointerMoves) {
  // A colour block of colour 5 entered by the previous text, the pointer inside it.
  gi_plb(-5);
  gi_plb(-99999);
  gi_posep(-1);
  DSPSTAT& d = dspstat;
  phstat.wkid = 1;
  d.attr_new = 0;
  d.clr_high = 5;
  d.clr_entered = 1;
  int32_t err = 0, before = 0, after = 0;
  gi_pqep(err, before);
  dp_txtclr(5, -3, 0, 0, 0);
  gi_pqep(err, after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(d.clr_entered, 1);
  // A text with its own attributes goes past the block's end label.
  dp_txtclr(5, -3, 0, 0, 1);
  gi_pqep(err, after);
  EXPECT_EQ(after, before + 1);
  EXPECT_EQ(d.clr_entered, 0);
  // Nothing happens outside the draw action.
  dp_txtclr(5, -3, 0, 1, 0);
  gi_pqep(err, before);
  EXPECT_EQ(before, after);
}

}  // namespace

// The skew between a text's up vector and the normal of its base line comes in the half
// turns either side of 0, reduced at once; vectors that give no angle set nothing.
TEST_F(DpText, SkewIsTheAngleBetweenUpAndBaseNormalInOneTurn) {
  struct Row {
    double base, up;  // direction angles of the base line and of the up vector
  };
  const Row rows[] = {{0.0, kPi / 2 - 0.3},
                      {-kPi + 0.001, kPi - 0.001},
                      {kPi - 0.001, -kPi + 0.002},
                      {kPi / 2, -kPi / 2 + 0.2}};
  for (const Row& r : rows) {
    const auto before = open_elements().size();
    dp_txskew(static_cast<float>(std::cos(r.up)), static_cast<float>(std::sin(r.up)),
              static_cast<float>(std::cos(r.base)), static_cast<float>(std::sin(r.base)));
    const auto els = open_elements();
    ASSERT_EQ(els.size(), before + 2) << r.base;
    const El& skew = els.back();
    ASSERT_EQ(skew.type, PHIGS_EL_X_TEXT_SKEW);
    ASSERT_EQ(skew.reals.size(), 1u);
    // The angle from the up vector to the base line's normal, as the smallest turn.
    const double normal = r.base + kPi / 2;
    const double want = std::atan2(std::sin(normal - r.up), std::cos(normal - r.up));
    EXPECT_NEAR(skew.reals[0], want, 1e-5) << r.base;
    EXPECT_LE(std::fabs(skew.reals[0]), kPi + 1e-6);
  }
  const auto before = open_elements().size();
  dp_txskew(NAN, 1.0f, 1.0f, 0.0f);
  dp_txskew(0.0f, 1.0f, NAN, 0.0f);
  EXPECT_EQ(open_elements().size(), before);
}

// Every element the kernel writes, in all four modes, over a table of texts and settings,
// against digests recorded from the straightforward kernel: mark-ups, scaled blocks, boxes,
// rows, an upper part, fonts, slants, angles, sizes, justifications with and without a fixed
// line length, alignments, negative pitches, the empty text and a text that fills the buffer.
class DpTextSame : public DpText {
 protected:
  uint64_t digest_ = 1469598103934665603ull;
  void mix(uint32_t v) {
    for (int k = 0; k < 4; ++k) {
      digest_ ^= (v >> (8 * k)) & 0xFFu;
      digest_ *= 1099511628211ull;
    }
  }
  void mix(float f) {
    uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    mix(b);
  }
  // Draws s in each mode at (x, y) into a fresh structure and mixes what came out.
  void run(const std::u16string& s, float x, float y, float tol) {
    const auto u = units(s);
    const int32_t bytes = static_cast<int32_t>(2 * s.size());
    for (int32_t mode = 1; mode <= 4; ++mode) {
      gi_pemst(5);
      phstat.elcntsw = 1;
      phstat.elcount = 0;
      int32_t drawn = 0;
      float box[8] = {};
      dp_textdraw(mode, x, y, u.data(), bytes, metrics, attrs, tol, box, drawn);
      mix(static_cast<uint32_t>(drawn));
      mix(static_cast<uint32_t>(phstat.elcount));
      for (float b : box) mix(b);
      for (const El& e : open_elements()) {
        mix(static_cast<uint32_t>(e.type));
        mix(static_cast<uint32_t>(e.ints.size()));
        for (int32_t i : e.ints) mix(static_cast<uint32_t>(i));
        mix(static_cast<uint32_t>(e.reals.size()));
        for (float r : e.reals) mix(r);
      }
    }
  }
};

TEST_F(DpTextSame, ElementsMatchTheRecordedOnes) {
  std::u16string longtext;
  for (int k = 0; k < 600; ++k) longtext += static_cast<char16_t>(u'a' + k % 26);
  std::u16string zeros = u"ab";  // 0 units inside a text are passed over
  for (const char16_t* part : {u"cd", u"\uF708e", u"f\uF709", u"  "}) {
    zeros += u'\0';
    zeros += part;
  }
  std::u16string manyruns;
  for (int k = 0; k < 60; ++k) manyruns += u"x\uF708y\uF709";
  const std::u16string texts[] = {
      u"ab",
      u"ab\uF708cd\uF709ef",
      u"x\uF70Ayz\uF70B",
      u"\uF704ab\uF702cd\uF703ef",
      u"\uF705ab\uF702c\uF703",
      u"\uF706ab\uF702c\uF703 d",
      u"\uF70Cabc\uF70D",
      u"first\uF700second line\uF700x",
      u"1\uF7072\uF7003\uF713 rest",
      u"a\uF710b\uF711c\uF712d\uF700e\uF713f\uF714g\uF715",
      u"up\uF70Emain\uF700two",
      u"",
      u"\uF716abc",
      longtext,
      zeros,
      manyruns,
      u"trail   ",
      u"a\uF701b\uF716c",
      u"ab\uF703cd",
      u"\uF704\uF704\uF704\uF704\uF704\uF704\uF704a\uF703b",
      u"\uF700\uF700",
      u"\uF704\uF703x\uF708\uF709y",
  };
  struct Setting {
    float size[4];  // height, width, pitch, line pitch
    int32_t attrs[9];
    float font[5];  // fnt_hfac, fnt_xfac, fnt_wfac, fnt_base, fnt_top
    float at[3];    // reference point, tolerance
    uint64_t digest;
  };
  const Setting settings[] = {
      {{1.0f, 0.8f, 1.0f, 1.5f}, {}, {1, 1, 1, 0, 0}, {0, 0, 0.0001f}, 0x8c6198f64a55ec25ull},
      {{1.0f, 0.8f, 1.0f, 1.5f},
       {},
       {0.8f, 0.9f, 0.7f, -0.2f, 0.9f},
       {3, -2, 0.0001f},
       0x946ae99876a2bce7ull},
      {{2.5f, 1.7f, 3.0f, 4.0f},
       {300, 0, 0, 0, 1, 2, 2, 150, 0},
       {0.8f, 0.9f, 0.7f, 0.1f, 0.8f},
       {1, 1, 0.0001f},
       0x825612b5fe00f649ull},
      {{1.0f, 0.8f, 1.0f, 1.5f},
       {0, 0, 0, 0, 3, 0, 0, 0, 20},
       {1, 1, 1, 0, 0},
       {0, 0, 0.0001f},
       0x3c91f9bfdb52a82ull},
      {{1.0f, 0.8f, 1.0f, 1.5f},
       {0, 0, 0, 0, 3, 1, 3, 0, 0},
       {1, 1, 1, 0, 0},
       {0, 0, 0.0001f},
       0x8c5c644b299e9e82ull},
      {{1.0f, 0.8f, 1.0f, 1.5f},
       {0, 0, 0, 0, 1, 3, 1, 0, 30},
       {1, 1, 1, 0, 0},
       {0, 0, 0.0001f},
       0xe23243c4da45caddull},
      {{1.0f, 0.8f, 1.0f, 1.5f},
       {0, 0, 0, 0, 2, 4, 5, 0, 4},
       {1, 1, 1, 0, 0},
       {5, 5, 0.0001f},
       0xc5b7613de551e077ull},
      {{1.0f, 0.8f, -1.0f, 1.5f},
       {0, 0, 0, 0, 0, 0, 6, -200, 0},
       {0.8f, 0.9f, 0.7f, -0.2f, 0.9f},
       {0, 0, 0.0001f},
       0x57776b06f9b3c1a6ull},
      {{1.0f, 0.8f, 1.2f, -1.5f},
       {-450, 0, 0, 0, 2, 2, 4, 0, 0},
       {1, 1, 1, 0, 0},
       {0, 0, 0.0001f},
       0xd7f82254354ee2a9ull},
      {{-1.5f, 1.0f, -1.2f, -2.0f},
       {1800, 0, 0, 0, 3, 4, 0, 300, 25},
       {0.8f, 0.9f, 0.7f, 0.1f, 0.8f},
       {0, 0, 0.0001f},
       0x90b09f06972bdc76ull},
      {{1.0f, 0.8f, 1.0f, 1.5f},
       {0, 0, 0, 0, 3, 0, 2, 0, 12},
       {1, 1, 1, 0, 0},
       {0, 0, 0.5f},
       0x94076616015f1e8aull},
      {{0.0f, 0.8f, 1.0f, 1.5f}, {}, {1, 1, 1, 0, 0}, {0, 0, 0.0001f}, 0xf5eba83f159efa6full},
  };
  for (const Setting& st : settings) {
    sizes(st.size[0], st.size[1], st.size[2], st.size[3]);
    std::memcpy(attrs, st.attrs, sizeof attrs);
    DSPSTAT& d = dspstat;
    d.fnt_hfac = st.font[0];
    d.fnt_xfac = st.font[1];
    d.fnt_wfac = st.font[2];
    d.fnt_base = st.font[3];
    d.fnt_top = st.font[4];
    digest_ = 1469598103934665603ull;
    for (const std::u16string& s : texts) run(s, st.at[0], st.at[1], st.at[2]);
    EXPECT_EQ(digest_, st.digest) << std::hex << "0x" << digest_ << std::dec << " setting "
                                  << (&st - settings);
  }
}
