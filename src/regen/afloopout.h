// The loops of a rebuilt area fill written out in the order of their nesting tree, each
// with its depth and its orientation (outer boundaries counter-clockwise, holes clockwise),
// and the new fill element built from them in the place of the old one.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// loopend: the slot after the last stored loop; nloops: the loops stored, replaced by the
// loops written. Text boxes at an even depth are left out. The store doubles when the
// working copy does not fit. Status 0, 1 when it cannot grow (nothing changed).
void af_loopout(const int32_t& loopend, int32_t& nloops, int32_t& status);
// Builds the new fill element of the area fill from the loops of the store and exchanges it
// with the old one (the area fill keeps its reference); a hatched fill gets its hatch
// rebuilt, at ten, twenty, ... times its pattern scale while it needs too many lines, the
// stored scale staying as it was. Status 0; 1 the fill element or its values cannot be
// read; 2 memory short; 3 a loop cannot be written; 4 the hatch cannot be rebuilt (also a
// scale not above 0, or a factor past 1000).
void af_finish(const ELEM_REF& fill, int32_t& status);
