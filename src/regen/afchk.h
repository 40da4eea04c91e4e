// Area-fill check that the change notice calls for the dependants of link kind 20.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void af_chksub(const ELEM_REF& e, int32_t& status);
