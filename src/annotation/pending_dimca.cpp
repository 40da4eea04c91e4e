// pending: see pending_dimca.h.
#include "annotation/pending_dimca.h"

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "model/elhdr.h"

uint16_t drw_degsym = 0x00B0;
int32_t dim_calls[3];  // [0] is no longer counted: the fitting is built

void dim_stubstart() {
  drw_degsym = 0x00B0;
  for (int32_t& c : dim_calls) c = 0;
}

void dim_loadtext(const ELEM_REF& d, int32_t& status) {
  ++dim_calls[2];
  const int32_t t = el_gettype(d);
  if (!dim_istype(t)) {
    status = 103;
    return;
  }
  dimca.dtype = t;
  dimca.kind = el_getsubtype(d);
  for (int32_t k = 0; k < 2; ++k) {
    int32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0, f5 = 0, st = 0;
    dim_getrelw(d, k, f1, f2, f3, f4, f5, st);
    if (st != 0) {
      if (k == 1) dimca.valfmt2 = 0;
      continue;
    }
    if (k == 0) {
      dimca.valfmt1 = f1;
      dimca.dec1 = f2;
      dimca.tolfmt1 = f3;
      dimca.txfixed = f5;
      if (dimca.kind == DIMK_ANGLE) dimca.angfmt = f2;
    } else {
      dimca.valfmt2 = f1;
      dimca.dec2 = f2;
      dimca.tolfmt2 = f3;
    }
  }
  status = 0;
}

void dim_build(const int32_t& /*mode*/, const ELEM_REF& /*d*/, const double* /*place*/,
               int32_t& status) {
  ++dim_calls[1];
  status = 0;
}
