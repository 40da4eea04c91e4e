// The format upgrade of models below level 8: the header record in its 13-value form, the
// colours of referencing elements, and the set tree of root entry 18.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "modelfile/mfhdr.h"

void mf_upg_hdr8(const int32_t& handle, MF_HDR& hdr, int32_t& status);
// Converts one set-tree element and the elements it names; status -100 for an element
// of another type.
void mf_upg_settree(const ELEM_REF& ref, int32_t& status);
