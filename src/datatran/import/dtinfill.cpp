#include "datatran/import/dtinfill.h"

#include <cmath>
#include <vector>

#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtinend.h"
#include "datatran/common/dtread.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "modelfile/views/mfvset.h"
#include "regen/afrec.h"

namespace {

constexpr int32_t kMaxReals = 2500;  // reals of one loop
constexpr int32_t kMsgForm = 800292, kMsgNoFill = 800293, kMsgLoop = 800294;
constexpr int32_t kMsgLong = 800296, kMsgGeomBase = 800294;

uint32_t word_at(int32_t pos) {
  int32_t w = 0;
  dt_getwords(pos, 1, -1, &w);
  return static_cast<uint32_t>(w);
}

// The loops lie within the element: each descriptor, and the reals of each loop the
// conversion will read, up to the first loop it refuses (a count below 2 or too long).
bool loops_inside(int32_t r, int32_t loops, int32_t last) {
  for (int32_t i = 0; i < loops; ++i) {
    if (r + 1 > last) return false;
    const int32_t n = static_cast<int32_t>(word_at(r + 1) & 0xFFFFu);
    if (n < 2 || n - 1 > kMaxReals) return true;
    if (r + n > last) return false;
    r += n;
  }
  return true;
}

void set_font(const ELEM_REF& e, int32_t font) {
  if (e.off == 0) return;
  ELEM_INFO hi{};
  int32_t count = 0;
  el_unpack(e, hi, count);
  hi.w[3] = font;
  el_puthdr(e, hi);
}

}  // namespace

void dt_inareafill(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                   ELEM_REF& ref, int32_t& status) {
  static_cast<void>(info);
  status = 100;
  if (value == 0) return;
  if (value != 1 && value != 2) {
    dt_rptelem(msg);
    return;
  }
  int32_t h[6];
  dt_hdrbits(p, h);
  const int32_t len = h[DT_HLEN], font = h[DT_HSUB], vis = h[DT_HVIS];
  const int32_t last = p + len - 1;  // the element's last word
  const int32_t d = static_cast<int32_t>(word_at(p + 1) >> 24);
  const int32_t q = p + d;
  // The description (q + 1 to q + 8) and its loops must lie within the element.
  if (len < 2 || !dt_inarea(p, len) || d < 1 || q + 8 > last) {
    dt_inend(1, p, ref, status);
    return;
  }
  const uint32_t w1 = word_at(q + 1), w2 = word_at(q + 2);
  const int32_t nw = static_cast<int32_t>(w1 & 0xFFFFu), hv = static_cast<int32_t>(w1 >> 16);
  const int32_t loops = static_cast<int32_t>(w2 & 0xFFu);
  const int32_t b = static_cast<int32_t>((w2 >> 8) & 0xFFu);
  const int32_t c = static_cast<int32_t>((w2 >> 16) & 0xFFu);
  const int32_t form = static_cast<int32_t>(w2 >> 24);
  if (form != 0 && form != 1) {
    dt_rptmsg(kMsgForm, DTRPT, 0);
    return;
  }
  if (!loops_inside(q + 8, loops, last)) {
    dt_inend(1, p, ref, status);
    return;
  }
  double reals[6];
  dt_readelem(p, 6, d + 2, reals);
  const int32_t words[8] = {-hv, 0, b, nw == 8 ? 1 : 0, hv, c, 0, 0};
  const AF_INFO desc = af_info(words);
  ELEM_REF fill{0, 0};
  int32_t st = 0;
  af_newfill(0, form, desc, reals, fill, st);
  if (st != 0) {
    dt_rptmsg(kMsgNoFill, DTRPT, 0);
    status = st;
    return;
  }
  ref = fill;
  // One work array for every loop; it holds the longest loop the check lets through.
  std::vector<double> work(kMaxReals);
  bool done = false, partial = false;
  int32_t r = q + 8;
  for (int32_t i = 1; i <= loops; ++i) {
    const int32_t n = static_cast<int32_t>(word_at(r + 1) & 0xFFFFu);
    const int32_t m = n - 1;
    if (m < 1) {
      // A loop without reals would not advance the walk.
      dt_rptmsg(kMsgLoop, DTRPT, 0);
      done = partial = true;
      break;
    }
    if (m > kMaxReals) {
      dt_rptmsg(kMsgLong, DTRPT, 0);
      done = partial = true;
      break;
    }
    dt_readelem(p, m, r + 1 - p, work.data());
    af_updrecs(fill, i, m, work.data(), st);
    if (st != 0) {
      dt_rptmsg(kMsgLoop, DTRPT, 0);
      done = partial = true;
      break;
    }
    r += n;
  }
  if (partial) {
    // A fill whose loops could not all be read is left out, not kept in part: the loop's
    // report line names the cause, the element's line names the element.
    int32_t ds = 0;
    mf_delel(fill, ds);
    ref = ELEM_REF{0, 0};
    dt_inend(1, p, ref, status);
    return;
  }
  if (!done && form == 1) {
    af_updgeom(fill, st);
    if (st >= 1 && st <= 4) {
      dt_rptmsg(kMsgGeomBase + st, DTRPT, 0);
      done = true;
    } else if (st != 0) {
      status = st;
      done = true;
    } else if (DTOPTS.areafill != 0) {
      // The hatch direction from the element after the loops.
      const int32_t t = r + 1;
      const bool one = dt_inarea(t, 1) && (word_at(t) >> 24) == 1;
      if (dt_inarea(t, one ? 3 : 7)) {
        double ab[2];
        dt_readelem(t, 2, one ? 0 : 4, ab);
        reals[3] = std::atan2(-ab[0], ab[1]);
        af_getbound(fill, words, reals, st);
        af_updgeom(fill, st);
      }
    }
  }
  if (!done) {
    ELEM_REF part{0, 0}, second{0, 0};
    el_fillparts(fill, part, second, st);
    set_font(fill, font);
    set_font(part, font);
    set_font(second, font);
    dt_inend(0, p, fill, status);
  }
  if (vis == 0) el_setattrs_tree(0, fill);
}
