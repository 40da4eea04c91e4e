// Reading a text-bearing element: text elements, annotation groups and frame texts, with
// the model-rotation correction; and the rotation of a model.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The rotation (radians) of the model named by ref.hdl (0: the current model): property
// kind 12 of its header record (root entry 3). 0.0 and that look-up's status when the
// entry or the property is missing.
void md_rotangle(const ELEM_REF& ref, double& angle, int32_t& status);
