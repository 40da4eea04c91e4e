// A view of a model made or updated from an element's transformation.
// pending: the view building of the transfer-file import is not built; the model's views
// are left as they are (status 0).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void dt_mkview(const int32_t& model, const ELEM_REF& elem, int32_t& status);
