// Copy references.
#include "modelfile/copy/mfcopyref.h"

#include "model/elarray.h"
#include "model/usecount.h"
#include "modelfile/mfstore.h"
#include "tavrin.h"

void mf_setcopyref(const ELEM_REF& e, const ELEM_REF& ref, int32_t& status) {
  int32_t up = 4, h = 0, v = 0, st = 0;
  upwasm(&up, &h, &v, &st);
  const int32_t w[2] = {ref.hdl, ref.off};
  // Tried first on a sub-record already there; only its failure leads to making one. Both attempts
  // run between the upwasm calls 4 and 5, which share h and v.
  el_putblock(e, 8, 0, 2, w, status);
  // None yet: a plain-word sub-record (form 3, flags 0) of the two values.
  if (status != 0) mf_upg_tbl(e, 8, 0, 0, 3, 2, w, status);
  int32_t down = 5;
  upwasm(&down, &h, &v, &st);
}

void mf_getcopyref(const ELEM_REF& e, ELEM_REF& ref, int32_t& status) {
  int32_t kind = 0, form = 0, count = 0, w[2] = {0, 0};
  el_getvals(e, 8, 0, kind, form, count, w, 2, status);
  // A failed read gives {0, 0}, so ref.off alone shows whether there is a reference.
  ref = status == 0 ? ELEM_REF{w[0], w[1]} : ELEM_REF{0, 0};
}

void mf_getctxref(const ELEM_REF& rec, ELEM_REF& ref, int32_t& status) {
  mf_getcopyref(rec, ref, status);
}
