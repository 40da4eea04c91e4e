// The sample panel on a small screen, compared with its picture.
#include <cairo.h>

#include <cstdlib>
#include <filesystem>

#include "pn_fixture.h"
#include "win32/user32.h"

namespace {

class PnPicture : public PnTest {
 protected:
  void before_workstation() override {
    user32_set_screen_size(320, 240);
    phstat.dsp_metres[0] = 0.32f;
    phstat.dsp_metres[1] = 0.24f;
  }
  void TearDown() override {
    PnTest::TearDown();
    user32_reset_screen_size();
  }
};

// Every channel within tol of tests/ui/golden/<name>.png, at most `allowed` pixels apart;
// on a difference the actual picture is written beside the build's outputs.
::testing::AssertionResult matches_golden(const std::string& name, int tol, int allowed) {
  const std::string golden = std::string(TAVRIN_SOURCE_DIR) + "/tests/ui/golden/" + name + ".png";
  const std::filesystem::path out_dir = std::filesystem::path(TAVRIN_BINARY_DIR) / "ui-actual";
  std::filesystem::create_directories(out_dir);
  const std::string actual = (out_dir / (name + ".png")).string();
  std::vector<uint32_t> px;
  int32_t w = 0, h = 0;
  if (!phigs_snapshot(1, px, w, h)) return ::testing::AssertionFailure() << "no workstation";
  cairo_surface_t* g = cairo_image_surface_create_from_png(golden.c_str());
  if (cairo_surface_status(g) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(g);
    phigs_write_png(1, actual.c_str());
    return ::testing::AssertionFailure() << "cannot read " << golden << "; actual in " << actual;
  }
  cairo_surface_flush(g);
  const int gw = cairo_image_surface_get_width(g), gh = cairo_image_surface_get_height(g);
  const int stride = cairo_image_surface_get_stride(g);
  const unsigned char* data = cairo_image_surface_get_data(g);
  int bad = 0;
  if (gw == w && gh == h)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t a = px[static_cast<std::size_t>(y * w + x)], b = 0;
        std::memcpy(&b, data + y * stride + 4 * x, 4);
        for (int sh = 0; sh < 24; sh += 8) {
          const int d = static_cast<int>((a >> sh) & 0xFF) - static_cast<int>((b >> sh) & 0xFF);
          if (std::abs(d) > tol) {
            ++bad;
            break;
          }
        }
      }
  cairo_surface_destroy(g);
  if (gw == w && gh == h && bad <= allowed) return ::testing::AssertionSuccess();
  phigs_write_png(1, actual.c_str());
  return ::testing::AssertionFailure() << bad << " pixels differ from " << golden
                                       << "; actual picture in " << actual;
}

TEST_F(PnPicture, SamplePanel) {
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
