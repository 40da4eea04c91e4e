// Input-echo routine that the panel manager uses.
// pending: the input echo is not built; gi_inpecho only records its requests.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/wm.h"  // gi_deferupd

// Input echo request (request, echo type, anchor word, box, view index, anchor point).
void gi_inpecho(const int32_t& request, const int32_t& echotype, const int32_t& anchorword,
                const float box[4], const int32_t& viewi, const float point[3]);
struct GI_ECHOREQ {
  int32_t request, echotype, viewi;
  float point[3];
};
// The requests recorded since the last clear.
extern std::vector<GI_ECHOREQ> gi_echolog;
