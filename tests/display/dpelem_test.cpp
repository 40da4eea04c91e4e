/*
 * Checks the start values that blkall puts into dspstat, then the entry points dp_elem, dp_elshow
 * and dp_updmode. Results are read from the global state, the call counter dp_elbegin_calls and
 * the logs dp_elemlog and dp_drwlog. Many tests preset result to 9, which no checked call returns,
 * so an unchanged 9 means the call never wrote it.
 */
#include <cstring>

#include "base/words.h"
#include "datatran/common/dtcom.h"
#include "dp_fixture.h"
#include "model/ctx.h"
#include "model/mdrec.h"
#include "tavrin.h"

TEST(DspStat, StartValuesAfterBlkall) {
  blkall();
  const DSPSTAT& d = dspstat;
  EXPECT_EQ(d.str_id, 0);
  EXPECT_EQ(d.attr_new, 1);
  EXPECT_EQ(d.chord_tol, 0.0f);
  EXPECT_EQ(d.upd_mode, 2);
  EXPECT_EQ(d.hlhsr_on, 0);
  EXPECT_EQ(d.keep_open, 0);
  EXPECT_EQ(d.disp_off, 0);
  EXPECT_EQ(d.disp_base, 4);
  EXPECT_EQ(d.txt_mode, 2);
  EXPECT_EQ(d.hw_font, 1);
  EXPECT_EQ(d.hw_solid, 1);
  EXPECT_EQ(d.sym_scale, 1.0);
  EXPECT_EQ(d.fill_opt, 1);
  EXPECT_EQ(d.wth_dsp, 1);
  EXPECT_EQ(d.sh_exponent, 2.125f);
  EXPECT_EQ(d.sh_method, 1);
  for (float f : d.lw_scale) EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(d.pat_dash, 0.15f);
  EXPECT_EQ(d.pat_min, 0.1f);
  EXPECT_EQ(d.inst_place[2], 1.0);
  EXPECT_EQ(d.inst_place[4], 1.0);
  EXPECT_EQ(rg_dispst1(), 1);
  EXPECT_EQ(rg_dispst2(), 2);
  EXPECT_EQ(rg_dispst3(), 1);
  int32_t blk[DT_PARMWORDS];
  ASSERT_EQ(dt_parmblk(1, blk), 0);
  float chr[3];
  // The block is delivered as integer words, so the floats are taken out by copying their bits,
  // not by converting values.
  std::memcpy(chr, blk, sizeof chr);
  // The values are exact in binary, 21/128 and 15/128, so they can be compared for equality.
  EXPECT_EQ(chr[0], 0.1640625f);
  EXPECT_EQ(chr[1], 0.1171875f);
  EXPECT_EQ(chr[2], 0.1640625f);
  // The graphics interface's names reach the same words.
  EXPECT_EQ(&dp_devscl, &dspstat.devscl);
  EXPECT_EQ(&dp_txtlw, &dspstat.txtlw);
}

TEST(DspStat, Accessors) {
  blkall();
  // Starts at a value other than the one set, so a getter that writes nothing is noticed.
  float f = -1;
  dsp_setw1(0.25f);
  dsp_getw1(f);
  EXPECT_EQ(f, 0.25f);
  EXPECT_EQ(dspstat.chord_tol, 0.25f);
  int32_t v = 0;
  dsp_setw2(1);
  dsp_getw2(v);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(dspstat.txt_hlbox, 1);
  dsp_setw3(-3);
  dsp_getw3(v);
  EXPECT_EQ(v, -3);
  EXPECT_EQ(dspstat.cur_font, -3);
  dspstat.hlhsr_on = 1;
  EXPECT_EQ(dp_qhlhsr(0), 1);
}

class DpElem : public DpTest {};

TEST_F(DpElem, DispOffDoesNothingAtAll) {
  dspstat.disp_off = 1;
  int32_t result = 9;
  dp_elem(4, 0, ELEM_REF{0, 0}, result);
  EXPECT_EQ(result, 9);
  EXPECT_EQ(dp_elbegin_calls, 0);
}

// The call log keeps the latest calls in order and stays bounded over a long session.
TEST_F(DpElem, TheCallLogKeepsTheLatestCallsOnly) {
  // Calls are logged even with the display off, which lets the loop make 200000 of them without
  // drawing.
  dspstat.disp_off = 1;
  dp_elemlog.clear();
  constexpr int32_t kCalls = 200000;
  for (int32_t k = 0; k < kCalls; ++k) {
    int32_t result = 0;
    dp_elem(k % 9, k, ELEM_REF{0, 0}, result);
    ASSERT_LE(dp_elemlog.size(), std::size_t{1} << 16);
  }
  ASSERT_GE(dp_elemlog.size(), std::size_t{1} << 15);
  const int32_t n = static_cast<int32_t>(dp_elemlog.size());
  for (int32_t i = 0; i < n; ++i) {
    // The kept entries are the last n calls. With n = 40000, entry 0 is call 160000 and must hold
    // the pair 7, 160000.
    const int32_t k = kCalls - n + i;
    ASSERT_EQ(dp_elemlog[static_cast<std::size_t>(i)], std::make_pair(k % 9, k));
  }
}

TEST_F(DpElem, KindsTwoAndSevenOnlyStart) {
  for (int32_t kind : {2, 7, -1}) {
    int32_t result = 9;
    // The context stack must be as deep after the call as before, so nothing pushed is left
    // behind.
    const int32_t depth = ctx_stack.top;
    dp_elbegin_calls = 0;
    dp_elem(kind, 0, ELEM_REF{h, 1}, result);
    EXPECT_EQ(result, 9);
    EXPECT_EQ(dp_elbegin_calls, 1);
    EXPECT_EQ(ctx_stack.top, depth);
    EXPECT_TRUE(dp_drwlog.empty());
  }
}

TEST_F(DpElem, KindFiveNullElementStillRestoresTheModel) {
  const int32_t other = tm_newmodel(2);
  // Makes h current before the call, so the check at the end shows that the element's other model
  // did not stay selected, although offset 0 ends the work early.
  md_select(h);
  int32_t result = 9;
  dp_elem(5, 0, ELEM_REF{other, 0}, result);
  EXPECT_EQ(result, 9);
  int32_t cur = 0;
  getmdl(&cur);
  EXPECT_EQ(cur, h);
}

TEST_F(DpElem, EraseOfOneElementQueriesNoWindowAndUsesItsSegment) {
  // No window manager: a draw pass finds no window, an erase pass does not ask.
  ELEM_REF e = elem(2000);
  int32_t result = 0;
  dp_elem(5, 0, e, result);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(dp_drwlog.empty());
  dp_elem(5, 1, e, result);
  ASSERT_EQ(dp_drwlog.size(), 1u);
  EXPECT_EQ(dp_drwlog[0].name, "dp_drw2000");
  EXPECT_EQ(dp_drwlog[0].action, 1);
  EXPECT_EQ(result, 1);  // a placement record always reports drawn
}

class DpShow : public DpTest {};

TEST_F(DpShow, DisplayStateAboveTheBaseIsLoweredUndrawn) {
  ELEM_REF e = elem(2011);
  int32_t* hd = el_hdrw(e);
  // Bits 24 to 26 hold the display state. They are cleared first and then set to 5, one above the
  // start value 4 of disp_base; the call must bring the state down to 1.
  hd[EH_TYPE] =
      static_cast<int32_t>((static_cast<uint32_t>(hd[EH_TYPE]) & ~(7u << 24)) | (5u << 24));
  int32_t result = 9;
  dp_elshow(5, 4, e, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(el_getdisp(e), 1);
  EXPECT_TRUE(dp_drwlog.empty());
  // The nesting counter has to return to 0 on the undrawn path too, or later calls would start too
  // deep.
  EXPECT_EQ(dspstat.show_depth, 0);
}

TEST_F(DpShow, StateOneIsDrawnAndZeroIsNot) {
  // Fill elements without loops report themselves drawn and draw nothing.
  ELEM_REF a = elem(2010, 0, 10), b = elem(2010, 0, 10, 0);
  int32_t result = 0;
  dp_elshow(5, 4, a, result);
  EXPECT_EQ(result, 1);
  dp_elshow(5, 4, b, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(drawn_names(), (std::vector<std::string>{"dp_drwfill"}));
}

TEST_F(DpShow, AMemberCycleEnds) {
  // Two composites, each holding the other and then a fill element without loops: every
  // level reached draws one fill element.
  ELEM_REF a = elem(3010, 0, 2), b = elem(3010, 0, 2);
  ELEM_REF fa = elem(2010, 0, 10), fb = elem(2010, 0, 10);
  el_datablk(a)[2] = b.off;
  el_datablk(a)[3] = fa.off;
  el_datablk(b)[2] = a.off;
  el_datablk(b)[3] = fb.off;
  int32_t result = 0;
  dp_elshow(5, 4, a, result);
  EXPECT_EQ(result, 1);
  // Nothing in the data ends the chain a, b, a, so only the depth limit does. One fill for each
  // composite level that shows its members makes DP_SHOWMAX - 1.
  EXPECT_EQ(static_cast<int32_t>(dp_drwlog.size()), DP_SHOWMAX - 1);
  EXPECT_EQ(dspstat.show_depth, 0);
}

TEST_F(DpElem, UpdateModeOneAlwaysDefersOtherValuesOnlyFromAHundred) {
  struct U {
    int32_t mode, after;
  };
  // The context of the fresh model holds fewer than 100 elements.
  for (const U& u : {U{1, 0}, U{2, 2}, U{3, 2}, U{0, 2}}) {
    dspstat.upd_mode = u.mode;
    // Set again for each row because mode 1 turns it to 0; the other modes must leave the 2 in
    // place.
    phstat.immupd = 2;
    dp_updmode(1, 0);
    EXPECT_EQ(phstat.immupd, u.after) << u.mode;
  }
}
