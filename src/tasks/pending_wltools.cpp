// pending: see pending_wltools.h.
#include "tasks/pending_wltools.h"

#include "tasks/wlinput.h"

namespace {
void one_wait(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state) {
  wl_input("00001100", cls, o1, o2, o3, o4);
  // Set whatever the input was, so the caller has to read cls and o1 to o4 to learn what arrived.
  state = 2;
}
}  // namespace

void wl_change(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state) {
  one_wait(cls, o1, o2, o3, o4, state);
}
