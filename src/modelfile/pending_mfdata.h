// pending: the warm-start process services of the model-file subsystem are not built;
// ws_getpid keeps the argument list its callers use.
#pragma once

#include <cstdint>

#include "modelfile/mfupgw.h"  // mf_upg_8, mf_upg_6: the data-block editing the curves use

// which 1: the process's own id, 2: its parent's; any other value gives status 11.
void ws_getpid(const int32_t& which, int32_t& id, int32_t& status);
