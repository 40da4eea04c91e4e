// The format upgrade of the oldest model files: the free list once chained through word 0
// (below level 8), the six link groups of each element (below level 3) and the root as
// the model directory with its header record and model text (below level 4).
#pragma once

#include <cstdint>
#include <vector>

#include "model/mdtab.h"
#include "modelfile/mfhdr.h"

void mf_upg_freelist(const int32_t& handle, MF_HDR& hdr, int32_t& status);
void mf_upg_links3(const int32_t& handle, int32_t& status);
void mf_upg_rootdir(const int32_t& handle, MF_HDR& hdr, int32_t& status);

// The elements of an old model in walk order: those of the name directory (root entry 0)
// in directory order, then those of root entry 1 in list order; each at most once, the
// flag true for a named one.
void mf_oldwalk(const int32_t& handle, std::vector<std::pair<int32_t, bool>>& out);
