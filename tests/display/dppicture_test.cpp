// One picture: three element colours placed through the colour blocks of one structure, on a
// workstation with colours and on one without, where highlighted elements are dashed.
#include "display/dpattr.h"
#include "display/dpcolor.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "graphics/gi_fixture.h"
#include "graphics/giwk.h"
#include "model/attr.h"
#include "model/colrtab.h"
#include "model/elhdr.h"
#include "support/golden.h"
#include "support/model_checker.h"

namespace {

class DpPicture : public GiTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(DpPicture, ThreeColoursThroughTheColourBlocks) {
  const int32_t ncolours = GetParam();
  user32_set_screen_size(160, 120);
  phstat.dsp_metres[0] = 0.16f;
  phstat.dsp_metres[1] = 0.12f;
  store_start();
  ASSERT_EQ(start_ws(), 0);
  gi_setscrn();
  gi_seterrhnd();
  phstat.ctablen = ncolours;
  const int32_t h = tm_newmodel(1);
  md_select(h);
  tm_newelem(h, 20, 0, 20);
  int32_t w[4] = {}, state = 0, st = -1;
  at_ctlrec(-1, 0, w, state, st);
  ASSERT_EQ(st, 0);
  at_colortab(2, 0, nullptr, st);  // the model's colour table on the workstation
  gi_pcc.sws[GI_PCC_ELEM] = 1;
  gi_pcc.pri[GI_PRI_ELEM] = 1;
  // Lines of colour indexes 7 (a block the header lacks) and 5, and a highlighted one.
  const float id3[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const float clip[4] = {0.0f, 1.0f, 0.0f, 0.75f};
  gi_setvwrep(1, 2, id3, id3, clip, 1, 1, 2, 0, 0, 1);
  int32_t id = 0;
  dp_strid(6, h, 1, id);
  dp_elattr(2, id);
  gi_opnst(id);
  dspstat.str_class = 6;
  dspstat.attr_new = 1;
  const float ys[3] = {0.2f, 0.375f, 0.55f};
  const int32_t colours[3] = {-7, -5, -7}, disps[3] = {1, 1, 2};
  for (int k = 0; k < 3; ++k) {
    ELEM_REF e = tm_newelem(h, 2, 0, 4);
    int32_t* hd = el_hdrw(e);
    hd[EH_TYPE] = static_cast<int32_t>((static_cast<uint32_t>(hd[EH_TYPE]) & ~(7u << 24)) |
                                       (static_cast<uint32_t>(disps[k]) << 24));
    el_setcolor(colours[k], e);
    int32_t disp = 0, colour = 0, font = 0, width = 0, b2 = 0, b3 = 0;
    dp_elcolor(e.off, disp, colour, font, width, b2, b3);
    setclr(colour, width, 0, 0);
    gi_pspkid(e.off);
    const float px[2] = {0.1f, 0.9f}, py[2] = {ys[k], ys[k]};
    gi_ppl(2, px, py);
  }
  gi_clsst();
  gi_pxpostv(1, 2, id, 0.5f);
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "display", ncolours == 0 ? "colours_mono" : "colours_256"));
  gi_pxupostv(1, 2, id);
  gi_rstst(id, 1);
}

INSTANTIATE_TEST_SUITE_P(Workstations, DpPicture, ::testing::Values(256, 0));

}  // namespace
