// The sample panel on a small screen, compared with its picture.
#include <cairo.h>

#include <cstdlib>
#include <filesystem>

#include "pn_fixture.h"
#include "support/golden.h"
#include "win32/user32.h"

namespace {

class PnPicture : public PnTest {
 protected:
  // The size must be set in this hook: later the workstation would already be open, and earlier
  // blkall could overwrite phstat. 320 by 240 pixels on 0.32 by 0.24 metres make square pixels of
  // one millimetre.
  void before_workstation() override {
    user32_set_screen_size(320, 240);
    phstat.dsp_metres[0] = 0.32f;
    phstat.dsp_metres[1] = 0.24f;
  }
  // The screen size outlives the fixture, so it is put back for the tests that follow, after the
  // base has closed everything down.
  void TearDown() override {
    PnTest::TearDown();
    user32_reset_screen_size();
  }
};

::testing::AssertionResult matches_golden(const std::string& name, int tol, int allowed) {
  return matches_golden_png(1, "ui", name, tol, allowed);
}

TEST_F(PnPicture, SamplePanel) {
  // Panels are looked up under the temporary root, so the installed sample has to be copied there
  // first.
  std::filesystem::copy_file(std::string(TAVRIN_SOURCE_DIR) + "/installation/En_US/PANELS/sample",
                             root / "En_US/PANELS/sample");
  float xmin, xmax, ymin, ymax;
  qrygeo(&xmin, &xmax, &ymin, &ymax);
  const float ll[2] = {xmin + 0.05f, ymin + 0.05f};
  const float ur[2] = {xmin + 0.05f + 0.6f, ymin + 0.05f + 0.4f};
  int32_t id = 0, st = -1;
  pn_open("sample", ll, ur, nullptr, id, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(errors(), std::vector<std::string>{});
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden("sample", 8, 40));
}

}  // namespace
