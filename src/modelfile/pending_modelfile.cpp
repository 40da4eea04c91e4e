// pending: model-file services not built yet; each does the least its callers need.
#include "modelfile/pending_modelfile.h"

#include "model/elhdr.h"
#include "model/hooks.h"

// pending: following the relations to a type-2000 element needs the selection walk.
void mf_find2000(const ELEM_REF& e, ELEM_REF& found) {
  found = ELEM_REF{e.hdl, 0};
}

// pending: modes 1 and 3 only (mode 3 stores the placement record, mode 1 reads it).
void mf_marktype2000(const int32_t& mode, ELEM_REF& e) {
  if (mode == 1) {
    int32_t* rec = md_recptr(md_curhdl());
    e = ELEM_REF{md_curhdl(), rec != nullptr ? rec[MR_PLACE] : 0};
  } else if (mode == 3 && el_gettype(e) == 2000) {
    int32_t* rec = md_recptr(e.hdl);
    if (rec != nullptr) rec[MR_PLACE] = e.off;
  }
}

// pending: the function-key box records belong to the interaction loop.
int32_t mf_mdlflag(int32_t& flag) {
  flag = 0;
  return 0;
}

namespace {
// pending: the unit conversion of the current model (mf_unitcvt) is not built; the hook
// is registered so that event 1 reaches the model-file side.
void mf_unitcvt1(const int32_t&, int32_t*, const int32_t&, int32_t*, const int32_t&, int32_t*) {}
}  // namespace

void mf_registerunitcvt() {
  int32_t st = 0;
  md_hookadd(1, mf_unitcvt1, st);
}
