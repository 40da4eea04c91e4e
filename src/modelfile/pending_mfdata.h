// The data-block editing that the curves use, and the process ids of the warm-start
// services (ws_getpid, mfwarm.h).
#pragma once

#include <cstdint>

#include "modelfile/mfupgw.h"  // mf_upg_8, mf_upg_6: the data-block editing the curves use
#include "modelfile/mfwarm.h"  // ws_getpid
