// Traversal and drawing of 100000 polylines into the 1024 x 768 picture, against Cairo
// drawing the same polylines directly: the traversal should cost little beside the drawing.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <vector>

#include "phigs/phigs.h"
#include "win32/user32.h"

namespace {

constexpr int kLines = 100000;
constexpr int kPoints = 5;

// Deterministic pseudo-random polylines in world units = pixels.
struct Lines {
  std::vector<float> x, y;
  Lines() {
    uint32_t s = 12345;
    auto next = [&]() {
      s = s * 1103515245u + 12345u;
      return static_cast<float>((s >> 8) & 0xFFFF) / 65536.0f;
    };
    for (int k = 0; k < kLines; ++k) {
      float cx = next() * 1000, cy = next() * 740;
      for (int p = 0; p < kPoints; ++p) {
        x.push_back(cx + next() * 20);
        y.push_back(cy + next() * 20);
      }
    }
  }
};

const Lines& lines() {
  static Lines l;
  return l;
}

void BM_PhigsTraverseAndDraw(benchmark::State& state) {
  phigs_reset();
  user32_set_screen_size(1024, 768);
  int32_t zero = 0, ws = 1, type = 8773;
  copph(&zero, "", &zero);
  copwk(&ws, &zero, "", &type);
  float wwin[6] = {0, 1, 0, 0.75f, 0, 1}, wvp[6] = {0, 1024, 0, 768, 0, 65535};
  pswkw3(&ws, wwin);
  pswkv3(&ws, wvp);
  float win[4] = {0, 1024, 0, 768}, vp[4] = {0, 1, 0, 0.75f}, map[3][3], orient[3][3];
  int32_t err;
  pevmm(win, vp, &err, map);
  float z = 0, one_f = 1;
  pevom(&z, &z, &z, &one_f, &err, orient);
  int32_t v = 1, clip = 1, on = 1, id = 1, n = kPoints, colour = 1;
  float cl[4] = {0, 1, 0, 0.75f};
  psvwr(&ws, &v, orient, map, cl, &clip);
  pxsevaf(&ws, &v, &on);
  popst(&id);
  psplci(&colour);
  const Lines& l = lines();
  for (int k = 0; k < kLines; ++k) ppl(&n, &l.x[k * kPoints], &l.y[k * kPoints]);
  pclst();
  float prio = 0.5f;
  pxpostv(&ws, &v, &id, &prio);
  for (auto _ : state) {
    puwk(&ws, &on);
    benchmark::DoNotOptimize(phigs_pixel(ws, 0, 0));
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  phigs_reset();
  user32_reset_screen_size();
}
BENCHMARK(BM_PhigsTraverseAndDraw)->Unit(benchmark::kMillisecond);

void BM_CairoDirect(benchmark::State& state) {
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1024, 768);
  const Lines& l = lines();
  for (auto _ : state) {
    cairo_t* cr = cairo_create(img);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.0);
    for (int k = 0; k < kLines; ++k) {
      const float* x = &l.x[k * kPoints];
      const float* y = &l.y[k * kPoints];
      cairo_move_to(cr, x[0], 768 - y[0]);
      for (int p = 1; p < kPoints; ++p) cairo_line_to(cr, x[p], 768 - y[p]);
      cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(img);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(img));
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  cairo_surface_destroy(img);
}
BENCHMARK(BM_CairoDirect)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Element edits at the element pointer: kEdits labels inserted one by one at the front of a
// structure and deleted one by one from the front, against the same at the end. A store that
// shifts every later element makes the front case quadratic; the two should cost alike.
constexpr int32_t kEdits = 10000;

void open_empty_structure() {
  phigs_reset();
  int32_t zero = 0, id = 1;
  copph(&zero, "", &zero);
  popst(&id);
}

void BM_PhigsEditFront(benchmark::State& state) {
  open_empty_structure();
  int32_t zero = 0, one = 1;
  for (auto _ : state) {
    for (int32_t k = 0; k < kEdits; ++k) {
      psep(&zero);
      plb(&k);
    }
    for (int32_t k = 0; k < kEdits; ++k) {
      psep(&one);
      pdel();
    }
  }
  state.SetItemsProcessed(state.iterations() * kEdits * 2);
  pclst();
  phigs_reset();
}
BENCHMARK(BM_PhigsEditFront)->Unit(benchmark::kMillisecond);

void BM_PhigsEditEnd(benchmark::State& state) {
  open_empty_structure();
  int32_t big = 2 * kEdits;  // clamped to the last element
  for (auto _ : state) {
    for (int32_t k = 0; k < kEdits; ++k) {
      psep(&big);
      plb(&k);
    }
    for (int32_t k = 0; k < kEdits; ++k) {
      psep(&big);
      pdel();
    }
  }
  state.SetItemsProcessed(state.iterations() * kEdits * 2);
  pclst();
  phigs_reset();
}
BENCHMARK(BM_PhigsEditEnd)->Unit(benchmark::kMillisecond);

}  // namespace
