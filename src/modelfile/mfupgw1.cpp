// Element creation for the format upgrade.
#include "modelfile/mfupgw1.h"

#include <vector>

#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/mdrec.h"
#include "model/mkrec.h"
#include "model/weight.h"
#include "modelfile/mfstore.h"
#include "tavrin.h"

// Creates the element, fills its data, counts it against the model size and only then links it
// into the view. A failure after creation therefore has to delete the element again. The owner
// stays 0 on every failure.
void mf_upg_w1(const int32_t& mode, const int32_t* types, const int32_t& n, const int32_t* values,
               int32_t& owner, ELEM_REF& ref, int32_t& status) {
  owner = 0;
  int32_t vk = 0, view[2] = {0, 0};
  getvdt(&vk, view);
  int32_t kind = 0;
  el_reckind(types[0], types[1], kind);
  if (kind == 0) {
    status = 1;
    return;
  }
  // This comes after the test for kind 0, so mode -1 does not admit a type that has no record
  // kind.
  if (mode == -1) kind = 6;
  const int32_t desc[8] = {types[0], types[1], 1, 0, 0, 0, 0, 0};
  int32_t hdr[EL_HDRWORDS];
  el_applyattr(desc, hdr);
  el_createraw(hdr, n, ref, status);
  if (status != 0) return;
  if (n > 0 && (mode == 1 || mode == 2) && values != nullptr) {
    std::vector<int32_t> w(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) w[static_cast<size_t>(k)] = mode == 1 ? values[0] : values[k];
    el_putwords(ref, n, 0, w.data());
  }
  int32_t st = 0;
  if (kind != 6) {
    int32_t bit = 0;
    mf_kindbit(kind, bit);
    if (bit != 0) {
      md_addelsize(ref, st);
      // Only -3 counts as failure here. The delete reports into its own variable, so its result
      // cannot replace the status given to the caller.
      if (st == -3) {
        int32_t ds = 0;
        el_delete(ref, ds);
        status = -3;
        return;
      }
    }
  }
  const int32_t link[5] = {md_curhdl(), view[1], kind, -1, 0};
  mf_upg_view(1, ref, link, st);
  if (st == 1) {
    int32_t ds = 0;
    el_delete(ref, ds);
    ref = ELEM_REF{0, 0};
    status = 401;
    return;
  }
  // The owner is read after linking, from the header as it then stands; it stays 0 if no header is
  // found.
  const int32_t* h = el_hdrw(ref);
  owner = h != nullptr ? h[EH_OWNER] : 0;
  // pending: the text records of the element are not fixed for the model of word 29.
  status = 0;
}
