// pending: the dimension code is not built: dim_dissolve drops the view-set relations but
// keeps the link to the dimension text, tx_replace rewrites nothing. el_dimparts is complete.
#include "annotation/dimlink.h"

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/vsrel.h"

void dim_dissolve(const ELEM_REF& d, int32_t& status) {
  el_dropvsrefs(-1, d, status);
}

namespace {

double value3(const ELEM_REF& e) {
  double v = 0.0;
  if (el_datlen(e) > 0) el_getpts(e, 1, 3, &v);
  return v;
}

}  // namespace

// The members of a dimension are the elements that name it as their owner, taken in the
// order of the element array.
void el_dimparts(const ELEM_REF& d, ELEM_REF* parts, int32_t& status) {
  for (int k = 0; k < 8; ++k) parts[k] = ELEM_REF{d.hdl, 0};
  status = 0;
  const int32_t T = el_gettype(d), S = el_getsubtype(d);
  if (T != 3015 && T != 3016 && (T < 3020 || T > 3022)) return;
  const int32_t* rec = md_recptr(d.hdl);
  if (rec == nullptr || d.off < 1) return;
  // Types 3015 and 3020 of kinds 4 to 6 take the witness line with the largest value 3.
  const bool largest = (T == 3015 || T == 3020) && S >= 4 && S <= 6;
  bool first23 = true, first127 = true;
  const int32_t end = rec[MR_ELEMEND];
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < end; off += EL_HDRWORDS) {
    const int32_t* h = el_hdrp(rec, off);
    if (h[EH_OWNER] != d.off || off == d.off || (h[EH_TYPE] & 0xFFFF) == 0) continue;
    const ELEM_REF m{d.hdl, off};
    int32_t t = 0, s = 0;
    el_gettypes(m, t, s);
    auto take = [&](int k) { parts[k] = m; };
    if ((t == 2 && s == 1) || (t == 3 && s == 3) || (t == 12 && s == 5)) {
      take(0);
    } else if ((t == 3 && s == 4) || (t == 2 && s == 6)) {
      take(first23 ? 1 : 2);
      first23 = false;
    } else if ((t == 3 && s == 5) || (t == 2 && s == 12)) {
      take(2);
    } else if (t == 12 && s == 7) {
      take(first127 ? 2 : 1);
      first127 = false;
    } else if (t == 12) {
      take(1);
    } else if (t == 2 && s == 2) {
      double v = value3(m);
      if (parts[3].off == 0 || (largest ? v > value3(parts[3]) : v < value3(parts[3]))) take(3);
    } else if (t == 2 && s == 3) {
      if (parts[4].off == 0 || value3(m) < value3(parts[4])) take(4);
    } else if (t == 1002 && s == 10) {
      take(5);
    } else if (t == 2 && s == 4) {
      take(6);
    } else if (t == 2 && s == 5) {
      take(7);
    }
  }
}

void tx_replace(const ELEM_REF& /*e*/) {}
