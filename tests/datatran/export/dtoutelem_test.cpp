// The element dispatcher of the export: which elements become records, which are named as
// left out, which are passed over, and the handled mark each one gets.
#include "datatran/export/dtoutelem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtelrec.h"
#include "datatran/common/dtread.h"
#include "dtexp_fixture.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"

using dtimp_test::word;

namespace {

class DtOutElem : public DtExpTest {
 protected:
  struct Seen {
    int32_t status = -1, records = 0, lines = 0, disp = 0, mark = -1;
  };
  // Dispatches e: its status, the records written, the report lines, its display state and
  // handled mark (-1 when it has none).
  Seen dispatch(const ELEM_REF& e) {
    Seen s;
    const int32_t fill = DTREC.fill;
    const size_t before = lines().size();
    dt_outelem(e, s.status);
    s.records = static_cast<int32_t>(dtstream::chain(fill, DTREC.fill - 1).size());
    s.lines = static_cast<int32_t>(lines().size() - before);
    s.disp = el_getdisp(e);
    int32_t form = 0, got = 0, st = 0, v = -1;
    el_propget(e, 5, 0, 1, 0, form, &v, got, st);
    s.mark = st == 0 && got == 1 ? v : -1;
    return s;
  }
  // The report lines as text.
  std::vector<std::string> texts() const {
    std::ifstream in(report);
    std::vector<std::string> out;
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
  }
};

const std::vector<double> kLine = {0.0, 1.0, 0.0, 0.0, 5.0};

TEST_F(DtOutElem, PatternedFontsFollowTheWidth) {
  // The record's class is the line font as the converter gets it; a font of 20 or more is
  // written as 0.
  struct Case {
    int32_t font, width;
  };
  for (const Case c :
       {Case{25, 0}, Case{25, 1}, Case{25, 2}, Case{25, 3}, Case{7, 0}, Case{3, 1}}) {
    SCOPED_TRACE(testing::Message() << c.font << "/" << c.width);
    const ELEM_REF e = make(2, 0, kLine, c.font, c.width);
    const int32_t at = DTREC.fill;
    const Seen s = dispatch(e);
    ASSERT_EQ(s.status, 0);
    ASSERT_GE(s.records, 1);
    int32_t font = c.font;
    if (font >= 20 && c.width <= 2) font = c.width == 0 ? 1 : c.width == 1 ? 0 : 2;
    const int32_t cls = font >= 20 ? 0 : font & 7;
    EXPECT_EQ(static_cast<int32_t>((word(at) >> 28) & 7u), cls);
    EXPECT_EQ(static_cast<int32_t>((word(at) >> 24) & 15u), 2);
    EXPECT_EQ(el_getfont(e), c.font) << "the element keeps its font";
    EXPECT_EQ(s.mark, at);
    EXPECT_EQ(s.disp, 7);
  }
}

TEST_F(DtOutElem, ReportedPassedAndMarkedKinds) {
  struct Case {
    int32_t type, sub;
    size_t nvalues;
    int32_t status, lines, disp, mark;
  };
  // Report only: one line (800026), status 100, no mark. Passed over: nothing at all. Mark
  // only: display state 6 and record number 0.
  const Case cases[] = {
      {2, 6, 5, 100, 1, 0, -1},   {2, 12, 5, 100, 1, 0, -1},   {2, 13, 5, 0, 0, 0, -1},
      {3016, 12, 10, 0, 0, 6, 0}, {3021, 12, 10, 0, 0, 6, 0},  {3022, 12, 10, 0, 0, 0, -1},
      {3014, 2, 2, 0, 0, 6, 0},   {2050, 0, 2, 100, 1, 0, -1}, {12, 2, 5, 0, 0, 0, -1},
      {9999, 0, 5, 0, 0, 0, -1},  {20000, 0, 5, 0, 0, 0, -1},  {4504, 0, 2, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.sub);
    const ELEM_REF e = make(c.type, c.sub, std::vector<double>(c.nvalues, 1.0));
    const Seen s = dispatch(e);
    EXPECT_EQ(s.status, c.status);
    EXPECT_EQ(s.records, 0);
    EXPECT_EQ(s.lines, c.lines);
    EXPECT_EQ(s.disp, c.disp);
    EXPECT_EQ(s.mark, c.mark);
  }
  // Subtypes 6 and 12 of a line are one kind in the report.
  const std::vector<std::string> t = texts();
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[0], t[1]);
  EXPECT_NE(t[0].find("DTR0026"), std::string::npos) << t[0];
}

TEST_F(DtOutElem, FillPartsOutsideAnAreaFillAreNamed) {
  // A fill element or fill part that no area fill holds is reported as left out, never
  // passed over without a line.
  for (const auto& [type, sub] : {std::pair{2010, 0}, std::pair{2011, 0}, std::pair{2012, 3}}) {
    SCOPED_TRACE(type);
    const Seen s = dispatch(make(type, sub, std::vector<double>(12, 1.0)));
    EXPECT_EQ(s.status, 100);
    EXPECT_EQ(s.records, 0);
    EXPECT_EQ(s.lines, 1);
    EXPECT_EQ(s.mark, -1);
    const std::vector<std::string> t = texts();
    ASSERT_FALSE(t.empty());
    EXPECT_NE(t.back().find("DTR0026"), std::string::npos) << t.back();
    EXPECT_NE(t.back().find("area fill"), std::string::npos) << t.back();
  }
}

TEST_F(DtOutElem, ViewElementsAndTransformationsAreWrittenOnce) {
  const ELEM_REF v = make(2000, 1, {1, 2, 3, 4, 5});
  DTEXP.viewxf = v;
  // The current view's own element in view 0 is passed over.
  DTEXP.view = 0;
  Seen s = dispatch(v);
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.records, 0);
  EXPECT_EQ(s.mark, -1);
  // In view 1 it is written and marked, and the second time nothing happens.
  DTEXP.view = 1;
  s = dispatch(v);
  EXPECT_EQ(s.status, 0);
  EXPECT_GE(s.records, 1);
  EXPECT_GT(s.mark, 0);
  const int32_t mark = s.mark;
  s = dispatch(v);
  EXPECT_EQ(s.records, 0);
  EXPECT_EQ(s.mark, mark);
  // Another view element is written every time it comes.
  const ELEM_REF w = make(2000, 1, {1, 2, 3, 4, 5});
  s = dispatch(w);
  EXPECT_GE(s.records, 1);
  // A view transformation that the view writer has marked is not written again.
  const ELEM_REF x = make(3006, 0, {2, 0, 0, 2, 1, 1, 0, 0, 0, 0, 0, 0});
  dt_markdone(x, 0);
  s = dispatch(x);
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.records, 0);
  EXPECT_EQ(s.mark, 0);
}

TEST_F(DtOutElem, AFullBufferStillMarksAndAFailureDoesNot) {
  // Status 99 from the converter: marked with the record number it gave (none).
  const ELEM_REF e = make(2, 0, kLine);
  DTREC.capacity = DTREC.fill;
  Seen s = dispatch(e);
  EXPECT_EQ(s.status, 99);
  EXPECT_EQ(s.records, 0);
  EXPECT_EQ(s.disp, 6);
  EXPECT_EQ(s.mark, 0);
  DTREC.capacity = DT_RECWORDS;
  // A line with too few values fails in its converter: named in the report (800223),
  // status 100, no mark.
  const ELEM_REF f = make(2, 0, {1.0, 2.0});
  s = dispatch(f);
  EXPECT_EQ(s.status, 100);
  EXPECT_EQ(s.records, 0);
  EXPECT_EQ(s.mark, -1);
  const std::vector<int32_t> l = lines();
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l.back(), 800223);
}

TEST_F(DtOutElem, AKindTheHostDoesNotTakeIsLeftWithoutMark) {
  // Kind 13 (lines) refused by the record-code table in report mode 3.
  DTCOM.onerror = 3;
  DTCODES[3 * 13 - 3 + 2] = -2;
  DTCODES[3 * 13 - 3 + 1] = -2;
  const ELEM_REF e = make(2, 0, kLine);
  const Seen s = dispatch(e);
  EXPECT_EQ(s.status, 100);
  EXPECT_EQ(s.records, 0);
  EXPECT_EQ(s.mark, -1);
  EXPECT_EQ(s.lines, 1);
}

TEST_F(DtOutElem, CurvesFromTenThousandToNineteenThousandNineHundredNinetyNine) {
  // 10000/0 goes to its curve converter and is marked; 19999 is a kind the host cannot
  // carry (reported); 9999 and 20000 are passed over.
  const ELEM_REF a = make(10000, 0, {1, 2, 3});
  Seen s = dispatch(a);
  EXPECT_EQ(s.status, 0);
  EXPECT_GE(s.mark, 0);
  const ELEM_REF b = make(19999, 0, {1, 2, 3});
  s = dispatch(b);
  EXPECT_EQ(s.status, 100);
  EXPECT_EQ(s.records, 0);
  EXPECT_EQ(s.lines, 1);
  EXPECT_EQ(s.mark, -1);
  for (int32_t t : {9999, 20000}) {
    s = dispatch(make(t, 0, {1, 2, 3}));
    EXPECT_EQ(s.status, 0) << t;
    EXPECT_EQ(s.records + s.lines, 0) << t;
    EXPECT_EQ(s.mark, -1) << t;
  }
}

TEST_F(DtOutElem, LayersAreOnlyCounted) {
  const int32_t before = dt_layerstate[0];
  for (const auto& [t, sub] : {std::pair{3012, 0}, std::pair{3013, 2}}) {
    const Seen s = dispatch(make(t, sub, {}));
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.records + s.lines, 0);
    EXPECT_EQ(s.mark, -1);
  }
  EXPECT_EQ(dt_layerstate[0], before + 2);
  // Subtype 1 of type 3013 is no layer.
  const Seen s = dispatch(make(3013, 1, {}));
  EXPECT_EQ(s.records + s.lines, 0);
  EXPECT_EQ(dt_layerstate[0], before + 2);
}

TEST_F(DtOutElem, AConicOfSubtypeFourLeavesNoCurveBehind) {
  // One cubic piece from (0, 0) to (4, 0) as a chain of subtype 4.
  const ELEM_REF c = make(12, 4, {1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 4, 0});
  auto live = [&](int32_t type) {
    int32_t n = 0;
    const int32_t* rec = md_recptr(h);
    for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS)
      if (el_reflive(ELEM_REF{h, off}) && el_gettype(ELEM_REF{h, off}) == type) ++n;
    return n;
  };
  const int32_t curves = live(3011), conics = live(12);
  const Seen s = dispatch(c);
  EXPECT_EQ(s.status, 0);
  EXPECT_GE(s.records, 1) << "the curve record";
  EXPECT_GT(s.mark, 0) << "the conic carries the record's mark";
  EXPECT_EQ(live(3011), curves) << "the composite curve made for the record is gone";
  EXPECT_EQ(live(12), conics);
}

TEST_F(DtOutElem, AWholeConicOfSubtypeFourGoesOutAsAWholeCurve) {
  // The conic spans its whole chain: its record carries the range of a curve without a
  // piece (from node 1 at 0 to node 1 at almost 0), so that the reader makes no piece.
  const ELEM_REF c = make(12, 4, {1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 4, 0});
  const int32_t p = DTREC.fill;
  const Seen s = dispatch(c);
  ASSERT_EQ(s.status, 0);
  ASSERT_GE(s.records, 1);
  double range[4] = {-1, -1, -1, -1};
  dt_readelem(p, 4, 0, range);
  EXPECT_EQ(range[0], 1.0);
  EXPECT_EQ(range[1], 0.0);
  EXPECT_EQ(range[2], 1.0) << "not the last node of the chain";
  EXPECT_GE(range[3], 0.0);
  EXPECT_LT(range[3], 0.000001);
}

}  // namespace
