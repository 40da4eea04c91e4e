// pending: see pending_regen.h.
#include "regen/pending_regen.h"

#include "model/mdrec.h"

int32_t rg_updatecalls[8];

int32_t rg_curmdlupd(ELEM_REF& ref) {
  int32_t h = md_curhdl();
  const int32_t* rec = md_recptr(h);
  // A missing record gives offset 0, the same answer as a model without an update list.
  ref = ELEM_REF{h, rec != nullptr ? rec[MR_VIEWCONT] : 0};
  return ref.off == 0 ? 1 : 0;
}

void update(const int32_t& mode, int32_t& status) {
  // Modes outside 0 to 7 succeed uncounted.
  if (mode >= 0 && mode < 8) ++rg_updatecalls[mode];
  status = 0;
}
