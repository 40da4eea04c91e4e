// Model references, model tables and symbol marks of the import: a reference to another
// model (type 3101) with its name and display values, the model's numbered word lists (type
// 3103) and its value table (type 5015), and the two marks that become symbol elements of
// type 2002 (subtypes 4 and 3).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// True when a name (or a part of one) of n characters taken from the transfer file can be
// handed to the model and symbol look-ups: no "/", "\", "..", drive prefix ("X:"), NUL or
// other control character.
bool dt_safename(const char* name, const int32_t& n);

// Setting 0: the four bytes of data word 10 go to the attribute table of model numbers 1 to
// 11, which is also the reference's colour (colour 0 for a higher number); setting 1: the
// colour of word 10 under the colour rule of word 11. A name that names no model (see
// dt_safename) is reported (800025) and the reference is deleted (800247).
void dt_inmodref(const int32_t& value, const int32_t& msg, const int32_t& p, ELEM_REF& ref,
                 int32_t& status);
// Setting 1: the entries of the presence mask, each a count word and a byte stream of items,
// at most 762 items an entry; the stream must lie within the element.
void dt_inmodtab(const int32_t& value, const int32_t& msg, const int32_t& p, ELEM_REF& ref,
                 int32_t& status);
// Items of six words, two long reals and two whole numbers as short reals, appended to the
// model's six-word table; an item count that the element cannot hold reports it (800107).
void dt_inmodvals(const int32_t& value, const int32_t& msg, const int32_t& p, ELEM_REF& ref,
                  int32_t& status);
// Appends one item (two reals and two whole numbers, values 1 to 4) to the six-word table of
// the parametric container, each made when missing; item: its number.
void dt_addvals5015(const double* values, int32_t& item, int32_t& status);
// An element of the type pair with room for n words, stored as root entry k of the model
// being built.
void dt_mkrootent(const int32_t* types, const int32_t& n, const int32_t& k, ELEM_REF& ref,
                  int32_t& status);
// Setting 0: the symbol marks (reals x, y, a, b, s; and x, y, dx, dy).
void dt_insym4(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
               ELEM_REF& ref, int32_t& status);
void dt_insym3(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
               ELEM_REF& ref, int32_t& status);
