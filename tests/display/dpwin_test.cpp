// The display road with the window manager: windows showing the model, element structures
// opened, shared, posted and listed.
#include <cstring>

#include "model/elarray.h"

#include "display/dpdisp.h"
#include "display/dpelem.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "display/dpdrwlog.h"
#include "graphics/wm_fixture.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/scopekey.h"
#include "support/model_checker.h"

class DpWin : public WmTest {
 protected:
  int32_t h = 0, key = 0, w = 0;
  ELEM_REF owner{0, 0};  // a view record of another type than 20600

  void SetUp() override {
    store_start();
    WmTest::SetUp();
    int32_t mst = 0;
    md_micainit(md_anchor(), mst);
    h = tm_newmodel(1);
    ASSERT_EQ(h, 1);
    md_select(h);
    owner = tm_newelem(h, 20601, 0, 4);
    ELEM_REF probe = elem(2011, 0);
    int32_t st = 0;
    el_scopekey(probe, key, st);
    ASSERT_EQ(st, 0);
    w = window(0, 0, 0.5f, 0.5f);
    WMADDMDL(w, key, dp_a, pp_x, st);
    ASSERT_EQ(st, 0);
    phigs_log_enable(1);
    phigs_log_clear();
  }
  void TearDown() override {
    dp_opnelst(ELEM_REF{0, 0}, 0);
    const int32_t keys[1] = {key};
    dp_dellst(1, keys);
    WmTest::TearDown();
  }
  ELEM_REF elem(int32_t type, int32_t sub = 0, int32_t nvals = 4) {
    ELEM_REF e = tm_newelem(h, type, sub, nvals);
    EXPECT_NE(e.off, 0);
    int32_t* hd = el_hdrw(e);
    if (hd == nullptr) return e;
    hd[EH_TYPE] = static_cast<int32_t>(static_cast<uint32_t>(hd[EH_TYPE]) | (1u << 24));
    hd[EH_OWNER] = owner.off;
    return e;
  }
  // The element types of a structure from its first segment on (after its header).
  static std::vector<int32_t> seg_types(int32_t strid) {
    std::vector<int32_t> t = elem_types(strid);
    std::size_t k = 0;
    while (k < t.size() && t[k] != PHIGS_EL_PICK_ID) ++k;
    return std::vector<int32_t>(t.begin() + static_cast<std::ptrdiff_t>(k), t.end());
  }
  // The pick identifiers among them: one per element segment.
  static std::vector<int32_t> seg_picks(int32_t strid) {
    std::vector<int32_t> r;
    for (int32_t t : seg_types(strid))
      if (t == PHIGS_EL_PICK_ID) r.push_back(t);
    return r;
  }
  static int32_t count_calls(const char* name) {
    int32_t n = 0;
    const std::string pre = std::string(name) + " ";
    for (const std::string& l : phigs_log())
      if (l == name || l.rfind(pre, 0) == 0) ++n;
    return n;
  }
};

TEST_F(DpWin, ConsecutiveElementsShareAStructureAndATextSwitchesTwice) {
  dspstat.keep_open = 1;
  ELEM_REF a = elem(2011, 0), b = elem(2011, 0), t = elem(1002, 0, 10), c = elem(2011, 0);
  // A text of one character: height, attribute word, origin, width, font word, pitch, line
  // pitch, weight, then the character.
  int32_t words[10] = {word_fromflt(1.0f), 0, 0, 0, word_fromflt(0.8f), 0, word_fromflt(1.0f),
                       word_fromflt(1.5f), 0, 0};
  const TEXT16 chars[2] = {TEXT16::of('a'), TX_END};
  std::memcpy(&words[9], chars, sizeof chars);
  el_putwords(t, 10, 0, words);
  int32_t result = 0;
  for (ELEM_REF e : {a, b, t, c}) {
    dp_elem(5, 0, e, result);
    EXPECT_EQ(result, 1);
  }
  // One open of the fill structure, one of the text structure, the fill structure again,
  // and the opens and closes of the two headers.
  EXPECT_EQ(count_calls("popst") + count_calls("pxofes"), 5);
  EXPECT_EQ(count_calls("pclst"), 4);
  EXPECT_EQ(dspstat.str_class, 24);
  // Each structure got its header once (its name set first) and is listed once for the key.
  int32_t headers = 0;
  for (const std::string& l : phigs_log()) headers += l.rfind("pads ", 0) == 0;
  EXPECT_EQ(headers, 2);
  DP_LSTENT* ent = dp_findent(key);
  ASSERT_NE(ent, nullptr);
  EXPECT_EQ(ent->npairs, 2);
  EXPECT_EQ(ent->pairs[1], 2);  // posted in the windows of its key
  // The fill structure holds the pick ids of a, b and c.
  dp_opnelst(ELEM_REF{0, 0}, 0);
  int32_t id = ent->pairs[0];
  EXPECT_EQ(static_cast<uint32_t>(id) >> 24, 24u);
  EXPECT_EQ(elem_types(id).front(), PHIGS_EL_ADD_NAMES);
  std::vector<int32_t> types = seg_picks(id);
  EXPECT_EQ(types, (std::vector<int32_t>{PHIGS_EL_PICK_ID, PHIGS_EL_PICK_ID, PHIGS_EL_PICK_ID}));
  // Posted as a root of the window.
  WDO_REC* rec = wdo(w);
  ASSERT_NE(rec, nullptr);
  auto* mi = reinterpret_cast<MDLINFO*>(rec->models.head);
  ASSERT_NE(mi, nullptr);
  EXPECT_EQ(mi->roots.len, 2);
}

TEST_F(DpWin, WithoutKeepOpenEachPassClosesItsStructure) {
  ELEM_REF a = elem(2011, 0), b = elem(2011, 0);
  int32_t result = 0;
  dp_elem(5, 0, a, result);
  EXPECT_EQ(dspstat.str_id, 0);
  dp_elem(5, 0, b, result);
  // The header's open and close, then one open and close per pass.
  EXPECT_EQ(count_calls("popst") + count_calls("pxofes"), 3);
  EXPECT_EQ(count_calls("pclst"), 3);
}

TEST_F(DpWin, EraseAfterDrawRemovesTheSegment) {
  ELEM_REF a = elem(2011, 0), b = elem(2011, 0);
  int32_t result = 0;
  dspstat.keep_open = 1;
  dp_elem(5, 0, a, result);
  dp_elem(5, 0, b, result);
  dspstat.keep_open = 0;
  const int32_t id = dspstat.str_id;
  dp_elem(5, 1, a, result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(seg_picks(id), (std::vector<int32_t>{PHIGS_EL_PICK_ID}));
}

TEST_F(DpWin, ViewValuesOfTwoDimensionalWindows) {
  WDO_REC* rec = wdo(w);
  ASSERT_NE(rec, nullptr);
  // Application values: chord tolerance, pixel reference.
  float vals[2] = {0.5f, 4.0f};
  auto* p = static_cast<int32_t*>(gi_getmemp(8));
  std::memcpy(p, vals, sizeof vals);
  rec->app_wdo_parm_p = p;
  rec->app_wdo_parm_size = 2;
  rec->scale = 2.0f;
  const int32_t w2 = window(0.5f, 0, 1, 0.5f);
  int32_t st = 0;
  WMADDMDL(w2, key, dp_a, pp_x, st);
  wdo(w2)->scale = 3.0f;
  float vals2[2] = {0.25f, 8.0f};
  auto* p2 = static_cast<int32_t*>(gi_getmemp(8));
  std::memcpy(p2, vals2, sizeof vals2);
  wdo(w2)->app_wdo_parm_p = p2;
  wdo(w2)->app_wdo_parm_size = 2;
  const int32_t ids[2] = {w, w2};
  dp_elwdovw(2, ids, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(dspstat.pix_ref, 4.0f);
  EXPECT_EQ(dspstat.view_scale, 2.0f);
  EXPECT_EQ(dspstat.chord_tol, 0.25f);  // the smaller of the two
  EXPECT_EQ(dspstat.scale_ratio, 0.5f);
}

TEST_F(DpWin, TwoDimensionalThenThreeDimensionalWindowDrawsNothing) {
  const int32_t w3 = window(0.5f, 0, 1, 0.5f, 2);
  int32_t st = 0;
  WMADDMDL(w3, key, dp_a, pp_x, st);
  ASSERT_EQ(st, 0);
  ELEM_REF a = elem(2011, 0);
  int32_t result = 9;
  dp_elem(5, 0, a, result);
  EXPECT_EQ(result, 9);
  EXPECT_EQ(dspstat.str_id, 0);
}

TEST_F(DpWin, MoreThanTwentyFiveWindowsDrawNothing) {
  int32_t st = 0;
  for (int32_t k = 0; k < 25; ++k) {
    const int32_t id =
        window(0.03f * static_cast<float>(k), 0.6f, 0.03f * static_cast<float>(k + 1), 0.7f);
    WMADDMDL(id, key, dp_a, pp_x, st);
  }
  ELEM_REF a = elem(2011, 0);
  int32_t result = 9;
  dp_elem(5, 0, a, result);
  EXPECT_EQ(result, 9);
  EXPECT_TRUE(count_calls("popst") + count_calls("pxofes") == 0);
}

TEST_F(DpWin, PrioritiesBySlotAndClass) {
  const int32_t h215 = tm_newmodel(215), h217 = tm_newmodel(217);
  md_select(h);
  struct P {
    int32_t model, cls, view;
    float prio;
  };
  const float w20 = 0.115f;
  const P rows[] = {
      {h215, 24, 1, 0.3f},
      {h215, 25, 1, 0.3f},
      {h217, 16, 1, 0.995f},
      {h217, 25, 1, 0.994f},
      {h, 4, -1, 0.1f + w20},
      {h, 25, 1, 0.75f + w20},
      {h, 24, 1, 0.75f - 0.02001f + w20},
      {h, 21, 1, 0.125f + 0.74f + w20},
      {h, 16, 1, 0.125f + 0.75f + w20},
      {h, 26, 1, 0.73f + w20},
      {h, 70, 0, 0.375f + 0.5f + w20},
      {h, 83, 0, 0.25f + 0.5f + w20},
      {h, 120, 0, 201 * 0.0001f + 0.45f},
  };
  for (const P& r : rows) {
    int32_t id = 0;
    // Window classes name their model through the scope key.
    if (r.view < 0)
      dp_strid(r.cls, w, key, id);
    else
      dp_strid(r.cls, r.model, r.view, id);
    EXPECT_NEAR(dp_elprio(id), r.prio, 1e-5) << r.cls;
  }
}

TEST_F(DpWin, AType2000ElementClosesTheOpenStructureAndOpensNone) {
  dspstat.keep_open = 1;
  ELEM_REF a = elem(2011, 0);
  int32_t result = 0;
  dp_elem(5, 0, a, result);
  ASSERT_NE(dspstat.str_id, 0);
  const ELEM_REF vowner = tm_newelem(h, 20600, 0, 4);
  ELEM_REF p = elem(2000);
  el_hdrw(p)[EH_OWNER] = vowner.off;
  dp_opnelst(p, 0);
  EXPECT_EQ(dspstat.str_id, 0);
  EXPECT_EQ(dspstat.str_class, 1);
  EXPECT_EQ(count_calls("pclst"), 2);  // the header's close, then the open structure's
}

TEST_F(DpWin, ViewMatricesOfThreeDimensionalWindowsOnly) {
  GiMx4 m;
  int32_t st = 0;
  dp_wdovwmx(w, 1, m, st);
  EXPECT_EQ(st, 3);  // a 2-D window
  dp_wdovwmx(9999, 1, m, st);
  EXPECT_EQ(st, 3);
  const int32_t w3 = window(0.5f, 0, 1, 0.5f, 2);
  for (int32_t which = 1; which <= 4; ++which) {
    dp_wdovwmx(w3, which, m, st);
    EXPECT_EQ(st, 0) << which;
  }
  dp_wdovwmx(w3, 1, m, st);
  EXPECT_EQ(std::memcmp(m, wdo(w3)->view_or_mx, sizeof m), 0);
}

TEST(DpKeys, ScanWithAFlagGivesAnEmptyQueue) {
  blkall();
  SLLQUE q;
  int32_t st = 0;
  dp_keyscan(1, q, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(q.head, nullptr);
  GiMx4 m;
  dp_wdovwmx(1, 1, m, st);
  EXPECT_EQ(st, 4);  // no window manager
}
