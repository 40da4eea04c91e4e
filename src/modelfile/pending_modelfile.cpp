// pending: model-file services not built yet; each does the least its callers need.
#include "modelfile/pending_modelfile.h"

#include "session/fkbox.h"

#include "base/units.h"
#include "model/elhdr.h"
#include "model/hooks.h"
#include "modelfile/mfload.h"
#include "modelfile/mfupg.h"

void mf_marktype2000(const int32_t& mode, ELEM_REF& e) {
  mf_cur2000(mode, e);
}

// The id of the current function-key box record (0 before one is current).
int32_t mf_mdlflag(int32_t& flag) {
  fk_curbox(flag);
  return flag;
}

namespace {
// Model event 1 (the session units changed): the current model's drafting parameters are
// published again in the new units.
void mf_unitcvt1(const int32_t&, int32_t*, const int32_t&, int32_t*, const int32_t&, int32_t*) {
  int32_t st = 0;
  mf_unitcvt(1000, drwunits.upi, st);
}
}  // namespace

void mf_registerunitcvt() {
  int32_t st = 0;
  md_hookadd(1, mf_unitcvt1, st);
}
