// The drawing sheet record, point mapping between placements and the fit to the sheet.
#include "tasks/view/vwplt.h"

#include <cmath>
#include <cstring>

#include "base/place.h"
#include "base/words.h"
#include "graphics/bd_graphics.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdtab.h"
#include "plot/fmtb.h"
#include "tavrin.h"
#include "ui/msgarea.h"

namespace {

constexpr int32_t kNameLen = 20;
// Values of a drafting element: six doubles, five name words, the format word.
constexpr int32_t kLeastValues = 11;
constexpr int32_t kWithFormatWord = 12;
// A height or width at least this large is unbounded; the bound as single-precision
// data hold it, so that 1.7e38 stored in a single-precision block counts.
constexpr double kUnbounded = static_cast<double>(1.7e38f);

void show(int32_t n) {
  pcmsg(&n);
}

bool usable(double v) {
  return std::isfinite(v) && v < kUnbounded;
}

}  // namespace

void vw_pltrec(double* values, char* name, int32_t& fmtword, int32_t& nosheet) {
  std::memset(name, ' ', kNameLen);
  for (int k = 0; k < 6; ++k) values[k] = 0.0;
  nosheet = 1;
  int32_t ref[2] = {0, 0};
  getplt(ref);
  // Without a drafting element the values are a new drawing's (zeros and a blank name).
  if (ref[1] == 0) return;
  const ELEM_REF r{ref[0], ref[1]};
  fmtword = 0;
  // The element comes from a model file: nothing is read past its data block.
  int32_t type = 0, sub = 0, disp = 0, count = 0;
  el_gethdr(r, type, sub, disp, count);
  if (count < kLeastValues) return;
  double v[6];
  el_getpts(r, 6, 0, v);
  int32_t ints[5] = {};
  el_getints(r, 5, 6, ints);
  std::memcpy(name, ints, kNameLen);
  for (int k = 0; k < kNameLen; ++k)
    if (name[k] == '\0') name[k] = ' ';
  if (count == kWithFormatWord) el_getints(r, 1, 11, &fmtword);
  for (int k = 0; k < 6; ++k) values[k] = v[k];
  if (v[3] == 0.0 || !std::isfinite(v[3]) || !usable(v[4]) || !usable(v[5])) return;
  nosheet = 0;
}

void vw_pt2view(const double* place1, const double* place2, const double* in, double* out) {
  double p[2];
  xf_pt2(1, place1, in, p);
  xf_pt2(2, place2, p, out);
}

void vw_fitsheet() {
  int32_t kind = 0, vref[2] = {0, 0};
  getvdt(&kind, vref);
  if (kind == 1) {
    ms_clrline(3);
    show(25005);
    return;
  }
  double sheet[6];
  char name[kNameLen];
  int32_t fmtword = 0, nosheet = 1;
  vw_pltrec(sheet, name, fmtword, nosheet);
  if (nosheet != 0) {
    show(24015);
    return;
  }
  const int32_t wdo = phstat.ses_curwdo;
  float view[6] = {0, 0, 0, 0, 0, 0};
  int32_t wcount = 0, parms[2] = {0, 0}, st = 0;
  WMQVW2D(wdo, 2, view, wcount, parms, st);
  const double extent = wcount >= 2 ? word_getflt(&parms[1]) : 0.0;
  const double vw = view[4], vh = view[5];
  // A view without width, height or extent cannot be fitted: nothing changes.
  if ((st != 0 && st != 1) || !(extent != 0.0) || !std::isfinite(extent) || !(vw != 0.0) ||
      !(vh != 0.0) || !std::isfinite(vw) || !std::isfinite(vh)) {
    show(24015);
    return;
  }
  const double s0 = view[0] / extent;
  const double angle = sheet[2], scale = sheet[3], height = sheet[4], width = sheet[5];
  // The format's margins, when the sheet names a format and its format word allows them.
  bool margins = false;
  double mx = 0.0, my = 0.0;
  bool blank = true;
  for (int k = 0; k < kNameLen; ++k) blank = blank && name[k] == ' ';
  if (!blank && fmtword == 0) {
    int32_t title = 0, flag = 0, fs = 0;
    double d[7] = {};
    gtfmrc(name, &title, d, &flag, &fs);
    if (fs == FMT_NOTLOADED) {
      int32_t mode = 0, nt = 0, nf = 0, rs = 0;
      rdfmtb(&mode, &nt, &nf, &rs);
      gtfmrc(name, &title, d, &flag, &fs);
    }
    // A format without its units per inch gives no margins.
    if (fs == 0 && d[6] != 0.0 && std::isfinite(d[6])) {
      const double f = extent / d[6];
      mx = (std::fabs(d[4] - d[2]) - d[0]) * f;
      my = (std::fabs(d[5] - d[3]) - d[1]) * f;
      margins = std::isfinite(mx) && std::isfinite(my);
      if (!margins) mx = my = 0.0;
    }
  }
  // The centre: the corner in the sheet's frame, moved by half the sheet, and back.
  const double w = margins ? width / scale : width, h = margins ? height / scale : height;
  const double quarter[5] = {0.0, 0.0, 0.0, 1.0, 1.0};
  const double turned[5] = {0.0, 0.0, -std::sin(angle), std::cos(angle), 1.0};
  double c[2];
  vw_pt2view(quarter, turned, sheet, c);
  c[0] -= w * 0.5;
  c[1] += h * 0.5;
  vw_pt2view(turned, quarter, c, c);
  double sx = 0, sy = 0;
  if (margins) {
    sx = ((width + mx) / scale) / vw * s0;
    sy = ((height + my) / scale) / vh * s0;
  } else {
    sx = width / vw * s0;
    sy = height / vh * s0;
  }
  const float newscale = static_cast<float>(std::fmax(sx, sy));
  const float centre[2] = {static_cast<float>(c[0]), static_cast<float>(c[1])};
  wm_refitvw(wdo, 7, newscale, static_cast<float>(angle), centre, st);
  show(24037);
}
