// The split of over-long curve point lists of models below level 11: a type-3009 list of
// more than 1992 values becomes pieces that share their junction points, with the conic
// members of its curve re-based onto the piece that holds their segments.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The effective level of the model being upgraded (set by the level-11 step; the
// direction fix of the first and last segments runs below 10).
struct MF_UPGLEVEL {
  int32_t effective;
};
extern MF_UPGLEVEL mf_upglevel;
void mf_upglevelstart();

void mf_upg_split11(const int32_t& handle, int32_t& status);
void mf_upg_conicsplit(const int32_t& dbl, const ELEM_REF& curve, const ELEM_REF& newcurve,
                       int32_t& status);
void mf_upg_dupmember(const int32_t& n, const ELEM_REF& member, const ELEM_REF& curve,
                      const ELEM_REF& newcurve, ELEM_REF& copy, int32_t& status);
