// Width-code renumbering over the elements of the current model.
#include "display/screen/wrenum.h"

#include "model/ctx.h"
#include "model/ctxnext.h"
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

// One element's code after entry e left table t.
void renumber(int32_t t, int32_t e, const ELEM_REF& el) {
  const int32_t code = el_getwidth(el);
  int32_t x = 0;
  if (t == 1 && code >= 1 && code <= 240) {
    x = code;
  } else if (t == 2 && code >= 241 && code <= 480 && code != 256) {
    x = code - 240;
  } else {
    return;
  }
  const int32_t n = moved(t, e, x);
  if (n == x) return;
  el_setwidth(n == 0 ? 0 : t == 1 ? n : n + 240, el);
}

}  // namespace

void at_wrenum(const int32_t& mode, const int32_t& e, int32_t& status) {
  if (mode != 1 && mode != 2) {
    status = 12;
    return;
  }
  status = 0;
  if (mode == 2) {
    // The text-width table is renumbered while a model is upgraded on reading, before its
    // elements need be linked in views: every used header of the element array.
    const int32_t h = md_curhdl();
    const int32_t* rec = md_recptr(h);
    if (rec == nullptr) return;
    const int32_t end = rec[MR_ELEMEND];
    for (int32_t off = 1; off + EL_HDRWORDS - 1 < end; off += EL_HDRWORDS) {
      const ELEM_REF el{h, off};
      if (el_gettype(el) != 0) renumber(2, e, el);  // type 0: a header on the free list
    }
    return;
  }
  // Line widths: every element of the current model (all views, no filter). Widths are a
  // model's own, so other models keep theirs.
  const int32_t kinds[2] = {2, 0};
  const int32_t depth = ctx_stack.top;
  int32_t st = 0;
  ctx_push(-1, kinds, ctx_scopeword(2), 0, -99, st);
  if (st != 0 || ctx_stack.top <= depth) {
    ctx_popto(depth, st);
    return;
  }
  ELEM_REF p{0, 0}, el{0, 0};
  while (ctx_next(p, el) != 0) {
    p = el;
    renumber(1, e, el);
  }
  ctx_popto(depth, st);
}
