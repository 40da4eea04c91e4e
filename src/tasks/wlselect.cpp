#include "tasks/wlselect.h"

#include "model/ctx.h"
#include "model/filter.h"

void wl_markctx(int32_t& filter, int32_t& status) {
  int32_t h = -1;
  status = 0;
  el_fltnew(h, status);
  if (h < 0) {
    filter = -1;
    status = -1;
    return;
  }
  const int32_t types[3] = {3025, 1002, 21}, subs[3] = {1, 0, 0};
  const int32_t states[2] = {1, 2};
  el_flttype(h, 1, 3, types, subs, status);
  if (status == 0) el_fltattr(h, 1, 5, 2, states, status);
  if (status == 0) {
    const int32_t kinds[4] = {2, 5, 3, 0};
    const int32_t depth = ctx_stack.top;
    ctx_push(0, kinds, -65535, 0, h, status);
    // A push whose setting failed has pushed already: take it off again.
    if (status != 0) {
      int32_t st = 0;
      ctx_popto(depth, st);
    }
  }
  if (status != 0) {
    int32_t st = 0;
    el_fltfree(h, st);
    h = -1;
  }
  filter = h;
}
