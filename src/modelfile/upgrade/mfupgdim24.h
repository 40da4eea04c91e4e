// The dimension step below level 24: obsolete view-set data of level 22, orphaned conic
// parts, and the attachment kinds (sub-record 34010) of linear dimensions on circles.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void mf_upg_dim24(const int32_t& handle, const int32_t& level, int32_t& status);
void mf_upg_rtbl24(const int32_t& handle, int32_t& status);
// Sub-record 34010: kind 1 in the upper, kind 2 in the lower 16 bits of one word.
void el_set34010(const ELEM_REF& dim, const int32_t& kind1, const int32_t& kind2, int32_t& status);
void el_get34010(const ELEM_REF& dim, int32_t& kind1, int32_t& kind2, int32_t& status);
// dir: the dimension line's normal and constant.
void mf_upg_att34010(const ELEM_REF& circle, const double* p1, const double* p2,
                     const int32_t& kind1, const int32_t& kind2, const double* dir, int32_t& new1,
                     int32_t& new2, int32_t& status);

// Exchanges the roles of a dimension's two texts. Mode 0 keeps the note's text, 1 and 2
// rebuild it (the name alone, name " = " value); -1 takes the mode of the last call. A
// dimension offset of 0 treats every dimension of the current model (one whose text kind
// is above 0 with mode 0). Status 0, 12 a bad mode, or that of the one dimension, or the
// negative one that ended the walk.
void dim_textswap(const int32_t& mode, const ELEM_REF& dim, int32_t& status);
// dim_textswap under the name by which the dimension regeneration re-processes a
// dimension's texts (same modes and statuses).
void mf_upg_pv3(const int32_t& mode, const ELEM_REF& dim, int32_t& status);
// For a dimension that holds both its note text (1002/50-52) and its dimension text
// (1002/10), 103 otherwise: the note takes the dimension text's display state, hold bit
// and first 9 values; the dimension text is held and loses its view-set relations.
void dim_textswap1(const int32_t& mode, const ELEM_REF& dim, int32_t& status);
