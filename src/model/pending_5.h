// Routines of other element-store Parts that creation, deletion, the size accounting and
// the change notice call, and the stand-in for the one not built yet.
#pragma once

#include <cstdint>

#include "model/attr.h"
#include "model/filter.h"
#include "model/mdtab.h"
#include "model/mkrec.h"
#include "model/names.h"
#include "model/sellist.h"
#include "model/stdrecs.h"

// pending: view sets: the node list is not kept yet (status 1, nothing to remove). Weak,
// so the view-set routine replaces it once built.
void md_vsnoderm(const ELEM_REF& set, int32_t& status);
