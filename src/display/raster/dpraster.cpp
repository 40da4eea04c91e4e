#include "display/raster/dpraster.h"

#include <cmath>

#include "base/arena.h"
#include "base/words.h"
#include "display/dpattr.h"
#include "display/dspstat.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "model/elarray.h"
#include "raster/rasreg.h"
#include "raster/rasstate.h"
#include "tavrin.h"
#include "textlib/textlib.h"

namespace {

struct ErrMsg {
  int32_t code, msg;
};
constexpr ErrMsg kErrs[] = {
    {1, 1000206},    {2, 1000216},    {3, 1000217},    {4, 1000218},    {5, 1000206},
    {6, 1000219},    {7, 1000215},    {8, 1000220},    {9, 1000221},    {10, 1000222},
    {11, 1000223},   {12, 1000224},   {13, 1000225},   {14, 1000226},   {15, 1000227},
    {16, 1000228},   {17, 1000229},   {18, 1000230},   {19, 1000211},   {20, 1000231},
    {21, 1000232},   {22, 1000233},   {23, 1000234},   {24, 1000235},   {25, 1000212},
    {26, 1000213},   {27, 1000206},   {28, 1000236},   {29, 1000237},   {32, 1000248},
    {64, 1000249},   {-50, 1000244},  {-100, 1000206}, {-101, 1000220}, {-102, 1000242},
    {-103, 1000207}, {-110, 1000243}, {-115, 1000211}, {-116, 1000208}, {-117, 1000239},
    {-130, 1000204}, {-131, 1000205}, {-132, 1000238}, {-133, 1000214}, {-140, 1000240},
    {-141, 1000241}, {-142, 1000250}, {-143, 1000251}, {-144, 1000252}, {-145, 1000253},
};
constexpr int32_t kErrOther = 1000246;

// Registrations of handle blocks seen by the last dp_gtxtdrw: a block released and another
// made at the same address is not the image made current before.
int32_t g_lastgen = 0;
int32_t g_lastmsg = 0;

int32_t fn_call(int32_t fn, void* rec) {
  return static_cast<int32_t>(textlib_call(1, {&fn, rec}));
}

// A real truncated towards zero into a 32-bit word (saturating; not-a-number gives 0).
int32_t trunc32(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(v);
}

}  // namespace

void dp_rascur(ELEM_REF& elref) {
  elref = ras_curelem;
}

void dp_gtxtdrw(const int32_t& image, const float& scale) {
  DSPSTAT& d = dspstat;
  if (image == d.ras_lastimg && g_lastgen == ras_refgen()) return;
  d.ras_lastimg = image;
  g_lastgen = ras_refgen();
  textlib_call(8, {});
  int32_t zero = 0;
  for (int ord = 25; ord <= 28; ++ord) textlib_call(ord, {&zero});
  double rec[2] = {scale, scale};
  const int32_t st = fn_call(55, rec);
  if (st != 0) tx_gtxerr(st);
  // Only a handle block that the raster code made is read; any other word names none.
  int32_t hs[4] = {0, 0, 0, 0};
  if (ras_refhandles(image)) {
    const int32_t* p = arena_as<int32_t>(static_cast<addr32>(image));
    for (int k = 0; k < 4; ++k) hs[k] = p[k];
  }
  for (int k = 0; k < 4; ++k) textlib_call(25 + k, {&hs[k]});
}

void dp_rasdraw(const ELEM_REF& elref) {
  int32_t wd = 0, st = 0;
  WMQCURWD(wd, st);
  if (st != 0) return;
  float view[6] = {0, 0, 0, 0, 0, 0};
  int32_t count = 0, parms[2] = {0, 0};
  WMQVW2D(wd, 2, view, count, parms, st);
  if (st != 0 && st != 1) return;
  float scale = view[0], width = view[4], height = view[5];
  if (view[1] != 0.0f) {
    width *= 2.0f;
    height *= 2.0f;
  }
  const float left = view[2] - width / 2.0f, top = view[3] + height / 2.0f;
  int32_t xy[2] = {0, 0};
  el_getwords(elref, 2, 0, xy);
  dp_rasorg(word_toflt(xy[0]), word_toflt(xy[1]));
  const float pixel = count >= 1 ? word_toflt(parms[0]) : 0.0f;
  dp_rasclip(left, top, width, height, scale, pixel);
  int32_t disp = 0, colour = 0, font = 0, lw = 0, b2 = 0, b3 = 0;
  dp_elcolor(elref.off, disp, colour, font, lw, b2, b3);
  if (disp == 6) colour = dp_rasws();
  dp_rascolr(colour);
}

void dp_rasorg(const float& x, const float& y) {
  dspstat.ras_origin[0] = x;
  dspstat.ras_origin[1] = y;
}

int32_t dp_rasclip(const float& left, const float& top, const float& width, const float& height,
                   float& scale, const float& pixel) {
  DSPSTAT& d = dspstat;
  scale = static_cast<float>(scale / curupi());
  double q[16] = {};
  int32_t st = fn_call(29, q);
  if (st != 0) {
    tx_gtxerr(st);
    return 1;
  }
  const double r = q[2];  // bytes 16 to 23
  d.ras_value = pixel;
  d.ras_left = left;
  d.ras_top = top;
  // Without a resolution or a scale the image has no size on the screen: nothing is drawn.
  if (!(r > 0.0) || !std::isfinite(r) || !(scale > 0.0f) || !std::isfinite(scale)) return 0;
  const double p = 1.0 / r;
  d.ras_pixel = static_cast<float>(p);
  const double ox = d.ras_origin[0], oy = d.ras_origin[1];
  const double dx = std::trunc(std::fabs(ox - left) / p), dy = std::trunc(std::fabs(oy - top) / p);
  const double W = std::trunc(width / p), H = std::trunc(height / p);
  int32_t img = static_cast<int32_t>(textlib_call(2, {}));
  const double ih = textlib_callr(15, {&img}), iw = textlib_callr(16, {&img});
  TextlibDrawRec rec{};
  double destx = 0, desty = 0, destw = 0, desth = 0;
  if (left < ox) {
    rec.sx0 = 0;
    rec.sx1 = iw + dx <= W ? iw : W - dx;
    destx = dx;
    destw = rec.sx1;
  } else {
    rec.sx0 = dx;
    rec.sx1 = iw - dx <= W ? iw : W + dx;
    destw = rec.sx1 - rec.sx0;
  }
  if (oy < top) {
    rec.sy0 = 0;
    rec.sy1 = ih + dy <= H ? ih : H - dy;
    desty = dy;
    desth = rec.sy1;
  } else {
    rec.sy0 = dy;
    rec.sy1 = ih - dy <= H ? ih : H + dy;
    desth = rec.sy1 - rec.sy0;
  }
  // An image wholly outside the view has no visible part: nothing to send.
  if (!(destw > 0) || !(desth > 0)) return 0;
  const double k = 1.0 / (r * scale);
  rec.dx = trunc32(destx * k);
  rec.dy = trunc32(desty * k);
  rec.dw = trunc32(destw * k);
  rec.dh = trunc32(desth * k);
  st = fn_call(35, &rec);
  if (st != 0) {
    tx_gtxerr(st);
    return 1;
  }
  return 0;
}

int32_t dp_rascolr(const int32_t& colour) {
  TextlibColourRec rec{colour, 1, 4, dp_rascb};
  const int32_t st = fn_call(33, &rec);
  if (st == 0) return 0;
  tx_gtxerr(st);
  return 1;
}

int32_t dp_rasws() {
  return phstat.wkid == 2 ? 6 : 3;
}

void dp_rascb(const int32_t& colour) {
  if (dspstat.ras_colorsw == 1) gi_psplci(colour);
}

void dp_rasrun(int32_t x1, int32_t x2, int32_t row) {
  const DSPSTAT& d = dspstat;
  if (d.ras_colorsw != 1) return;
  // Runs come in image pixels from the image's upper left corner, which is the image origin.
  // The line covers the run's pixels whole (a run of one pixel is not a point) along the
  // middle of its row.
  const float p = d.ras_pixel;
  const float px[2] = {d.ras_origin[0] + static_cast<float>(x1) * p,
                       d.ras_origin[0] + static_cast<float>(x2 + 1) * p};
  const float y = d.ras_origin[1] - (static_cast<float>(row) + 0.5f) * p;
  const float py[2] = {y, y};
  gi_ppl(2, px, py);
}

int32_t tx_gtxmsg(const int32_t& code) {
  for (const ErrMsg& e : kErrs)
    if (e.code == code) return e.msg;
  return kErrOther;
}

void tx_gtxerr(const int32_t& code) {
  int32_t n = tx_gtxmsg(code);
  g_lastmsg = n;
  pcmsg(&n);
}

int32_t tx_gtxlast() {
  return g_lastmsg;
}

void tx_gtxstart() {
  g_lastmsg = 0;
  g_lastgen = -1;
}
