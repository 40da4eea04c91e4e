// Companion elements of several elements for the view-set upgrade.
// pending: the geometry and the builder of a companion of two or more elements are not
// built (the upgrade only ever makes the companion of one element): both report status 1.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void mf_vsgeom(const int32_t& n, const ELEM_REF* refs, int32_t& status);
void mf_vsbuild(const int32_t& n, const ELEM_REF* refs, ELEM_REF& made, int32_t& status);
