// Empty elements of a given type and sub-type, made for the format upgrade, the importers
// and the drawing set-up (sheet borders, curve containers, text documents).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// An empty element of the type and sub-type in the current model and view, with room for
// capacity values (at least 2, all zero, in the model's precision). The record-table kinds
// (types 15000 to 15999, 17000 to 17899 and 31400) are made as records of their owner by
// type, every other type linked into the current view's list of its record kind; a 3012 or
// 17000 of sub-type 1 is marked so (el_mkempty). rec is the new element's id. Status 0, or
// that of the creation (-1 no memory, -3 the model size limit, 1 no record kind, 2 the
// record table cannot place it); nothing stays made and e is (0, 0) on failure.
void mf_upg_txt(const int32_t& type, const int32_t& subtype, const int32_t& capacity,
                int32_t& rec, ELEM_REF& e, int32_t& status);
