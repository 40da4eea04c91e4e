// The live elements of a model in element-array order, for the walks of the read and copy
// paths that must see every element whatever view or list holds it.
#pragma once

#include <cstdint>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"

// Calls f(e) for each live element of model h until f returns false.
template <class F>
void mf_eachelem(int32_t h, F f) {
  const int32_t* r = md_recptr(h);
  if (r == nullptr || r[MR_ELEM] == 0) return;
  const int32_t end = r[MR_ELEMEND];
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < end; off += EL_HDRWORDS) {
    ELEM_REF e{h, off};
    if (el_hdrc(e)[EH_DATA] == 0 && el_gettype(e) == 0) continue;
    if (!f(e)) return;
  }
}
