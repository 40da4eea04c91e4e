#include "regen/pending_dispatch.h"

int32_t rg_dispatchcalls = 0;

// pending: counts the call.
void rg_dispatch(const int32_t& /*mode*/) {
  ++rg_dispatchcalls;
}
