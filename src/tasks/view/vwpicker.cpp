// The picker of the window layouts: a screen area in the right lower corner of the drawing
// area holding a picture of each layout under its pick identifier (and, in variant 2, a bar
// that closes a window). Its structure is one of the message-area structures; it is built
// once for a variant and kept while the variant stays.
#include <algorithm>

#include "base/blkall.h"
#include "display/dpstruct.h"
#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "model/colrtab.h"
#include "modelfile/views/mfstart.h"
#include "tasks/view/vwcfg.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

int32_t vw_pickerarea = 0;

int32_t vw_pickerstr() { return msgarea.strids[VW_PICKERSTR]; }

namespace {

// DSPATTR words (1-based) of the picker's colours.
constexpr int32_t kAreaBack = 9;   // area background: the text of the close bar
constexpr int32_t kPopText = 9;    // pop-up text
constexpr int32_t kAreaLine = 17;  // area lines and edges
constexpr int32_t kCurColr = 18;   // the current colour: the layout squares

int32_t attr(int32_t word) { return dspattr.w[word - 1]; }

void line(float x0, float y0, float x1, float y1) {
  const float px[2] = {x0, x1}, py[2] = {y0, y1};
  gi_ppl(2, px, py);
}

void text(float x, float y, int32_t number, int32_t colour) {
  TEXT16 t[128];
  int32_t bytes = 0;
  ms_textv(number, t, 128, bytes);
  gi_pstxci(colour);
  gi_pxwtx(x, y, t, bytes);
}

// Dividing lines of a layout square with lower-left (x, y) and side u.
enum : int32_t { kVert = 1, kHorz = 2, kVertUpper = 4, kHorzRight = 8, kHorzLeft = 16 };

void square(int32_t pickid, float x, float y, float u, int32_t lines) {
  gi_pspkid(pickid);
  gi_fillbox(x, x + u, y, u, attr(kCurColr));
  gi_psplci(attr(kAreaLine));
  const float mx = x + u / 2, my = y + u / 2;
  if (lines & kVert) line(mx, y, mx, y + u);
  if (lines & kVertUpper) line(mx, my, mx, y + u);
  if (lines & kHorz) line(x, my, x + u, my);
  if (lines & kHorzRight) line(mx, my, x + u, my);
  if (lines & kHorzLeft) line(x, my, mx, my);
}

void build(int32_t strid, int32_t variant, float u, float left, float right, float y1, float H) {
  const float top = y1 + H, cx = left + (right - left) / 2;
  const float extra = variant == 2 ? u : 0.0f;
  gi_opnst(strid);
  gi_pemst(strid);
  gi_psln(1);
  gi_psedfg(1);
  gi_psedci(attr(kAreaLine));
  gi_psis(1);
  gi_pstxal(2, 3);
  int32_t font = 0, other = 0;
  cs_langcset(font, other);
  gi_pstxfn(phstat.wkid, font);
  gi_txtattr(2);
  gi_pstxpr(1);
  // Texts and separator lines.
  text(cx, top - 0.4f * u, 24045, attr(kPopText));
  gi_psplci(attr(kAreaLine));
  line(left, top - 2.15f * u, right, top - 2.15f * u);
  text(cx, top - 2.6f * u, 24046, attr(kPopText));
  const float t47 = y1 + 2.25f * u + extra;
  text(cx, t47, 24047, attr(kPopText));
  gi_psplci(attr(kAreaLine));
  line(left, t47 + 0.4f * u, right, t47 + 0.4f * u);
  if (variant == 2) line(left, t47 - 2.0f * u, right, t47 - 2.0f * u);
  // The pictures, each under its pick identifier.
  gi_txtattr(1);
  const int32_t one[1] = {1};
  gi_pads(1, one);
  square(1, cx - u / 2, top - 1.75f * u, u, 0);
  square(3, left + u / 2, top - 4.0f * u, u, kVert);
  square(2, left + 2.0f * u, top - 4.0f * u, u, kHorz);
  square(5, left + u / 2, top - 5.5f * u, u, kVert | kHorzRight);
  square(4, left + 2.0f * u, top - 5.5f * u, u, kVertUpper | kHorz);
  square(6, cx - u / 2, top - 7.0f * u, u, kVert | kHorz);
  square(7, cx - u / 2, y1 + 0.75f * u + extra, u, kVertUpper | kHorzLeft);
  if (variant == 2) {
    gi_pspkid(20);
    gi_fillbox(left + 0.15f * u, right - 0.15f * u, y1 + 0.3f * u, u / 2, attr(kCurColr));
    text(cx, y1 + 0.55f * u, 24048, attr(kAreaBack));
  }
  gi_clsst();
}

}  // namespace

void vw_pickergeo(int32_t& variant, float& u, float* win, float* vp) {
  float h = 0.0f, w = 0.0f, sp = 0.0f;
  dp_qtxtsz(1, h, w, sp);
  u = 4.0f * h;
  int32_t flag = 0;
  mf_mdlflag(flag);
  variant = flag == 1 && phstat.ses_multi != 0 ? 2 : 1;
  const float W = 3.5f * u, H = (variant == 1 ? 10.25f : 11.25f) * u;
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  qrygeo(&x1, &x2, &y1, &y2);
  win[0] = x2 - W;
  win[1] = x2;
  win[2] = y1;
  win[3] = y1 + H;
  // The picker shrinks on small screens, by one factor in both directions.
  float f = 1.0f;
  if (W > 0.0f && H > 0.0f) f = std::min(std::min(0.15f * (x2 - x1), W) / W, std::min(0.75f * (y2 - y1), H) / H);
  vp[0] = x2 - f * W;
  vp[1] = x2;
  vp[2] = y1;
  vp[3] = y1 + f * H;
}

void vw_cfgpicker(const int32_t& mode, int32_t& status) {
  status = 0;
  int32_t st = 0;
  if (mode != 1) {
    if (vw_pickerarea != 0) dp_areavp(vw_pickerarea, st);
    vw_pickerarea = 0;
    return;
  }
  int32_t variant = 1;
  float u = 0.0f, win[4], vp[4];
  vw_pickergeo(variant, u, win, vp);
  if (vw_pickerarea == 0) {
    dp_areavpset(1, attr(kAreaBack), 1, attr(kAreaLine), vw_pickerarea, st);
    if (st != 0 || vw_pickerarea == 0) {
      vw_pickerarea = 0;
      status = 1;
      return;
    }
  }
  dp_arealay(2, vw_pickerarea, win, vp);
  const int32_t strid = vw_pickerstr();
  int32_t sst = 0;
  gi_pqstst(strid, sst);
  if (sst == 2 && bd_wintask.pickervariant != variant) {
    gi_pdst(strid);
    sst = 0;
  }
  if (sst != 2) {
    build(strid, variant, u, win[0], win[1], win[2], win[3] - win[2]);
    bd_wintask.pickervariant = variant;
  }
  gi_postvw(1, vw_pickerarea, strid, 1.0f);
}
