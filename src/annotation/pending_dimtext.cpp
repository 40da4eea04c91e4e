// pending: dimension text services: dim_findtext looks through the dimension's data
// references for its text; dim_gettxtel names no dimensions until view-set sub-records
// can be read.
#include "annotation/pending_dimtext.h"

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"

void dim_findtext(const ELEM_REF& d, ELEM_REF& text, int32_t& status) {
  text = ELEM_REF{0, 0};
  int32_t t = el_gettype(d);
  if (t != 3015 && t != 3016 && t != 3020 && t != 3021 && t != 3022) {
    status = 103;
    return;
  }
  int32_t n = el_datlen(d);
  for (int32_t k = 0; k < n && k < 256; ++k) {
    ELEM_REF r{0, 0};
    el_getrefs(d, 1, k, &r);
    if (r.off == 0 || el_hdrw(r) == nullptr) continue;
    int32_t rt = 0, rs = 0;
    el_gettypes(r, rt, rs);
    if (rt == 1002 && rs >= 50 && rs <= 52) {
      text = r;
      status = 0;
      return;
    }
  }
  status = 201;
}

void dim_gettxtel(const ELEM_REF& /*e*/, int32_t& count, ELEM_REF* /*refs*/, int32_t& status) {
  count = 0;
  status = 1;
}
