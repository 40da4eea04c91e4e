// Services of associative regeneration that the model copy and the element transformation
// call: the element copiers (which record every pair in the copy map) and the least of the
// parametric services.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// Copies an element record into the current model: its header kind and attributes, its
// data block and its property sub-records other than the view-set relations (those name
// elements of the source and are rebuilt by the copy's relinking). The pair is entered in
// the copy map while one exists. Status -1 / -3 when the store refuses.
// pending: a copy into another model starts without members (they are not mapped to the
// members' copies), and a copy gets no name of its own.
void el_copyrec(const int32_t& desc, const ELEM_REF& e, ELEM_REF& copy, int32_t& status);
// The same in the element's own model (the transformation and mirror copies).
void el_copyrec3(const ELEM_REF& e, const int32_t& options, ELEM_REF& copy, int32_t& status);
// The same into the current model: el_copyrec1 for view and layer records, el_copyrec5 for
// relation elements.
void el_copyrec1(const ELEM_REF& e, const int32_t& options, ELEM_REF& copy, int32_t& status);
void el_copyrec5(const ELEM_REF& e, const int32_t& options, ELEM_REF& copy, int32_t& status);

// The owner record (type 3998) of a parametric component, offset 0 when none.
void pa_owner(const ELEM_REF& e, ELEM_REF& owner);

// The copy of a picked element that the chain modes trim (options: bits 1, 2, 4 and 8 of
// the construction modes), into the current model.
// pending: the element copier of the model services; forwards to el_copyrec until it lands.
void el_copyrec4(const ELEM_REF& e, const int32_t& options, ELEM_REF& copy, int32_t& status);
