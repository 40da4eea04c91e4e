// The application word (the session's component bit set), stamped into each model's header
// record. ini_ctxmode is its second name, kept for the model store's callers.
#pragma once

#include <cstdint>

#include "session/inizel.h"  // ini_appword

void ini_ctxmode(const int32_t& mode, const int32_t& bit, int32_t& status);
