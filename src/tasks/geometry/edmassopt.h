// The option dialogue of the mass-property mode.
#pragma once

#include <cstdint>

// On the final body of EDPARCA: point is the body's result point (view coordinates), input
// what the dialogue leaves for the mode: 0 go on, 5 a menu choice is pending, 6 a function
// key ended it.
void ed_massmenu(const double* point, int32_t& input);
