// Comparison of a workstation's screen picture with a golden image of a test folder.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "phigs/phigs.h"

// Pixels of two w x h pictures of 32-bit 0xRRGGBB words (rows stride bytes apart) that have
// a channel more than tol apart.
inline int golden_differing(const unsigned char* a, int astride, const unsigned char* b,
                            int bstride, int w, int h, int tol) {
  int bad = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p = 0, q = 0;
      std::memcpy(&p, a + y * astride + 4 * x, 4);
      std::memcpy(&q, b + y * bstride + 4 * x, 4);
      for (int sh = 0; sh < 24; sh += 8) {
        const int d = static_cast<int>((p >> sh) & 0xFF) - static_cast<int>((q >> sh) & 0xFF);
        if (std::abs(d) > tol) {
          ++bad;
          break;
        }
      }
    }
  return bad;
}

// Compares the picture of workstation ws with tests/<folder>/golden/<name>.png: at most
// `allowed` pixels may have a channel more than `tol` apart. On a difference the actual picture
// is written to <build>/<folder>-actual/<name>.png.
inline ::testing::AssertionResult matches_golden_png(int32_t ws, const std::string& folder,
                                                     const std::string& name, int tol = 8,
                                                     int allowed = 0) {
  const std::string golden =
      std::string(TAVRIN_SOURCE_DIR) + "/tests/" + folder + "/golden/" + name + ".png";
  const std::filesystem::path out_dir =
      std::filesystem::path(TAVRIN_BINARY_DIR) / (folder + "-actual");
  std::filesystem::create_directories(out_dir);
  const std::string actual = (out_dir / (name + ".png")).string();
  std::vector<uint32_t> px;
  int32_t w = 0, h = 0;
  if (!phigs_snapshot(ws, px, w, h)) return ::testing::AssertionFailure() << "no workstation";
  cairo_surface_t* g = cairo_image_surface_create_from_png(golden.c_str());
  if (cairo_surface_status(g) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(g);
    phigs_write_png(ws, actual.c_str());
    return ::testing::AssertionFailure() << "cannot read " << golden << "; actual in " << actual;
  }
  cairo_surface_flush(g);
  const int gw = cairo_image_surface_get_width(g), gh = cairo_image_surface_get_height(g);
  const int stride = cairo_image_surface_get_stride(g);
  const unsigned char* data = cairo_image_surface_get_data(g);
  int bad = 0;
  if (gw == w && gh == h)
    bad = golden_differing(reinterpret_cast<const unsigned char*>(px.data()), 4 * w, data, stride,
                           w, h, tol);
  cairo_surface_destroy(g);
  if (gw == w && gh == h && bad <= allowed) return ::testing::AssertionSuccess();
  phigs_write_png(ws, actual.c_str());
  return ::testing::AssertionFailure()
         << bad << " pixels differ from " << golden << "; actual picture in " << actual;
}

// Compares the rectangle of w x h pixels at (x, y) (from the upper left corner) of the
// picture of workstation ws with tests/<folder>/golden/<name>.png, as matches_golden_png does;
// on a difference the actual rectangle is written to <build>/<folder>-actual/<name>.png.
inline ::testing::AssertionResult matches_golden_region_png(int32_t ws, const std::string& folder,
                                                            const std::string& name, int x, int y,
                                                            int w, int h, int tol = 8,
                                                            int allowed = 0) {
  std::vector<uint32_t> px;
  int32_t pw = 0, ph = 0;
  if (!phigs_snapshot(ws, px, pw, ph)) return ::testing::AssertionFailure() << "no workstation";
  if (x < 0 || y < 0 || w < 1 || h < 1 || x + w > pw || y + h > ph)
    return ::testing::AssertionFailure() << "the rectangle lies outside the picture";
  cairo_surface_t* a = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_surface_flush(a);
  unsigned char* adata = cairo_image_surface_get_data(a);
  const int astride = cairo_image_surface_get_stride(a);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const uint32_t v = px[static_cast<std::size_t>((y + r) * pw + x + c)];
      std::memcpy(adata + r * astride + 4 * c, &v, 4);
    }
  cairo_surface_mark_dirty(a);
  const std::string golden =
      std::string(TAVRIN_SOURCE_DIR) + "/tests/" + folder + "/golden/" + name + ".png";
  const std::filesystem::path out_dir =
      std::filesystem::path(TAVRIN_BINARY_DIR) / (folder + "-actual");
  std::filesystem::create_directories(out_dir);
  const std::string actual = (out_dir / (name + ".png")).string();
  cairo_surface_t* g = cairo_image_surface_create_from_png(golden.c_str());
  int bad = 0;
  const bool readable = cairo_surface_status(g) == CAIRO_STATUS_SUCCESS;
  const bool same_size = readable && cairo_image_surface_get_width(g) == w &&
                         cairo_image_surface_get_height(g) == h;
  if (same_size) {
    cairo_surface_flush(g);
    bad = golden_differing(adata, astride, cairo_image_surface_get_data(g),
                           cairo_image_surface_get_stride(g), w, h, tol);
  }
  cairo_surface_destroy(g);
  if (same_size && bad <= allowed) {
    cairo_surface_destroy(a);
    return ::testing::AssertionSuccess();
  }
  cairo_surface_write_to_png(a, actual.c_str());
  cairo_surface_destroy(a);
  if (!readable)
    return ::testing::AssertionFailure() << "cannot read " << golden << "; actual in " << actual;
  return ::testing::AssertionFailure() << bad << " pixels differ from " << golden
                                       << " (or its size); actual picture in " << actual;
}
