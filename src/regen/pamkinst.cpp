/*
 * Reads the curve record behind a reference into buffers and creates a second element of the same
 * type and sub-type from them. The result is cleared first and set last, so an early return hands
 * out no element.
 */
#include "regen/pamkinst.h"

#include <vector>

#include "curves/splrec.h"
#include "model/delete.h"
#include "model/elhdr.h"

void pa_mkinst(const int32_t& mode, const ELEM_REF& ref, int32_t* /*work*/, ELEM_REF& inst,
               int32_t& status) {
  inst = ELEM_REF{0, 0};
  status = 1;
  if (mode != -1 || ref.off == 0) return;
  std::vector<int32_t> src(SH_REC, 0), out(SH_REC, 0);
  src[SH_HDL] = ref.hdl;
  src[SH_OFF] = ref.off;
  SPLREC r;
  if (!crv_resolve(src.data(), r) || r.k < 1 || r.n < r.k) return;
  int32_t type = 0, sub = 0, disp = 0, cnt = 0;
  el_gethdr(ref, type, sub, disp, cnt);
  if (type == 0) return;
  const int32_t desc[8] = {type, sub, 1, 0, 0, 0, 0, 0};
  // With k = 4, n = 6 and dim = 3 this makes 10 knots and 18 coordinates.
  std::vector<double> knots(static_cast<std::size_t>(r.n + r.k)),
      pts(static_cast<std::size_t>(r.n) * static_cast<std::size_t>(r.dim));
  crv_getknots(src.data(), 0, 1, r.n + r.k, knots.data());
  crv_getpts(src.data(), 1, r.n, pts.data());
  // A work element (no view, no display), all knots given.
  crv_newrec(-12, out.data(), desc, r.k, r.kind, r.dim, r.n, knots.data(), pts.data(), status);
  const ELEM_REF made{out[SH_HDL], out[SH_OFF]};
  // A failed creation may have left an element; it is deleted under a separate status, so the
  // caller still gets the creation's.
  if (status != 0) {
    int32_t ds = 0;
    if (made.off != 0) el_delete(made, ds);
    return;
  }
  double lo = 0, hi = 0, tk = 0, tn = 0;
  crv_getrange(src.data(), lo, hi, tk, tn);
  crv_getdomain(out.data(), lo, hi);
  inst = made;
}
