// The display driver's full redraw (kind 0) with a window showing the model: the
// structures listed for the shown keys are deleted before the context is drawn again.
#include <string>
#include <vector>

#include "display/dpelem.h"
#include "display/dpstruct.h"
#include "display/dsplist.h"
#include "display/dspstat.h"
#include "display/dpdrwlog.h"
#include "graphics/wm_fixture.h"
#include "model/ctx.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/scopekey.h"
#include "support/selmodel.h"

class DpKindZero : public WmTest {
 protected:
  SelModel m;
  int32_t key = 0, w = 0;
  std::vector<int32_t> lines;  // the main view's members

  void SetUp() override {
    store_start();
    WmTest::SetUp();
    int32_t st = 0;
    md_micainit(md_anchor(), st);
    m = sm_build(1, 0);
    for (int i = 0; i < 3; ++i) lines.push_back(sm_member(m, m.mains[0], 1, 2011, 0));
    for (int32_t off : lines) {
      int32_t* hd = el_hdrw(ELEM_REF{m.h, off});
      hd[EH_TYPE] = static_cast<int32_t>(static_cast<uint32_t>(hd[EH_TYPE]) | (1u << 24));
    }
    const int32_t kinds[2] = {1, 0};
    ctx_setaux1(kinds, ctx_scopeword(0), 0, -99, st);
    ASSERT_EQ(st, 0);
    el_scopekey(ELEM_REF{m.h, lines[0]}, key, st);
    ASSERT_EQ(st, 0);
    w = window(0, 0, 0.5f, 0.5f);
    WMADDMDL(w, key, dp_a, pp_x, st);
    ASSERT_EQ(st, 0);
  }
  void TearDown() override {
    dp_opnelst(ELEM_REF{0, 0}, 0);
    const int32_t keys[1] = {key};
    dp_dellst(1, keys);
    WmTest::TearDown();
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
  std::vector<int32_t> listed() const {
    int32_t ids[16], tags[16], n = 0, st = 0;
    DPGETLST(key, 16, 1, ids, tags, n, st);
    return std::vector<int32_t>(ids, ids + (st == 0 ? n : 0));
  }
};

TEST_F(DpKindZero, ListedStructuresGoBeforeTheRedraw) {
  // A first pass lists the line structure for the key.
  int32_t result = 0;
  dp_elem(0, 0, ELEM_REF{0, 0}, result);
  EXPECT_EQ(result, 1);
  const std::vector<int32_t> first = listed();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(seg_picks(first[0]), (std::vector<int32_t>(3, PHIGS_EL_PICK_ID)));
  // A stale structure listed for the key as well.
  const int32_t stale = 0x19000077;
  int32_t st = 0;
  dp_dladd(key, stale, 2, st);
  ASSERT_EQ(st, 0);
  phigs_log_enable(1);
  phigs_log_clear();
  // Kind 0 draws even when asked to erase; the old contents do not stay behind.
  const int32_t depth = ctx_stack.top;
  dp_elem(0, 1, ELEM_REF{0, 0}, result);
  EXPECT_EQ(ctx_stack.top, depth);
  EXPECT_EQ(result, 1);
  const std::vector<int32_t> now = listed();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(seg_picks(now[0]), (std::vector<int32_t>(3, PHIGS_EL_PICK_ID)));
  // Every structure deleted before the first structure is opened for drawing.
  std::size_t last_del = 0, first_open = 0;
  int32_t dels = 0;
  const std::vector<std::string>& log = phigs_log();
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].rfind("pdsn", 0) == 0) {
      last_del = i;
      ++dels;
    }
    if (first_open == 0 && (log[i].rfind("popst", 0) == 0 || log[i].rfind("pxofes", 0) == 0))
      first_open = i + 1;
  }
  EXPECT_EQ(dels, 2);
  ASSERT_NE(first_open, 0u);
  EXPECT_LT(last_del, first_open - 1);
}
