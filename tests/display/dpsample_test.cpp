// The installation's sample drawing read back with the model-file reader and drawn in
// windows by the window manager's display requests: one picture per family cell and one of
// the whole sheet, on the screen and for workstation 2; erase and redraw give the same
// picture, and deleting the window leaves the structure store and id pools as they were.
#include <string>

// The generator's builder is compiled into this test, which checks that the committed file is
// what the generator writes.
#include "../../host/sample_drawing.cpp"
#include "../../host/sample_drawing.h"
#include "datamgmt/dmfile.h"
#include "display/dpstruct.h"
#include "graphics/giscreen.h"
#include "mdlwin_fixture.h"
#include "modelfile/mfhdr.h"
#include "modelfile/io/mfload.h"
#include "modelfile/views/mfnewdrw.h"
#include "support/dm_fixture.h"
#include "support/golden.h"
#include "support/mf_fixture.h"

namespace {

class DpSample : public WmTest {
 protected:
  void SetUp() override {
    store_start();
    // As WmTest, with room for the model events the reader runs.
    GiTest::SetUp();
    user32_set_screen_size(320, 240);
    phstat.dsp_metres[0] = 0.32f;
    phstat.dsp_metres[1] = 0.24f;
    md_hookstart();
    int32_t hs = 0;
    md_hookinit(16, hs);
    ASSERT_EQ(start_ws(), 0);
    GIINIT(1, hs);
    ASSERT_EQ(hs, 0);
    DPINIT();
    leak_mark();
    // The screen, its device scale and text set-up, as the graphic start-up makes them.
    gi_setscrn();
    gi_setdscl();
    int32_t ts = 0;
    gi_initxt(ts);
    mf_storestart();
    read_sample();
    int32_t st = -1;
    mf_curview("PV  ", st);
    ASSERT_EQ(st, 0);
    initct();           // the model's colour context
    mf_stepflag(0, 2);  // texts drawn, as the model set-up leaves it
    phstat.immupd = 0;
  }
  // The committed file read into slot 2 (a slot the drawing was not written from), current.
  static void read_sample(const std::string& file = "", int32_t h = 2) {
    const std::string path =
        !file.empty() ? file : std::string(TAVRIN_SOURCE_DIR) + "/installation/Drawings/draft/parts/sample.rvd";
    MF_HDR hdr{};
    int32_t slot = 0, st = -1;
    // The reader's upgrade steps work on the current model: the slot is made current first.
    mf_newdrw(h, 0, "sample", st);
    ASSERT_EQ(st, 0);
    md_select(h);
    dm_ensurestarted();
    st = dm_openread(path, slot, hdr);
    ASSERT_EQ(st, 0) << path;
    mf_load(2 | 16, h, "sample", slot, hdr, st);  // upgrade steps, session units
    ASSERT_EQ(st, 0);
    md_select(h);
  }
  static int32_t fbits(float f) {
    int32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
  }
  // A window over the whole screen showing the rectangle, with the model shown in it.
  int32_t show(float x0, float y0, float x1, float y1) {
    const float ll[3] = {0.0f, 0.0f, 0.0f}, ur[3] = {1.0f, 0.75f, 1.0f};
    int32_t id = 0, st = -1;
    WMCRTWDO(id, ll, ur, 1, st);
    EXPECT_EQ(st, 0);
    // Scale: world units per screen inch of the 320-millimetre-wide screen, as the session's
    // views have it (a scale of 1 shows 12.6 inches across that screen).
    const float w = x1 - x0, h = y1 - y0, scale = w / (320.0f / 25.4f);
    const float view[6] = {scale, 0.0f, (x0 + x1) / 2, (y0 + y1) / 2, w, h};
    // The first view value: the world size of one screen pixel (a millimetre here).
    const int32_t parms[2] = {fbits(scale / 25.4f), fbits(scale)};
    WMSETVW2(id, view, 2, parms, st);
    EXPECT_EQ(st, 0);
    wm_walkmdl(0, 2, 1, &id, st);
    EXPECT_EQ(st, 0);
    wm_addmdls(2, 1, &id, st);
    EXPECT_EQ(st, 0);
    wmupd(&st);
    EXPECT_EQ(st, 0);
    gi_updwk(1, 1);
    return id;
  }
  void drop(int32_t id) {
    int32_t st = 0;
    WMDELWDO(id, st);
    EXPECT_EQ(st, 0);
    wmupd(&st);
  }
};

TEST_F(DpSample, EveryFamilyCellAndTheWholeSheetOnTheScreen) {
  for (const SAMPLE_CELL& c : sample_cells) {
    SCOPED_TRACE(c.name);
    const int32_t w = show(c.x0, c.y0, c.x1, c.y1);
    EXPECT_TRUE(matches_golden_png(1, "display", std::string("sample-") + c.name, 8, 60));
    drop(w);
  }
  int32_t w = show(SAMPLE_X0 - 0.4f, SAMPLE_Y0, SAMPLE_X0 + SAMPLE_W + 0.4f, SAMPLE_Y0 + SAMPLE_H);
  EXPECT_TRUE(matches_golden_png(1, "display", "sample-sheet", 8, 120));
  // Erase and redraw through the display requests: the same picture.
  int32_t zero = 0, code = 2, st = 0;
  wmdprq(&w, &zero, nullptr, &code, &st);
  wmupd(&st);
  code = 1;
  wmdprq(&w, &zero, nullptr, &code, &st);
  wmupd(&st);
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "display", "sample-sheet", 8, 120));
  drop(w);
}

TEST_F(DpSample, TheWholeSheetForWorkstationTwo) {
  phstat.wkid = 2;
  const int32_t w =
      show(SAMPLE_X0 - 0.4f, SAMPLE_Y0, SAMPLE_X0 + SAMPLE_W + 0.4f, SAMPLE_Y0 + SAMPLE_H);
  phstat.wkid = 1;
  EXPECT_TRUE(matches_golden_png(1, "display", "sample-sheet-ws2", 8, 120));
  drop(w);
}

TEST_F(DpSample, TheCommittedDrawingIsWhatTheGeneratorBuilds) {
  // The generator's drawing written as tavrin-mksample writes it, both files read alike.
  int32_t st = -1;
  sample_build("Sample drawing", st);  // starts the model store afresh
  ASSERT_EQ(st, 0);
  const std::string fresh = (root / "fresh.rvd");
  int32_t flags = 2, one = 1, mode = 1;
  wrmfil(&flags, &one, &mode, fresh.c_str(), &st);
  ASSERT_EQ(st, 0);
  read_sample();
  read_sample(fresh, 3);
  std::vector<int32_t> e1, d1, e2, d2;
  int32_t f1 = 0, f2 = 0;
  mf_arrays(3, e1, d1, f1);
  mf_arrays(2, e2, d2, f2);
  EXPECT_EQ(e1, e2) << "regenerate installation/Drawings/draft/parts/sample.rvd with tavrin-mksample";
  EXPECT_EQ(d1, d2);
}

}  // namespace
