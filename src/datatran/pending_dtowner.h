// Renaming the model reference of a model list.
// pending: data translation import's model-reference renaming is not built; the reference
// keeps its name and the status is 0.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The model reference (element type 3101) takes the name (its first 20 characters): 0; 11
// when another reference of the list bears it; 12 for an element of another type.
void dt_inowner(const ELEM_REF& ref, const char* name, int32_t& status);
