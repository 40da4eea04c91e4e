// Model references: the model-reference elements (type 3101, a registered model; 4700, a
// reference kept by the model files) that name a model of the library by group (14
// characters), subgroup (14) and name (20), their case-insensitive comparison with blank
// and NUL padding, the move of a model between slots and the identifier element look-up.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

constexpr int32_t MDREF_GROUPLEN = 14;
constexpr int32_t MDREF_NAMELEN = 20;

// Texts given to these routines are fixed fields of their width or shorter texts ended by
// a NUL; nothing past the width or the NUL is read.
void md_regmodel(const int32_t& slot, ELEM_REF& ref, int32_t& status);
void md_findref(const int32_t& handle, const char* group, const char* subgroup, const char* name,
                int32_t& pos, int32_t& status);
void md_cmpcsname(const ELEM_REF& e, const char* group, const char* subgroup, const char* name,
                  int32_t& status);
int32_t md_cmpfld(const int32_t& n, const char* given, const char* stored);
// group and subgroup receive 15 bytes, name 21.
void el_getmdlname(const ELEM_REF& e, char* group, char* subgroup, char* name, int32_t& status);
void el_setmdlname(const ELEM_REF& e, const char* group, const char* subgroup, const char* name,
                   int32_t& status);
void md_moveslot(const int32_t& from, const int32_t& to, int32_t& status);
void md_idlookup(ELEM_REF& ref);
