// Area-fill boundaries rebuilt from displayed geometry: the boundary elements of an area
// fill are drawn into the point collector, chained into loops, and the loops replace the
// fill's boundary. With the two list helpers of the area-fill regeneration.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Mode 2: rebuilds the boundary of the area fill (type 3025) from the elements that the
// element reference list holds. Status 0; 2 when elements of other fills were dropped from
// the list (the rebuild still ran); -104 when no element was left (the fill is deleted);
// 3 when the elements give no loop and 4 when they give more pieces, loops or points than
// the collector or a fill holds (the fill is left as it was); else the status of the first
// failing step. Other modes: status 1.
void dp_redrawm(const int32_t& mode, const ELEM_REF& fill, int32_t& status);
// Re-allocates the word array at base[index] (1-based) to count words; newindex is the new
// block's 1-based index relative to base, 0 when it could not be had (the old block stays).
void dp_lstgrow(const int32_t& handle, const int32_t& count, const int32_t* base,
                const int32_t& index, int32_t& newindex, int32_t& status);
// Appends a hatch group (header word: count + 1, the group's word count, in the low half,
// kind in the high half; then the count values) to the type-2011 part of an area fill, creating the part when the fill
// (type 3025) has none; elref is the fill or the part. Status 1 for other types, else the
// status of the failing step.
void dp_sortlst(const ELEM_REF& elref, const int32_t& kind, const int32_t& count,
                const int32_t* values, int32_t& status);
