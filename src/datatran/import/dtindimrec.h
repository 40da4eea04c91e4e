// Dimension records of the import: one transfer dimension element with its list of
// sub-elements becomes one dimension element with its components, its value group and its
// texts, finished by kind, rebuilt, converted into its stored form and reported.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// (translation mode, message, position of the dimension's header word, not read, dimension
// out, status). Status 0 converted; 100 or 101 abandoned without a dimension (800283 and the
// report line when it failed); -1 a component stopped the import; a conversion status
// check's own status. A sub-element of length below 1, one passing the element's end, or a
// list without its end sub-element inside the element fails the conversion.
void dt_indimrec(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status);
