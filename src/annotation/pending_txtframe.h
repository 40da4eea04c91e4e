// Changing a frame text (type 3014 subtype 2).
// pending: the frame text subsystem (text along a circle or curve) is not built:
// txt_modframe answers 1, the status of a mode it cannot take, and changes nothing.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// mode 0-3 as modtxt's; point: the new reference point on the frame (two doubles).
void txt_modframe(const int32_t& mode, const ELEM_REF& e, const double* point,
                  const int32_t* attrs, const TEXT16* text, int32_t& status);
