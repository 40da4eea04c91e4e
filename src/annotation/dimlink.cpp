// pending: the dimension code is not built: dim_dissolve drops the view-set relations but
// keeps the link to the dimension text, el_dimparts finds no parts, tx_replace rewrites
// nothing.
#include "annotation/dimlink.h"

#include "model/vsrel.h"

void dim_dissolve(const ELEM_REF& d, int32_t& status) {
  el_dropvsrefs(-1, d, status);
}

void el_dimparts(const ELEM_REF& /*d*/, ELEM_REF* parts, int32_t& status) {
  for (int k = 0; k < 8; ++k) parts[k] = ELEM_REF{0, 0};
  status = 1;
}

void tx_replace(const ELEM_REF& /*e*/) {}
