// pending: the model-file service of the macro streams that makes an element through the
// save path's group builder is not built in the model-file subsystem yet; this stand-in
// does what the streams rely on.
#include "calc/pending_mcsvc.h"

#include "model/create.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "modelfile/mfstore.h"

void mf_upg_txt(const int32_t* desc, const int32_t& model, ELEM_REF& e, int32_t& status) {
  e = ELEM_REF{0, 0};
  const int32_t saved = md_ctl.curmdl;
  if (model != 0) md_select(model);
  int32_t id = 0;
  el_newrec(desc, 0, nullptr, id, e, status);
  if (status != 0) e = ELEM_REF{0, 0};
  if (model != 0) md_select(saved);
}
