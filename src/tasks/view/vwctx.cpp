/*
 * Wraps one push and one pop of the same context stack, so each successful open needs one close.
 */
#include "tasks/view/vwctx.h"

#include "model/ctx.h"

void vw_ctxopen(const int32_t* kinds, int32_t& status) {
  ctx_pushaux2(kinds, static_cast<int32_t>(0xFFFF0101u), -2, -99, status);
}

void vw_ctxclose(int32_t& status) {
  ctx_popaux2(status);
}
