// The settings element of a model: the element that holds the model's own settings (its
// view rotation among them), named by root entry 3 of the model's directory.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// element receives the settings element of the model of handle (0: the current model):
// that handle with the element offset that value word 3 of the data block of the model's
// first element holds; offset 0 when the model has none (or no directory).
void mf_setdirty(const int32_t& handle, ELEM_REF& element);
