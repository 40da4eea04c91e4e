/*
 * Rotates, scales and copies raster elements, whose leading words hold the upper left corner,
 * pixel sizes, resolution and image handle. A transform makes the element current through
 * ras_curelem, loads its image into the text library, has the library change the pixels, then
 * writes the new sizes and corner and stores the image. Sizes and corner must be in the element
 * before store, which reads them back from there. Rotation and scaling change the element itself,
 * while ras_copy makes a new one.
 */
#include "regen/rasxform.h"

#include <cmath>
#include <cstring>

#include "display/raster/dpraster.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "raster/rasstate.h"
#include "raster/rastmp.h"
#include "regen/elcopyhelp.h"
#include "tavrin.h"
#include "textlib/textlib.h"

namespace {

struct RasWords {
  float x0 = 0, y0 = 0, res = 0;
  int32_t rows = 0, cols = 0, image = 0;
};

// The corner and the resolution are floats kept as bit patterns in integer words, hence the
// memcpy; word 4 is not taken over.
bool read_words(const ELEM_REF& e, RasWords& r) {
  if (e.off == 0 || el_datlen(e) < RAS_HDRWORDS) return false;
  int32_t w[RAS_HDRWORDS] = {};
  el_getwords(e, RAS_HDRWORDS, 0, w);
  std::memcpy(&r.x0, &w[0], 4);
  std::memcpy(&r.y0, &w[1], 4);
  r.rows = w[2];
  r.cols = w[3];
  std::memcpy(&r.res, &w[5], 4);
  r.image = w[6];
  return true;
}

// Model extent of n pixels.
double extent(int32_t n, float res) {
  // A resolution of 0 or less gives extent 0 instead of a division by zero; 300 pixels at 150 are
  // 2 times curupi().
  return res > 0.0f ? n / static_cast<double>(res) * curupi() : 0.0;
}

void put_corner(const ELEM_REF& e, double x, double y) {
  const float f[2] = {static_cast<float>(x), static_cast<float>(y)};
  int32_t w[2];
  std::memcpy(&w[0], &f[0], 4);
  std::memcpy(&w[1], &f[1], 4);
  el_putwords(e, 2, 0, w);
}

// Loads the element's image into the library as its current image. made: the handle block
// was made here (word 6 was 0), so a failure releases it again and word 6 goes back to 0.
void load_image(const ELEM_REF& e, bool& made) {
  int32_t v = 0;
  el_getwords(e, 1, 6, &v);
  ras_gethdl();
  int32_t after = 0;
  el_getwords(e, 1, 6, &after);
  made = v == 0 && after != 0;
}

void undo_image(const ELEM_REF& e, bool made) {
  if (made) el_delimage(e);
}

int32_t lib(int32_t fn) {
  int32_t code = fn;
  return static_cast<int32_t>(textlib_call(1, {&code}));
}

// The library's current image's height and width in pixels, into words 2 and 3.
void take_sizes(const ELEM_REF& e, int32_t& rows, int32_t& cols) {
  ras_gethdl();
  int32_t hdl = static_cast<int32_t>(textlib_call(2, {}));
  rows = static_cast<int32_t>(textlib_callr(15, {&hdl}));
  cols = static_cast<int32_t>(textlib_callr(16, {&hdl}));
  const int32_t dims[2] = {rows, cols};
  el_putwords(e, 2, 2, dims);
}

// Stores the library's current image back into the element with its words as they are.
void store(const ELEM_REF& e, int32_t& status) {
  // The caller's own copy of the words is out of date by now, so they are read again. t already
  // names an element, where ras_copy passes an empty one to get a new element.
  RasWords r;
  read_words(e, r);
  el_setsubtype(4, e);
  ELEM_REF t = e;
  int32_t image = r.image;
  ras_tmpfile(t, r.x0, r.y0, r.rows, r.cols, r.res, image, status);
}

}  // namespace

void ras_xfrotate(const int32_t& /*mode*/, const ELEM_REF& e, const float* pivot,
                  const double& angle, ELEM_REF& cur, int32_t& /*x*/, int32_t& status) {
  status = 0;
  ras_curelem = e;
  cur = e;
  RasWords r;
  if (!read_words(e, r)) {
    status = RAS_NOELEM;
    return;
  }
  const double w = extent(r.cols, r.res), h = extent(r.rows, r.res);
  // The corner is at the top and y grows upwards, so the centre lies h / 2 below y0.
  const double c[2] = {r.x0 + w / 2, r.y0 - h / 2};
  bool made = false;
  load_image(e, made);
  // An angle of 0 skips the library, but the image is still stored.
  if (angle != 0.0) {
    int32_t code = RAS_LIB_ROTATE;
    double a = angle;
    const int32_t res = static_cast<int32_t>(textlib_call(1, {&code, &a}));
    if (res != 0) {
      undo_image(e, made);
      status = res;
      return;
    }
  }
  int32_t rows = 0, cols = 0;
  take_sizes(e, rows, cols);
  const double co = std::cos(angle), si = std::sin(angle);
  const double dx = c[0] - pivot[0], dy = c[1] - pivot[1];
  const double cc[2] = {pivot[0] + co * dx - si * dy, pivot[1] + si * dx + co * dy};
  // The turned image can have other pixel sizes, so the corner is derived from the turned centre.
  // A 4 by 2 image at (0, 0) has its centre at (2, -1); a quarter turn about the origin moves it
  // to (1, 2), and a result 2 wide and 4 high gets the corner (0, 4).
  put_corner(e, cc[0] - extent(cols, r.res) / 2, cc[1] + extent(rows, r.res) / 2);
  store(e, status);
}

void ras_xfscale(const int32_t& /*mode*/, const ELEM_REF& e, const float& sx, const float& sy,
                 const float& px, const float& py, ELEM_REF& cur, int32_t& /*x*/,
                 int32_t& status) {
  status = 0;
  ras_curelem = e;
  cur = e;
  RasWords r;
  // The negated comparisons refuse NaN along with zero and negative factors.
  if (!read_words(e, r) || !(sx > 0.0f) || !(sy > 0.0f)) {
    status = RAS_NOELEM;
    return;
  }
  const double right = r.x0 + extent(r.cols, r.res), bottom = r.y0 - extent(r.rows, r.res);
  const double cx = (right - r.x0) / 2 + r.x0, cy = r.y0 - (r.y0 - bottom) / 2;
  bool made = false;
  load_image(e, made);
  for (int32_t fn : {RAS_LIB_PREP1, RAS_LIB_PREP2, RAS_LIB_PREP3}) {
    const int32_t res = lib(fn);
    if (res != 0) {
      undo_image(e, made);
      status = res;
      return;
    }
  }
  int32_t code = RAS_LIB_RESAMPLE, col = ras_scaleidx(static_cast<float>(cx)),
          row = ras_scaleidx2(static_cast<float>(cy)), zero = 0;
  double fx = sx, fy = sy;
  const int32_t res = static_cast<int32_t>(textlib_call(1, {&code, &fx, &fy, &col, &row, &zero}));
  if (res != 0) {
    undo_image(e, made);
    status = res;
    return;
  }
  int32_t rows = 0, cols = 0;
  take_sizes(e, rows, cols);
  const double dx = cx - px, dy = cy - py;
  put_corner(e, (r.x0 - (1 - sx) * dx) / sx, (r.y0 - (1 - sy) * dy) / sy);
  store(e, status);
}

void ras_xfscalecorner(const ELEM_REF& e, const float& k, ELEM_REF& cur, int32_t& status) {
  RasWords r;
  // An unreadable element leaves r at zeros; ras_xfscale then reads it again and reports
  // RAS_NOELEM.
  read_words(e, r);
  // Half the width and minus half the height make dx and dy in ras_xfscale equal x0 and y0, so the
  // corner stays put: x0 = 10, width 4 and k = 2 give px = 2, dx = 12 - 2 = 10 and (10 + 10) / 2 =
  // 10.
  const float px = static_cast<float>(extent(r.cols, r.res) / 2);
  const float py = static_cast<float>(-extent(r.rows, r.res) / 2);
  int32_t x = 0;
  ras_xfscale(0, e, k, k, px, py, cur, x, status);
}

void ras_copy(const int32_t& show, const ELEM_REF& src, ELEM_REF& dst, int32_t& x,
              int32_t& status) {
  x = 0;
  status = 0;
  dst = ELEM_REF{0, 0};
  RasWords r;
  if (!read_words(src, r)) {
    status = RAS_NOELEM;
    tx_gtxerr(status);
    return;
  }
  const int32_t colour = el_getcolor(src);
  ras_curelem = src;
  // Word 6 is 0 while no image is loaded; ras_gethdl works on the current element, and the handle
  // is then read back from it.
  if (r.image == 0) {
    ras_gethdl();
    el_getwords(src, 1, 6, &r.image);
    if (r.image == 0) status = RAS_TMPFILE;
  }
  int32_t copy = 0;
  if (status == 0) copy = ras_cnvhdl(r.image, status);
  if (status == 0 && copy == 0) status = RAS_NOMEM;
  if (status == 0) {
    ELEM_REF n{0, 0};
    ras_tmpfile(n, r.x0, r.y0, r.rows, r.cols, r.res, copy, status);
    if (status == 0 && n.off != 0) {
      dst = n;
      el_setcolor_tree(colour, dst, status);
      el_delimage(dst);
      if (status == 0 && show != 0) rg_showel(dst);
    } else {
      if (status == 0) status = RAS_NOELEM;
      // No element took over the copied image, so it is released here, with a separate st that
      // keeps the first error in status.
      int32_t st = 0;
      el_freeimg(copy, st);
    }
  }
  if (status != 0) tx_gtxerr(status);
}

// The rotation works in place, so cur and x are dropped. The pivot is narrowed to float, the angle
// is not.
void pa_textcomp(const ELEM_REF& e, const double& cx, const double& cy, const double& angle,
                 int32_t& status) {
  const float pivot[2] = {static_cast<float>(cx), static_cast<float>(cy)};
  ELEM_REF cur{0, 0};
  int32_t x = 0;
  ras_xfrotate(0, e, pivot, angle, cur, x, status);
}

void pa_textcomp2(const ELEM_REF& e, const double& factor, int32_t& status) {
  ELEM_REF cur{0, 0};
  ras_xfscalecorner(e, static_cast<float>(factor), cur, status);
}
