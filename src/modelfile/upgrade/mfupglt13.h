// The format upgrade below levels 11 and 13: owners of the standard directory entries and
// the set-tree mark (below 11); integer data narrowed, dimension groups of level 12, the
// transform record, the attribute control element and the table of reals (below 13).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void mf_upg_lt11(const int32_t& handle, const int32_t& level, int32_t& status);
void mf_upg_tree11(const int32_t& handle, int32_t& status);
void mf_upg_lt13(const int32_t& handle, const int32_t& level, int32_t& status);
void mf_upg_xform13(const int32_t& handle, int32_t& status);
void mf_upg_tree13(const int32_t& handle, int32_t& status);
// Value 11 of the header record from stored level 8 on, the stored level below it.
int32_t mf_efflevel(const int32_t& handle, const int32_t& level);
