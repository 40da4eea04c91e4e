// The draft list over a model's drafts with scripted picks, the fit of the draft view window
// and the draft view window opened and closed on a real window manager.
#include "plot/dwglist.h"

#include <cmath>
#include <string>
#include <vector>

#include "graphics/bd_graphics.h"
#include "model/delete.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/root.h"
#include "modelfile/mfnames.h"
#include "plotwin_fixture.h"
#include "support/dm_fixture.h"
#include "support/model_checker.h"
#include "tavrin.h"

namespace {

TEST(DraftViewFit, ScaleCentreAndMessage) {
  struct Case {
    double x0, y0, x1, y1;
    float w, h;
    double p;
    float scale, cx, cy;
    int32_t msg;
  };
  const Case cases[] = {
      {0, 0, 110, 50, 10, 5, 1, 12.1f, 55, 25, 24024},          // 110 / 10 x 1.1
      {0, 0, 110, 50, 10, 5, 25.4, 12.1f / 25.4f, 55, 25, 24024},
      {1e10, 1e10, -1e10, -1e10, 10, 5, 1, 1, 0, 0, 24024},     // nothing found
      {3, 4, 3, 4, 10, 5, 1, 1, 3, 4, 24024},                   // one point
      {0, 0, 1e-6, 1e-6, 10, 5, 1, 0.001f, 5e-7f, 5e-7f, 24025},  // below the zoom range
      {0, 0, 1e9, 1, 10, 5, 1, 1000, 5e8f, 0.5f, 24026},        // above it
  };
  for (const Case& c : cases) {
    const DV_FIT f = plt_dvfit(c.x0, c.y0, c.x1, c.y1, c.w, c.h, c.p);
    EXPECT_NEAR(f.scale, c.scale, 1e-5 * c.scale) << c.x1;
    EXPECT_FLOAT_EQ(f.cx, c.cx);
    EXPECT_FLOAT_EQ(f.cy, c.cy);
    EXPECT_EQ(f.message, c.msg);
  }
}

class DraftList : public PlotWin {
 protected:
  void SetUp() override {
    PlotWin::SetUp();
    plt_dwgstart();
  }
  static std::vector<TEXT16> t16(const std::string& s) {
    std::vector<TEXT16> v;
    for (char c : s) v.push_back(TEXT16::of(static_cast<uint16_t>(c)));
    v.push_back(TX_END);
    return v;
  }
  static ELEM_REF named(int32_t type, int32_t sub, int32_t words, const std::string& name) {
    ELEM_REF e = tm_newelem(1, type, sub, words);
    int32_t st = -1;
    mf_upg_grp(e, t16(name).data(), st);
    EXPECT_EQ(st, 0) << name;
    return e;
  }
  // Drafts named D1, D2, ... each with views named V<d><k>; the list goes to root entry 15.
  std::vector<ELEM_REF> drafts, views;
  void make_drafts(int32_t ndrafts, int32_t nviews) {
    ELEM_REF list = tm_newelem(1, 3002, 0, ndrafts);
    for (int32_t d = 1; d <= ndrafts; ++d) {
      ELEM_REF dr = named(3002, 0, nviews, "D" + std::to_string(d));
      for (int32_t k = 1; k <= nviews; ++k) {
        ELEM_REF v = named(20601, 20, 0, "V" + std::to_string(d) + std::to_string(k));
        el_putwords(dr, 1, k - 1, &v.off);
        el_hdrw(v)[EH_OWNER] = dr.off;
        views.push_back(v);
      }
      el_putwords(list, 1, d - 1, &dr.off);
      drafts.push_back(dr);
    }
    int32_t st = -1;
    md_setrootent(1, 16, ELEM_REF{1, 1}, list, 0, st);
    ASSERT_EQ(st, 0);
  }
};

std::vector<std::string> g_rows;
std::vector<int32_t> g_marks;
void snap() {
  g_rows.clear();
  g_marks.clear();
  const LST_REC* r = ldca.current;
  if (r == nullptr) return;
  const TEXT16* t = reinterpret_cast<const TEXT16*>(r->items);
  for (int32_t k = 0; k < r->count; ++k) {
    std::string s;
    for (int32_t i = 0; i < DWG_ROWTEXT; ++i) s.push_back(static_cast<char>(t[k * DWG_ROWTEXT + i].value()));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    g_rows.push_back(s);
    g_marks.push_back(r->attrs[k]);
  }
}

TEST_F(DraftList, RowsPicksAndEndings) {
  make_drafts(2, 2);
  LDINPUT p = pick(2);  // a header: nothing
  p.at_wait = snap;
  ev_ldpush(p);
  ev_ldpush(pick(7));  // second view of draft 2
  ELEM_REF draft{0, 0}, view{0, 0};
  int32_t st = 0;
  plt_dwglist(draft, view, st);
  EXPECT_EQ(st, 1);
  ASSERT_EQ(g_rows.size(), 7u);
  EXPECT_EQ(g_rows[1], "D1");
  EXPECT_EQ(g_rows[2], "   V11");
  EXPECT_EQ(g_rows[6], "   V22");
  EXPECT_EQ(g_marks, (std::vector<int32_t>{0, -1, 0, 0, -1, 0, 0}));
  EXPECT_EQ(draft.off, drafts[1].off);
  EXPECT_EQ(view.off, views[3].off);
  EXPECT_EQ(view.hdl, draft.hdl);
  EXPECT_EQ(md_recptr(1)[MR_VIEWCONT], drafts[1].off) << "the picked draft is entered";
  // Row 1 gives draft offset 0 and the model's view.
  ev_ldpush(pick(1));
  plt_dwglist(draft, view, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(draft.off, 0);
  EXPECT_EQ(draft.hdl, 1);
  // A function key: status 6, draft and view as they were.
  LDINPUT fk;
  fk.cls = 6;
  ev_ldpush(fk);
  draft = ELEM_REF{1, 77};
  plt_dwglist(draft, view, st);
  EXPECT_EQ(st, 6);
  EXPECT_EQ(draft.off, 77);
}

TEST_F(DraftList, NoDraftListAndManyRows) {
  ELEM_REF draft{0, 0}, view{0, 0};
  int32_t st = 0;
  plt_dwglist(draft, view, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(ldca.current, nullptr) << "nothing shown";
  // 3 drafts of 40 views: 124 rows, beyond the first 100.
  make_drafts(3, 40);
  LDINPUT p = pick(124);
  p.at_wait = snap;
  ev_ldpush(p);
  plt_dwglist(draft, view, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(g_rows.size(), 124u);
  EXPECT_EQ(view.off, views.back().off);
  EXPECT_EQ(draft.off, drafts.back().off);
}

TEST_F(DraftList, WindowOpensAloneAndClosesBackToTheSession) {
  const int32_t a = view_window(0.1f, 0.1f, 0.5f, 0.7f, 1, 0, 0, 0, 4, 6);
  const int32_t b = view_window(0.5f, 0.1f, 0.9f, 0.7f, 1, 0, 0, 0, 4, 6);
  phstat.ses_multi = 1;
  phstat.ses_nslots = 2;
  phstat.ses_slot[0][0] = a;
  phstat.ses_slot[1][0] = b;
  int32_t st = 0;
  WMSETMLT(1, st);
  WMACTWDO(b, st);
  phstat.ses_curwdo = a;
  make_drafts(1, 1);
  const ELEM_REF v = views[0];
  drftvu(1, v);
  int32_t cur = 0;
  WMQCURWD(cur, st);
  EXPECT_NE(cur, a);
  EXPECT_NE(cur, b);
  EXPECT_EQ(phstat.ses_curwdo, cur);
  EXPECT_EQ(wdo(a)->wdo_vsby, 0);
  EXPECT_EQ(wdo(b)->wdo_vsby, 0);
  EXPECT_FLOAT_EQ(wdo(cur)->scale, static_cast<float>(curupi())) << "an empty view: scale 1";
  drftvu(0, v);
  EXPECT_EQ(wm_findwdo(cur), nullptr);
  EXPECT_EQ(wdo(a)->wdo_vsby, 1);
  EXPECT_EQ(wdo(b)->wdo_vsby, 1);
  EXPECT_EQ(phstat.ses_curwdo, a);
  WMQCURWD(cur, st);
  EXPECT_EQ(cur, b);
  WMDELWDO(a, st);
  WMDELWDO(b, st);
}

// The draft view window open on a view while the drawing is saved (the compaction moves the
// draft and its views into the slots of elements erased before): the model's own words name
// the draft view at its new place, and closing the window with the offset kept from before
// the save (as the preview keeps it) leaves the model's draft words cleared and the session's
// windows back.
TEST_F(DraftList, TheDraftViewWindowClosesAfterASaveThatMovedTheDraft) {
  const int32_t a = view_window(0.1f, 0.1f, 0.9f, 0.7f, 1, 0, 0, 0, 4, 6);
  phstat.ses_nslots = 1;
  phstat.ses_slot[0][0] = a;
  phstat.ses_curwdo = a;
  int32_t st = 0;
  WMACTWDO(a, st);
  std::vector<ELEM_REF> erased;
  for (int k = 0; k < 6; ++k) erased.push_back(tm_newelem(1, 2, 0, 5));
  make_drafts(1, 2);
  for (const ELEM_REF& e : erased) el_delete(e, st);
  const ELEM_REF v = views[1];
  drftvu(1, v);
  ASSERT_EQ(md_recptr(1)[MR_VIEWREC], v.off);
  dm_ensurestarted();
  const std::string path = work / "drafts.rvd";
  int32_t flags = 0, h = 1, mode = 1;
  wrmfil(&flags, &h, &mode, path.c_str(), &st);
  ASSERT_EQ(st, 0);
  // The view named V12, wherever the save put it.
  ELEM_REF moved{1, 0};
  const int32_t* rec = md_recptr(1);
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    const ELEM_REF e{1, off};
    if (el_hdrp(rec, off)[EH_DATA] == 0 || el_gettype(e) != 20601) continue;
    TEXT16 n[EL_NAME16MAX + 1] = {};
    int32_t nst = 0;
    el_getname16(e, n, nst);
    if (nst == 0 && n[0].value() == 'V' && n[1].value() == '1' && n[2].value() == '2') moved = e;
  }
  ASSERT_NE(moved.off, 0);
  EXPECT_NE(moved.off, v.off) << "the save moved the views";
  EXPECT_EQ(md_recptr(1)[MR_VIEWREC], moved.off) << "the model's word follows its view";
  drftvu(0, v);
  EXPECT_EQ(md_recptr(1)[MR_VIEWREC], 0);
  EXPECT_EQ(md_recptr(1)[MR_VIEWCONT], 0);
  EXPECT_EQ(phstat.ses_curwdo, a);
  EXPECT_EQ(wdo(a)->wdo_vsby, 1);
  EXPECT_EQ(md_check(1), "");
  WMDELWDO(a, st);
}

}  // namespace
