// pending: see pending_dimca.h.
#include "annotation/pending_dimca.h"

#include "model/elhdr.h"
#include "model/propblk.h"

DIMCA_T DIMCA;
uint16_t drw_degsym = 0x00B0;
int32_t dim_calls[3];

void dim_castart() {
  DIMCA = DIMCA_T{};
  drw_degsym = 0x00B0;
  for (int32_t& c : dim_calls) c = 0;
}

void dim_loadtext(const ELEM_REF& d, int32_t& status) {
  ++dim_calls[2];
  const int32_t t = el_gettype(d);
  if (t != 3015 && t != 3016 && t != 3020 && t != 3021 && t != 3022) {
    status = 103;
    return;
  }
  DIMCA.type = t;
  DIMCA.kind = el_getsubtype(d);
  for (int k = 0; k < 2; ++k) {
    int32_t w[2] = {0, 0}, form = 0, nread = 0, st = 0;
    el_propget(d, 102, k, 2, 0, form, w, nread, st);
    DIMUNITS& u = DIMCA.u[k];
    if (st != 0 || nread < 2) {
      if (k == 1) u.unit = 0;
      continue;
    }
    u.unit = static_cast<int32_t>(static_cast<uint32_t>(w[0]) >> 16);
    u.precision = static_cast<int16_t>(w[0] & 0xFFFF);
    u.tolform = static_cast<int32_t>(static_cast<uint32_t>(w[1]) >> 16);
    if (k == 0) {
      DIMCA.hidden = w[1] & 0xFF;
      if (DIMCA.kind == 8) DIMCA.angprec = u.precision;
    }
  }
  status = 0;
}

void dim_update(const int32_t& /*mode*/, const ELEM_REF& /*d*/, int32_t& status) {
  ++dim_calls[0];
  status = 0;
}

void dim_build(const int32_t& /*mode*/, const ELEM_REF& /*d*/, const double* /*place*/,
               int32_t& status) {
  ++dim_calls[1];
  status = 0;
}
