#include "regen/rggeom.h"

#include "model/mdrec.h"

int32_t md_curvwlink(ELEM_REF& out) {
  const int32_t h = md_curhdl();
  const int32_t* rec = md_recptr(h);
  out = ELEM_REF{h, rec != nullptr ? rec[MR_VIEWCONT] : 0};
  return out.off == 0 ? 1 : 0;
}
