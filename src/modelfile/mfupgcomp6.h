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
