// The format upgrade of composites below level 6: names of composites out of their name
// members, the members of dimensions, the field codes of dimension texts and the date
// stamp of the model text.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "modelfile/mfhdr.h"

void mf_upg_comp6(MF_HDR& hdr, int32_t& status);
// The special codes of the dimension's first text member: runs of field separators
// reduced to one, nested bracket openers replaced, the middle of three fields joined.
void mf_upg_dimtext(const ELEM_REF& dim, int32_t& status);
// The clean-up of levels 1 and 2: parts without their curve, empty composites, old texts,
// point lists by their curve, the subtype of type-1 elements, directory records unlinked.
void mf_upg_old3(const int32_t& handle, int32_t& status);
// An associative conic whose defining ellipse cannot be recomputed: status 1 and in values
// the line (normal, constant, start and end parameter) that replaces it; else status 0.
void mf_upg_conic6(const ELEM_REF& conic, double* values, int32_t& status);
