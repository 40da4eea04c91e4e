// Element names: short names (4 characters, property sub-record code 3 word 0) and their
// normal form, the search by short name over the models in scope, long 16-bit names
// (sub-record 35000), an element's number in its model's root list, the active set that
// owns an element and the configuration element of a model.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// Room for the longest long name: 258 characters and the 0 unit.
constexpr int32_t EL_NAME16MAX = 259;

void el_fixname(char* name);
// name: 4 characters (in/out). Mode 2 reads e's short name. The other modes find the
// first member of the main-view list whose short name equals name, in the models of the
// scope: mode 3 compares 2 characters, the others 4; mode 4 searches the models of the page
// scope, modes 0 and 1 the current one. Status 0 found, 1 not found or another mode.
void el_getname4(const int32_t& mode, char* name, ELEM_REF& e, int32_t& status);
// name receives at most EL_NAME16MAX units.
void el_getname16(const ELEM_REF& e, TEXT16* name, int32_t& status);
// The same name into a field of room units (room >= 1): a longer name is cut so that it
// ends with its 0 unit inside the field.
void el_getname16n(const ELEM_REF& e, TEXT16* name, int32_t room, int32_t& status);
void md_findmember(const ELEM_REF& e, int32_t& number);
void el_findset(const ELEM_REF& e, int32_t& v1, int32_t& v2, ELEM_REF& set, int32_t& status);
void el_getorcreate(const int32_t& mode, ELEM_REF& ref, int32_t& status);
