#include "model/elmove.h"

#include "model/delete.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "modelfile/mfstore.h"

void el_moveview(const int32_t& mode, const ELEM_REF& element, const int32_t* target,
                 int32_t& status) {
  if (mode < 1 || mode > 3 || target == nullptr) {
    status = 2;
    return;
  }
  if (element.off == 0 || !el_reflive(element) || el_getlink(element) == 0) {
    status = 1;
    return;
  }
  // The chain-linking link: (model, view, key, neighbour, -1 after it / 0 before it), or
  // for mode 1 (model, view, key, -1) at the end.
  int32_t link[5] = {target[0], target[1], 0, -1, 0};
  if (mode == 1) {
    link[2] = target[2];
    link[3] = target[3];
  } else {
    const ELEM_REF x{target[0], target[1]};
    if (x.hdl != element.hdl || x.off == element.off || x.off == 0 || !el_reflive(x) ||
        el_getlink(x) == 0) {
      status = 2;
      return;
    }
    link[1] = el_getlink(x);
    link[2] = el_getw4hi(x);
    link[3] = x.off;
    link[4] = mode == 2 ? -1 : 0;
  }
  // The target table must exist before the element leaves its own.
  int32_t index = 0, count = 0;
  if (el_tabfind(1, ELEM_REF{link[0], link[1]}, link[2], index, count) == 0) {
    status = 2;
    return;
  }
  int32_t owner = 0;
  el_unlinkowner(element, owner);
  status = 0;
  mf_upg_view(mode == 1 ? 1 : 2, element, link, status);
}
