// Window-manager and input-echo routines that the panel manager uses.
// pending: the display-request queue and the input echo are not built; gi_deferupd does
// what its description says with PHSTAT, gi_inpecho only records its requests.
#pragma once

#include <cstdint>
#include <vector>

// Takes the workstation out of quick update: when the immediate-update flag is 2 it becomes
// 0 and the display update state deferral mode 4, modification mode 0.
void gi_deferupd(const int32_t& a, const int32_t& b);

// Input echo request (request, echo type, anchor word, box, view index, anchor point).
void gi_inpecho(const int32_t& request, const int32_t& echotype, const int32_t& anchorword,
                const float box[4], const int32_t& viewi, const float point[3]);
struct GI_ECHOREQ {
  int32_t request, echotype, viewi;
  float point[3];
};
// The requests recorded since the last clear.
extern std::vector<GI_ECHOREQ> gi_echolog;
