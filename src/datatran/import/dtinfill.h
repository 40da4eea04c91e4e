// The area fill record of the import (kind 10, record code 205): the fill's description and
// boundary loops become an area fill (type 3025) with its fill element, solid or hatched.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Settings 1 and 2 convert; setting 0 converts nothing and leaves status 100 without a
// report; another setting reports the element (800157). A description or a loop that does
// not lie within the element reports it (800107, status 100) and builds nothing.
void dt_inareafill(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                   ELEM_REF& ref, int32_t& status);
