// Empty elements of a given type and sub-type, made for the format upgrade, the importers
// and the drawing set-up (sheet borders, curve containers, text documents).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// An empty element of the type and sub-type in the current model and view, with room for
// capacity values (at least 2, all zero), linked into the current view's list of its record
// kind. rec is the new element's id. Status 0, or that of the creation (-1 no memory, -3
// the model size limit, 1 no record kind); e is (0, 0) on failure.
void mf_upg_txt(const int32_t& type, const int32_t& subtype, const int32_t& capacity,
                int32_t& rec, ELEM_REF& e, int32_t& status);
