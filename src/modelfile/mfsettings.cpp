/*
 * Resolves a model's root entry 3, turning a failed lookup into offset 0.
 */
#include "modelfile/mfsettings.h"

#include "model/root.h"

void mf_setdirty(const int32_t& handle, ELEM_REF& element) {
  const int32_t h = handle != 0 ? handle : md_curhdl();
  int32_t st = 0;
  md_rootent(h, 3, element, st);
  element.hdl = h;
  if (st != 0) element.off = 0;
}
