/*
 * Checks the mode and the element before changing anything, then unlinks the element from its
 * owner and links it into the target view's chain, whose status becomes the result.
 */
#include "annotation/pending_elmoveview.h"

#include "model/delete.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "modelfile/mfstore.h"

void el_moveview(const int32_t& mode, const ELEM_REF& element, const int32_t* target,
                 int32_t& status) {
  if (mode != 1) {
    status = 2;
    return;
  }
  if (element.off == 0 || !el_reflive(element) || el_getlink(element) == 0) {
    status = 1;
    return;
  }
  int32_t owner = 0;
  el_unlinkowner(element, owner);
  const int32_t link[5] = {target[0], target[1], target[2], target[3], 0};
  status = 0;
  mf_upg_view(1, element, link, status);
}
