// The model-file compatibility mode: the kind masks of each mode, switching the mode
// after checking the loaded models (scmpat, exported), the mode and the size limit.
#pragma once

#include <cstdint>

#include "tavrin.h"  // scmpat, mfmode

// Kind masks (MF_CA words 1 and 2) and word 12 from the mode (word 8) and the version
// (word 9).
void md_compatmask();
// MF_CA word 3.
int32_t mf_sizelimit();
