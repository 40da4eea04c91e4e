// pending: the model-file services of the macro streams (element creation through the
// save path's group builder, the view-record steps of the format upgrade) are not built
// in the model-file subsystem yet; these stand-ins do what the streams rely on.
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

void mf_upg_pv1(const ELEM_REF& view, int32_t& status) {
  const int32_t t = el_hdrw(view) != nullptr ? el_gettype(view) : 0;
  if (t != 20600 && t != 20601) {
    status = 103;
    return;
  }
  int32_t index = 0, pos = 0, count = 0;
  el_tabentry(1, view, 21, index, pos, count);
  status = pos != 0 ? 0 : 201;
}

void mf_upg_pv2(const ELEM_REF& view, int32_t& status) {
  mf_upg_pv1(view, status);
  if (status == 103) return;
  if (status == 201) {
    const int32_t hint[2] = {0, 0};
    for (int32_t code = 21; code <= 25; ++code) {
      mf_strvprec(-1, view, code, 1, hint, status);
      if (status != 0) return;
    }
  }
  const int32_t zero = 0, one = 1;
  int32_t st = 0;
  el_subset(view, 11, 1, 3, 1, &zero, st);
  if (st == 1) el_putsub(view, 11, 1, 3, 1, &zero, st);
  if (st == 0) {
    el_subset(view, 110, 0, 3, 1, &one, st);
    if (st == 1) el_putsub(view, 110, 0, 3, 1, &one, st);
  }
  status = st == 0 ? 0 : -1;
}
