// Width-code renumbering over the elements of the current model.
//
// pending: the walk goes over the element array directly; the selection-context walk of
// display generation (all elements, no filter) visits the same elements.
#include "display/wrenum.h"

#include "model/elhdr.h"

namespace {

// New place of table entry x after entry e left (table 2 passes over entry 16).
int32_t moved(int32_t t, int32_t e, int32_t x) {
  if (x == e) return 0;
  if (x < e) return x;
  int32_t n = x - 1;
  if (t == 2 && n == 16) n = 15;
  return n;
}

}  // namespace

void at_wrenum(const int32_t& mode, const int32_t& e, int32_t& status) {
  if (mode != 1 && mode != 2) {
    status = 12;
    return;
  }
  status = 0;
  int32_t h = md_curhdl();
  int32_t* rec = md_recptr(h);
  if (rec == nullptr) return;
  int32_t end = rec[MR_ELEMEND];
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < end; off += EL_HDRWORDS) {
    ELEM_REF el{h, off};
    if (el_gettype(el) == 0) continue;  // a header on the free list
    int32_t code = el_getwidth(el);
    int32_t x = 0;
    if (mode == 1 && code >= 1 && code <= 240) {
      x = code;
    } else if (mode == 2 && code >= 241 && code <= 480 && code != 256) {
      x = code - 240;
    } else {
      continue;
    }
    int32_t n = moved(mode, e, x);
    if (n == x) continue;
    el_setwidth(n == 0 ? 0 : mode == 1 ? n : n + 240, el);
  }
}
