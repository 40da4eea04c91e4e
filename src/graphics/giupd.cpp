/*
 * Brings the display up to date in a fixed order and sets up picking. zelupw redraws changed
 * message lines, regenerates marked elements, and only then asks for the display update state,
 * because both steps can change what is displayed; it ends by returning to quick update. The
 * element filter is built on first use and kept in g_updfilter between calls. The pick routines
 * convert sizes into the units the calls below them expect.
 */
#include "graphics/giupd.h"

#include "display/dpelem.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "model/colrtab.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elhdr.h"
#include "model/filter.h"
#include "model/viewset.h"
#include "phigs/phigs.h"
#include "regen/rgdispatch.h"
#include "tavrin.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"
#include "ui/text16.h"
#include "ui/txcopy.h"

namespace {

constexpr int32_t kNoFilter = -99;
int32_t g_updfilter = kNoFilter;

}  // namespace

void gi_updstart() {
  g_updfilter = kNoFilter;
}

// A line is redrawn only if its flag is set and rows[k] differs from rows[k + 4], the copy of what
// was last drawn. Text changed and changed back costs no structure edit.
void gi_updmsg() {
  bool redraw[3] = {false, false, false};
  bool any = false;
  for (int k = 0; k < 3; ++k) {
    if (msgarea.modified[k] != 0) {
      int32_t diff = 0;
      tx_cmpr(msgarea.rows[k], msgarea.rows[k + 4], diff);
      redraw[k] = diff != 0;
      any = any || redraw[k];
    }
    msgarea.modified[k] = 0;
  }
  if (!any) return;
  float x0 = 0, xmax = 0, ymin = 0, ymax = 0;
  qrygeo(&x0, &xmax, &ymin, &ymax);
  const float x1 = scr_word(12);
  const float w = msgarea.cellw, h = msgarea.cellh, g = msgarea.cellg;
  gi_opnst(msgarea.strids[0]);
  gi_psep(0);
  for (int32_t k = 1; k <= 3; ++k) {
    if (!redraw[k - 1]) continue;
    // Removes what lies between labels k and -k and keeps the labels. The search runs forward from
    // the element pointer, so one rewind to 0 is enough only while the lines are handled in
    // ascending order.
    gi_pdellb(k, -k);
    const float base = msgarea.base[k - 1];
    if (msgarea.ifield[k - 1] != 0) {
      // With w = 0.01, g = 0 and x0 = 0, a field in columns 3 to 5 gives a box from 0.025 to 0.06.
      const float left = 0.5f * w + static_cast<float>(msgarea.ifirst[k - 1] - 1) * (w + g) + x0;
      const float right = static_cast<float>(msgarea.ilast[k - 1]) * (w + g) + x0 + w;
      gi_fillbox(left, right, base - 0.25f * h, 1.25f * h, colrtab.current);
    }
    TEXT16* row = msgarea.rows[k - 1];
    TEXT16* copy = msgarea.rows[k + 3];
    for (int c = 0; c < MS_COLS; ++c) copy[c] = row[c];
    int32_t n = MS_COLS;
    while (n > 0 && (row[n - 1] == TX_BLANK || row[n - 1].is_end())) --n;
    if (n != 0) gi_pxwtx(0.5f * (w + g) + x0 + x1, base, row, 2 * n);
  }
  gi_clsst();
}

void gi_updmark() {
  int32_t st = 0;
  if (g_updfilter == kNoFilter) {
    int32_t h = kNoFilter;
    el_fltnew(h, st);
    if (st != 0) return;
    const int32_t one[1] = {1};
    el_fltattr(h, 1, 14, 1, one, st);
    if (st != 0) {
      int32_t s2 = 0;
      el_fltfree(h, s2);
      return;
    }
    // Kept only once both steps have succeeded; after a failure the next call builds the filter
    // again.
    g_updfilter = h;
  }
  const int32_t kinds[2] = {2, 0};
  const int32_t depth = ctx_stack.top;
  ctx_push(0, kinds, -65279, -3, g_updfilter, st);
  if (st != 0 || ctx_stack.top <= depth) return;
  int32_t total = 0, w2 = 0;
  const ELEM_REF w1{0, 0};
  // ctx_next walks the elements of every model of the context in turn (ctx_nextrel of
  // this store walks their owner records).
  ELEM_REF p{0, 0}, e{0, 0};
  while (ctx_next(p, e) != 0) {
    if (el_getbit9(e) != 0) {
      ctx_pushaux1(kinds, -65535, 0, g_updfilter, st);
      if (st == 0) {
        dp_elem(1, 1, w1, w2);
        el_vsclean(total);
        rg_dispatch(1);
        dp_elem(1, 0, w1, w2);
        int32_t s2 = 0;
        ctx_popaux1(s2);
        // Walks a context of its own and clears the mark on the elements it yields, so the outer
        // walk does not regenerate them again. It is popped only if the push really added a level.
        const int32_t inner = ctx_stack.top;
        ctx_push(0, kinds, -65535, 0, g_updfilter, s2);
        if (s2 == 0 && ctx_stack.top > inner) {
          ELEM_REF q{0, 0}, r{0, 0};
          while (ctx_next(q, r) != 0) {
            el_setbit9(0, r);
            q = r;
          }
          ctx_pop(s2);
        }
      }
      // Cleared even when the push failed, so the element is not retried at each update.
      el_setbit9(0, e);
    }
    p = e;
  }
  if (total > 0 && md_vsdefault() != 0) dp_elem(0, 0, w1, w2);
  ctx_popto(depth, st);
}

extern "C" TAVRIN_API void zelupw(void) {
  try {
    gi_updmsg();
    gi_updmark();
    const int32_t wk = phstat.wkid;
    int32_t err = 0, def = 0, mod = 0, empty = 0, state = 0;
    gi_pqdus(wk, err, def, mod, empty, state);
    if (state == 1) gi_updwk(wk, 1);
    // Always back to quick update with the flag set, also when the library already was in
    // mode 2 but the flag had been cleared by a bulk change.
    phstat.immupd = 2;
    if (mod != 2 || phstat.modmode != 2) gi_setdus(wk, err == 0 ? def : 4, 2);
  } catch (...) {
    // Nothing may leave an exported routine; memory ran out in a display step.
  }
}

extern "C" TAVRIN_API void spkap(int32_t* pixels) {
  if (pixels == nullptr) return;
  // Pixels times millimetres per pixel, over 1000, gives metres: 8 pixels of 0.25 mm are 0.002 m.
  const float aperture = static_cast<float>(*pixels) * scr_word(3) / 1000.0f;
  gi_pxspka(phstat.wkid, 1, aperture);
}

void gi_inipick(const int32_t& wkid, const int32_t& pkdnr, const int32_t& istat,
                const int32_t& ippd, const int32_t* ipp, const int32_t& pet, const float evol[4],
                const int32_t& /*unused1*/, const int32_t& /*unused2*/, const int32_t& /*unused3*/,
                const int32_t* datrec) {
  // Device units per metre: 1280 over 0.32 m is 4000, so an echo limit of 0.08 m becomes 320. Both
  // dsp_metres values are divisors and must be filled beforehand.
  const float sx = phstat.dsp_raster[0] / phstat.dsp_metres[0];
  const float sy = phstat.dsp_raster[1] / phstat.dsp_metres[1];
  const float dev[6] = {evol[0] * sx, evol[1] * sx, evol[2] * sy, evol[3] * sy, 0.0f, 65535.0f};
  const int32_t ldr = 0;
  pinpk3(&wkid, &pkdnr, &istat, &ippd, ipp, &pet, dev, &ldr, datrec);
  const int32_t one = 1, zero = 0;
  pxspkm(&one, &zero);
}
