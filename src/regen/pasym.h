// Symbol instances that the element copy makes when it carries references to symbol models
// into another model, and the reading of a model reference back. A symbol instance is an
// element of type 2002 with five placement values and, in value slot 5, the number of its
// entry in the model's symbol table (root entry 2); an external entry names its model
// through the model's list of model references (root entry 13).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// A model reference (2002/20) to the model named by group (at most 14 characters),
// subgroup (14) and name (20) at place (five values); mode is the mode word of the
// symbol-table entry. Status 0; 3 the current model's file cannot hold the reference, or a
// name that may not name a model (nothing is registered then); 1 the symbol's definition
// has subtype 2; 201 the symbol is not resolved (the instance is made); else that of the
// look-ups and the creation. pa_symload (mode first): second name.
void el_syminst(const int32_t& mode, const char* group, const char* subgroup, const char* name,
                const double* place, ELEM_REF& inst, int32_t& status);
void pa_symload(const int32_t& mode, const char* group, const char* subgroup, const char* name,
                const double* place, ELEM_REF& inst, int32_t& status);
// An instance of subtype 0, 1 or 10 of the symbol with number mdl (entry key mode). Status
// 12 another subtype (nothing made); 1 a definition of subtype 2; a missing definition is
// an error (201) only while the symbol resolution mode is on.
void el_syminst2(const int32_t& subtype, const int32_t& mdl, const int32_t& mode,
                 const double* place, ELEM_REF& inst, int32_t& status);
// el_syminst2 with the arguments in the order of the importers: subtype, the symbol-table
// number (the entry's mode word), the symbol number.
void pa_symload2(const int32_t& subtype, const int32_t& table, const int32_t& number,
                 const double* place, ELEM_REF& inst, int32_t& status);
// A model reference (2002/20): its five placement values, the key word of its symbol-table
// entry, and the group (room 15), subgroup (15) and name (21) of the designated model.
// Status 12 another element; else that of the entry and name look-ups. pa_get2002: second
// name.
void el_getmdlref(const ELEM_REF& elem, int32_t& word, char* group, char* subgroup, char* name,
                  double* place, int32_t& status);
void pa_get2002(const ELEM_REF& elem, int32_t& word, char* group, char* subgroup, char* name,
                double* place, int32_t& status);

// Shared with the symbol reference records: names that may name a model (the store's
// check and the field widths 14, 14, 20); the completion of entry `entry` of model h from
// the alias model's table (load: the referenced model is loaded first when the entry has
// no definition and the resolution mode is on); and the key word and model names of the
// entry that a 2002 or 14010 element designates.
bool pa_modelnameok(const char* group, const char* subgroup, const char* name);
// The external symbol-table entry of model h for the model named by group, subgroup and
// name and the key: found, or made (the model reference first when the model has none).
// A model reference made at a position above 1000 is refused with refuse when that is not
// 0. Status 0 and entry; else that of the failing step.
void pa_extentry(const int32_t& h, const char* group, const char* subgroup, const char* name,
                 const int32_t& key, const int32_t& refuse, int32_t& entry, int32_t& status);
void pa_symcomplete(const int32_t& h, const int32_t& entry, const bool& load);
void pa_refnames(const ELEM_REF& elem, int32_t& key, char* group, char* subgroup, char* name,
                 int32_t& status);
