// Creation of an element of a given type and subtype with its data words in the current
// model and view (the format upgrade and the area-fill parts use it).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// types: type and subtype. Mode 1 sets every data word to values[0], mode 2 copies the n
// words of values, other modes leave them 0; mode -1 links the element as record kind 6.
// owner: the element's owner (header word 3). Status 0; 1 no record kind for the type; -3
// the model's size limit (the element is removed again); 401 the view takes no element of
// its kind (removed, ref (0, 0)); else the status of the creation.
void mf_upg_w1(const int32_t& mode, const int32_t* types, const int32_t& n, const int32_t* values,
               int32_t& owner, ELEM_REF& ref, int32_t& status);
