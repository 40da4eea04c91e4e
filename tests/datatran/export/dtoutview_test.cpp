// The view records and model prologue of the export: the view-count check, the main view
// record with its group records, the view numbering of the view loop, the turning back of
// a rotated model, and the models that lack a view's parts.
#include "datatran/export/dtoutview.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "datatran/export/dtelrec.h"
#include "datatran/import/dtrotview.h"
#include "dtexp_fixture.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/mdrec.h"
#include "model/member.h"
#include "model/root.h"
#include "modelfile/mfmkraw.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/views/mfvset.h"
#include "ui/text16.h"

using namespace dtexp_test;

namespace {

// One record of the buffer as its header word gives it.
struct Rec {
  int32_t pos, flag, cls, kind, view, len;
};

// The records from 128 to the fill position.
std::vector<Rec> scan() {
  std::vector<Rec> out;
  for (int32_t p = DT_FIRSTREC; p < DTREC.fill;) {
    const uint32_t h = dtimp_test::word(p);
    Rec r{p,
          static_cast<int32_t>(h >> 31),
          static_cast<int32_t>((h >> 28) & 7),
          static_cast<int32_t>((h >> 24) & 15),
          static_cast<int32_t>((h >> 16) & 0x7F),
          static_cast<int32_t>(h & 0xFFFF)};
    out.push_back(r);
    if (r.len == 0) break;
    p += r.len;
  }
  return out;
}

// The positions of the records of kind and class (every view).
std::vector<Rec> records(int32_t cls, int32_t kind) {
  std::vector<Rec> out;
  for (const Rec& r : scan())
    if (r.cls == cls && r.kind == kind) out.push_back(r);
  return out;
}

// A group record's words as written: header, group word, words.
std::vector<uint32_t> group(int32_t code, int32_t form, const std::vector<uint32_t>& w) {
  const uint32_t n = static_cast<uint32_t>(w.size());
  std::vector<uint32_t> out{
      (13u << 28) | (15u << 24) | (n + 2),
      ((static_cast<uint32_t>(code) & 0xFFFFu) << 16) | (static_cast<uint32_t>(form) << 8) | n};
  out.insert(out.end(), w.begin(), w.end());
  return out;
}

// The position of the group record of code from 128 on, 0 when none.
int32_t find_group(int32_t code) {
  for (const Rec& r : scan())
    if (r.cls == 5 && r.kind == 15 && r.len >= 2 &&
        (dtimp_test::word(r.pos + 1) >> 16) == (static_cast<uint32_t>(code) & 0xFFFFu))
      return r.pos;
  return 0;
}

class DtOutView : public DtExpDrawing {
 protected:
  // The root-list views in order.
  std::vector<ELEM_REF> views() const {
    std::vector<ELEM_REF> out;
    ELEM_REF first{0, 0};
    md_nextroot(ELEM_REF{h, 0}, first);
    for (ELEM_REF e = first; e.off != 0 && out.size() < 200;) {
      out.push_back(e);
      ELEM_REF nx{0, 0};
      md_nextroot(e, nx);
      if (nx.off == first.off) break;
      e = nx;
    }
    return out;
  }
  // A further main view of the name with a transformation of values base + 1 .. base + 12
  // and a placement record of values base + 21 .. base + 25.
  ELEM_REF view(const char* name, double base) {
    int32_t xf[32] = {};
    const double place[5] = {base + 21, base + 22, 1.0, 0.0, base + 25};
    char nm[4] = {' ', ' ', ' ', ' '};
    std::memcpy(nm, name, std::strlen(name));
    ELEM_REF v{0, 0};
    int32_t st = 0;
    mf_strvset(0, nm, xf, place, v, st);
    EXPECT_EQ(st, 0);
    ELEM_REF x{0, 0};
    el_firstof(v, x);
    double t[12];
    for (int i = 0; i < 12; ++i) t[i] = base + 1 + i;
    el_putpts(x, 12, 0, t);
    return v;
  }
  static ELEM_REF xform(const ELEM_REF& v) {
    ELEM_REF x{0, 0};
    el_firstof(v, x);
    return x;
  }
  static ELEM_REF place(const ELEM_REF& v) {
    ELEM_REF p{0, 0};
    mf_find2000(v, p);
    return p;
  }
  static std::vector<double> values(const ELEM_REF& e, int32_t n) {
    std::vector<double> v(static_cast<size_t>(n));
    el_getpts(e, n, 0, v.data());
    return v;
  }
  // The words a view's transformation record (kind 6, long form) holds: the name word
  // from the two characters given in EBCDIC (upper half), then the 12 values.
  static std::vector<uint32_t> xfwords(const ELEM_REF& x, int32_t viewno, uint32_t name) {
    std::vector<double> v{0.0};
    for (double d : values(x, 12)) v.push_back(d);
    return record(0, 1, 6, viewno, v, true, name);
  }
};

// The EBCDIC codes of A, B and the blank.
constexpr uint32_t kA = 0xC1, kB = 0xC2, kBlank = 0x40;

TEST_F(DtOutView, OnlyTheMainViewGivesOneRecordOfEachKindWithViewNumberZero) {
  const std::vector<ELEM_REF> vs = views();
  ASSERT_EQ(vs.size(), 1u);
  const ELEM_REF pv = vs[0], x = xform(pv), pl = place(pv);
  // A transformation other than the identity is written for view 0 too.
  const double t[12] = {0.5, 0.0, 0.0, 0.0, 0.5, 0.0, 0.0, 0.0, 1.0, 3.0, 4.0, 0.0};
  el_putpts(x, 12, 0, t);
  // The main view record at 128: the view element's five values, long form.
  const std::vector<uint32_t> mainrec = record(el_getdisp(pl) & 1, 1, 5, 0, values(pl, 5), true);
  int32_t st = -1;
  dt_outviews(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(words(128, 128 + static_cast<int32_t>(mainrec.size())), mainrec);
  const std::vector<Rec> x6 = records(1, 6), v5 = records(1, 5);
  ASSERT_EQ(x6.size(), 1u);
  ASSERT_EQ(v5.size(), 1u);
  EXPECT_EQ(x6[0].view, 0);
  EXPECT_EQ(v5[0].view, 0);
  EXPECT_EQ(v5[0].pos, 128);
  const std::vector<uint32_t> want = xfwords(x, 0, (0xD7u << 24) | (0xE5u << 16));  // "PV"
  EXPECT_EQ(words(x6[0].pos, x6[0].pos + static_cast<int32_t>(want.size())), want);
  EXPECT_EQ(DTEXP.view, 0);
  EXPECT_EQ(DTEXP.vxrec[0], 128) << "the directory's first view entry";
  EXPECT_EQ(DTEXP.xfrec[0], 0);
  // The view element keeps the mark of its record at 128.
  int32_t recno = -1, hst = -1;
  dt_handled(pl, recno, hst);
  EXPECT_EQ(hst, 0);
  EXPECT_EQ(recno, 128);
}

TEST_F(DtOutView, ViewsAreNumberedInRootOrderWithTheMainViewZero) {
  const ELEM_REF a = view("A", 100), b = view("B", 200);
  const ELEM_REF pv = views()[0];
  // Root order A, PV, B.
  ELEM_REF list{0, 0};
  int32_t st = 0;
  md_rootent(h, 0, list, st);
  ASSERT_EQ(st, 0);
  el_swapmembers(list, 1, 2, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(views().size(), 3u);
  ASSERT_EQ(views()[0].off, a.off);
  ASSERT_EQ(views()[1].off, pv.off);
  const std::vector<uint32_t> pa =
      record(el_getdisp(place(a)) & 1, 1, 5, 1, values(place(a), 5), true);
  st = -1;
  dt_outviews(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(DTEXP.view, 2) << "the view number left after the loop";
  const std::vector<Rec> x6 = records(1, 6), v5 = records(1, 5);
  // A and B have their transformations and view elements; PV's identity and its view
  // element (already at 128) write nothing more.
  ASSERT_EQ(x6.size(), 2u);
  ASSERT_EQ(v5.size(), 3u);
  EXPECT_EQ(x6[0].view, 1);
  EXPECT_EQ(x6[1].view, 2);
  EXPECT_EQ(v5[0].pos, 128);
  EXPECT_EQ(v5[1].view, 1);
  EXPECT_EQ(v5[2].view, 2);
  EXPECT_LT(x6[0].pos, v5[1].pos);
  EXPECT_LT(v5[1].pos, x6[1].pos);
  const std::vector<uint32_t> wa = xfwords(xform(a), 1, (kA << 24) | (kBlank << 16));
  const std::vector<uint32_t> wb = xfwords(xform(b), 2, (kB << 24) | (kBlank << 16));
  EXPECT_EQ(words(x6[0].pos, x6[0].pos + static_cast<int32_t>(wa.size())), wa);
  EXPECT_EQ(words(x6[1].pos, x6[1].pos + static_cast<int32_t>(wb.size())), wb);
  EXPECT_EQ(words(v5[1].pos, v5[1].pos + static_cast<int32_t>(pa.size())), pa);
  EXPECT_EQ(DTEXP.vxrec[1], v5[1].pos);
  EXPECT_EQ(DTEXP.vxrec[2], v5[2].pos);
  EXPECT_EQ(DTEXP.xfrec[1], x6[0].pos);
  EXPECT_EQ(DTEXP.xfrec[2], x6[1].pos);
  EXPECT_EQ(DTEXP.vxrec[0], 128);
}

TEST_F(DtOutView, TheGroupRecordsOfTheMainView) {
  int32_t st = -1;
  dt_outviews(st);
  ASSERT_EQ(st, 0);
  // -29: 1.0 at words 4, 20, 36 and 52.
  std::vector<uint32_t> g29(64, 0);
  for (int k : {4, 20, 36, 52}) g29[static_cast<size_t>(k - 1)] = hs(1.0);
  const int32_t p29 = find_group(-29);
  ASSERT_NE(p29, 0);
  EXPECT_EQ(words(p29, p29 + 66), group(-29, 4, g29));
  // -28 right behind it: the current view's 28 values, all zero here.
  const int32_t p28 = find_group(-28);
  EXPECT_EQ(p28, p29 + 66);
  EXPECT_EQ(words(p28, p28 + 30), group(-28, 4, std::vector<uint32_t>(28, 0)));
  EXPECT_EQ(find_group(-402), 0) << "a model without rotation entry";
}

TEST_F(DtOutView, AViewOfValuesGetsOnesAtItsZeroFourthValues) {
  ELEM_REF cur{0, 0};
  md_curview(1, cur);
  ASSERT_NE(cur.off, 0);
  std::vector<double> v(28, 0.0);
  v[0] = 2.5;
  v[7] = -3.0;  // value 8 is not zero and stays
  v[13] = 0.125;
  el_putpts(cur, 28, 0, v.data());
  int32_t st = -1;
  dt_outviews(st);
  ASSERT_EQ(st, 0);
  std::vector<uint32_t> want(28);
  for (size_t i = 0; i < 28; ++i) want[i] = hs((i + 1) % 4 == 0 && v[i] == 0.0 ? 1.0 : v[i]);
  const int32_t p28 = find_group(-28);
  ASSERT_NE(p28, 0);
  EXPECT_EQ(words(p28, p28 + 30), group(-28, 4, want));
  EXPECT_EQ(want[7], hs(-3.0));
  EXPECT_EQ(want[3], hs(1.0));
}

TEST_F(DtOutView, ARotatedModelIsTurnedBackBeforeTheViewRecords) {
  const ELEM_REF a = view("A", 100);
  TXT_ATTRW at{};
  txt_setreal(at.data(), 0, 2.0f);
  txt_setreal(at.data(), 1, 1.5f);
  const TEXT16 t[3] = {TEXT16::of('A'), TEXT16::of('B'), TX_END};
  const double o[2] = {1.0, 2.0};
  ELEM_REF text{0, 0};
  int32_t st = -1;
  txt_mkrecord(1, o, at, 4, t, text, st);
  ASSERT_EQ(st, 0);
  auto angle_words = [&]() {
    int32_t types[2] = {0, 0}, w[TXT_ATTRWORDS] = {}, bytes = 0, qs = 0;
    txt_query(6, text, types, nullptr, w, bytes, {}, qs);
    EXPECT_EQ(qs, 0);
    return std::array<int32_t, 2>{w[5], w[6]};
  };
  const std::array<int32_t, 2> before = angle_words();
  const double rot = 0.5;
  dt_rotview(h, rot, st);
  ASSERT_EQ(st, 0);
  double have = 0.0;
  dim_getcomp(h, have, st);
  ASSERT_EQ(st, 0);
  ASSERT_DOUBLE_EQ(have, rot);
  ASSERT_NE(angle_words(), before) << "the text turned with the model";
  st = -1;
  dt_outviews(st);
  EXPECT_EQ(st, 0);
  // The rotation group holds the angle the model had, as a long real.
  const int32_t p = find_group(-402);
  ASSERT_NE(p, 0);
  EXPECT_EQ(words(p, p + 4), group(-402, 5, {hs(rot), hl(rot)}));
  EXPECT_EQ(p, find_group(-28) + 30);
  // The model is unrotated and its text turned back; the view records come after.
  dim_getcomp(h, have, st);
  EXPECT_EQ(have, 0.0);
  EXPECT_EQ(angle_words(), before);
  const std::vector<Rec> x6 = records(1, 6);
  ASSERT_EQ(x6.size(), 1u);
  EXPECT_GT(x6[0].pos, p);
  static_cast<void>(a);
}

TEST_F(DtOutView, AViewWithoutTransformationStopsTheModel) {
  const ELEM_REF a = view("A", 100);
  const ELEM_REF x = xform(a);
  int32_t st = 0;
  el_delete(x, st);
  ASSERT_EQ(xform(a).off, 0);
  st = -1;
  dt_outviews(st);
  EXPECT_EQ(st, 1);
  const std::vector<int32_t> l = lines();
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l.back(), 800306);
  EXPECT_TRUE(records(1, 6).empty()) << "the views after it are not written";
}

TEST_F(DtOutView, AViewWithoutViewElementStopsTheModel) {
  const ELEM_REF a = view("A", 100);
  const ELEM_REF pl = place(a);
  int32_t st = 0;
  el_delete(pl, st);
  ASSERT_EQ(place(a).off, 0);
  st = -1;
  dt_outviews(st);
  EXPECT_EQ(st, 1);
  ASSERT_FALSE(lines().empty());
  EXPECT_EQ(lines().back(), 800307);
}

// A model whose main view element or main view entry is missing ends with 1 and 800307,
// and writes nothing.
TEST_F(DtOutView, AModelWithoutMainViewElementStopsTheModel) {
  int32_t st = 0;
  el_delete(place(views()[0]), st);
  st = -1;
  dt_outviews(st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(lines(), std::vector<int32_t>{800307});
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC) << "nothing written";
}

TEST_F(DtOutView, AModelWithoutMainViewEntryStopsTheModel) {
  // The main view renamed: no root entry is "PV" any more.
  const ELEM_REF pv = views()[0];
  char nm[4] = {'Q', ' ', ' ', ' '};
  int32_t w = 0, st = 0;
  std::memcpy(&w, nm, 4);
  el_subset(pv, 3, 0, 3, 1, &w, st);
  ASSERT_EQ(st, 0);
  char look[4] = {'P', 'V', ' ', ' '};
  ELEM_REF e{0, 0};
  el_byname4(1, look, e, st);
  ASSERT_NE(st, 0);
  st = -1;
  dt_outviews(st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(lines(), std::vector<int32_t>{800307});
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC) << "nothing written";
}

// A buffer too small for the main view record gives 101 although the later steps write
// nothing and succeed; a full buffer in the view loop returns 99 at once, although the
// steps after it would find nothing to write.
TEST_F(DtOutView, LostRecordsAreNotReportedAsSuccess) {
  // Every later record kind is left out without a report line (code -8).
  for (const int32_t kind : {17, 18, 19, 50, 101, 116, 119}) code_of(kind, -8);
  DTREC.capacity = DT_FIRSTREC + 11;  // the main view record takes 13 words
  int32_t st = -1;
  dt_outviews(st);
  EXPECT_EQ(st, 101);
  EXPECT_EQ(lines(), (std::vector<int32_t>{800014, 800026}));
  // With view A: its transformation record does not fit behind the main view's groups.
  std::memset(DTCODES, 0, sizeof DTCODES);
  const ELEM_REF a = view("A", 100);
  DTREC.capacity = DT_RECWORDS;
  dt_outviews(st);
  ASSERT_EQ(st, 0);
  const std::vector<Rec> x6 = records(1, 6);
  ASSERT_EQ(x6.size(), 1u);
  DTREC.capacity = x6[0].pos + 3;
  st = -1;
  dt_outviews(st);
  EXPECT_EQ(st, 99);
  EXPECT_TRUE(records(1, 6).empty());
  static_cast<void>(a);
}

// A frame text in each of two views loses its one-blank lines; a reference-layer group sets
// the reference-layer flag, and the root's component 18 is reported.
TEST_F(DtOutView, FrameTextsOfEveryViewAndReferenceLayers) {
  auto text = [](const char* s, double x) {
    TXT_ATTRW at{};
    txt_setreal(at.data(), 0, 2.0f);
    txt_setreal(at.data(), 1, 1.5f);
    std::vector<TEXT16> t;
    for (const char* c = s; *c != 0; ++c) t.push_back(TEXT16::of(static_cast<uint16_t>(*c)));
    t.push_back(TX_END);
    const double o[2] = {x, 0.0};
    ELEM_REF e{0, 0};
    int32_t st = -1;
    txt_mkrecord(1, o, at, static_cast<int32_t>(2 * std::strlen(s)), t.data(), e, st);
    EXPECT_EQ(st, 0);
    return e;
  };
  auto frame = [&](ELEM_REF& blank) {
    blank = text(" ", 1.0);
    ELEM_REF master = text("a ", 0.0);
    el_setbit27(1, master);
    const int32_t d[8] = {3, 0, 0, 0, 0, 0, 0, 0};
    const double v[5] = {0.0, 0.0, 4.0, 0.0, 6.0};
    ELEM_REF fr{0, 0};
    int32_t st = 0;
    el_createv(d, 5, v, 0, fr, st);
    const ELEM_REF m[4] = {text("a", 0.0), blank, master, fr};
    ELEM_REF g{0, 0};
    el_mkelem(3014, 2, 4, 0, g, st);
    EXPECT_EQ(st, 0);
    el_insrels(g, 4, 0, m, st);
    EXPECT_EQ(st, 0);
    return g;
  };
  ELEM_REF b1{0, 0}, b2{0, 0};
  frame(b1);
  const ELEM_REF a = view("A", 100);
  int32_t st = 0;
  md_setview(a);
  frame(b2);
  md_setview(views()[0]);
  st = -1;
  dt_outviews(st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(el_reflive(b1));
  EXPECT_FALSE(el_reflive(b2));
  EXPECT_EQ(DTEXP.parametric, 0);
  // A reference-layer group, and component 18 of the root.
  ELEM_REF layer{0, 0};
  el_mkelem(3013, 2, 0, 0, layer, st);
  ASSERT_EQ(st, 0);
  ELEM_REF any{0, 0};
  el_mkelem(3013, 1, 0, 0, any, st);
  md_setrootent(1, 18, ELEM_REF{h, 1}, any, 0, st);
  ASSERT_EQ(st, 0);
  st = -1;
  dt_outviews(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(DTEXP.parametric, 1);
  EXPECT_EQ(lines().back(), 800338);
}

// ---- the view-count check ----

class DtChkViews : public DtOutView {
 protected:
  // n further main views and m auxiliary views, made as entries of the two root lists.
  void more(int32_t n, int32_t m) {
    for (int32_t kind = 0; kind <= 1; ++kind) {
      ELEM_REF list{0, 0};
      int32_t st = 0;
      md_rootent(h, kind, list, st);
      if (st != 0 || list.off == 0) {
        const int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
        int32_t idx = 0;
        el_create(ld, 0, list, idx, st);
        ASSERT_EQ(st, 0);
        md_setrootent(1, kind + 1, ELEM_REF{h, 1}, list, 0, st);
        ASSERT_EQ(st, 0);
      }
      for (int32_t i = 0; i < (kind == 0 ? n : m); ++i) {
        const int32_t d[8] = {kind == 0 ? 20600 : 20601, 0, 0, 0, 0, 0, 0, 0};
        ELEM_REF e{0, 0};
        int32_t idx = 0;
        el_create(d, 0, e, idx, st);
        ASSERT_EQ(st, 0);
        el_addmember(list, -1, e, st);
        ASSERT_EQ(st, 0);
      }
    }
  }
  int32_t aux() const {
    int32_t a = 0, pos = 0;
    ELEM_REF first{0, 0};
    el_rootpos(ELEM_REF{h, 0}, first, pos);
    for (ELEM_REF e = first; e.off != 0 && a < 500;) {
      ++a;
      ELEM_REF nx{0, 0};
      el_rootpos(e, nx, pos);
      if (nx.off == first.off) break;
      e = nx;
    }
    return a;
  }
};

struct ViewCase {
  int32_t views, auxviews, status;
  std::vector<int32_t> lines;
};

class DtChkViewCases : public DtChkViews, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(DtChkViewCases, TheOutcomes) {
  const ViewCase& c = GetParam();
  more(c.views - 1, c.auxviews);
  ASSERT_EQ(static_cast<int32_t>(views().size()), c.views);
  ASSERT_EQ(aux(), c.auxviews);
  int32_t st = -1;
  dt_chkviews(st);
  EXPECT_EQ(st, c.status);
  EXPECT_EQ(lines(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Counts, DtChkViewCases,
                         ::testing::Values(ViewCase{64, 0, 0, {}}, ViewCase{60, 5, 4, {800012}},
                                           ViewCase{65, 0, 2, {800010}},
                                           ViewCase{65, 64, 1, {800010, 800011}},
                                           ViewCase{1, 64, 3, {800011}}, ViewCase{1, 63, 0, {}}));

TEST_F(DtChkViews, TheValueOfTheReportLine) {
  more(59, 5);
  int32_t st = -1;
  dt_chkviews(st);
  EXPECT_EQ(st, 4);
  EXPECT_NE(report_text().find(": 65"), std::string::npos) << report_text();
}

}  // namespace
