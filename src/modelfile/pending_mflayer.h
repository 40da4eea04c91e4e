// The layer list of a model.
// pending: the layers of a model are not built: mf_txtcur finds no layer.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// rec := layer n of the list owner (offset 0 when there is none).
void mf_txtcur(const int32_t& n, ELEM_REF& rec);
