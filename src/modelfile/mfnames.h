// Element names: the 16-bit name sub-record (35000/0) with the checks of layer and view
// records, the 20-character names of sub-record 3/0 with their family clash checks, unique
// numbered names ("N#base") for copied groups and layers, and the search by 16-bit name.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// Writes the 16-bit name (sub-record 35000/0, value kind 7) without checks.
void mf_putname16(const ELEM_REF& e, const TEXT16* name, int32_t& status);
// Gives an element its 16-bit name. Layer records: 12 a comma, 22 blanks only, 21 over 32
// characters, 11 another layer has it; views (20601): 11 another view has it, -3 size
// limit; every other type keeps the first 20 characters.
void mf_upg_grp(const ELEM_REF& e, const TEXT16* name, int32_t& status);
// mf_upg_grp under the name the regeneration calls it by.
void el_setname16(const ELEM_REF& e, const TEXT16* name, int32_t& status);
// Gives the element the name of a 20-character field (sub-record 3/0); 11 taken in its
// family, 103 a view of type 20601, -3 the size limit.
void mf_openel6(const ELEM_REF& e, const char* name, int32_t& status);
// A unique numbered name for a group or layer record, given through mf_openel6.
void mf_uniqname(const ELEM_REF& e, const char* name, int32_t& status);
// The first element of kind 24 of the current model with that 16-bit name; 201 none.
void mf_findtext(const TEXT16* text, ELEM_REF& e, int32_t& status);
