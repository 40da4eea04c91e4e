// Records of the parametric update: relation elements (type 3008 subtypes 1 and 2, and the
// other relation types for which the relation bits report bit 2) that attach a coded value
// to their members, sub-record 120 of the parametric link element, the link element itself
// (type 3500), placement records (type 14000) and symbol reference records (type 14010).
//
// Relation element data: word 1 the code (bits 16-31, signed) and kind * 256 + the bytes
// used in the last value word (1 to 4); then (length + 3) / 4 value words. Kind 1 is a
// 16-bit text (a zero unit fills an odd count), 0 no value, any other raw words.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

constexpr int32_t PA_RELMAXWORDS = 129;  // value words a relation element is read with

// A record type: rtype[0] 1 or 2 stands for (3008, rtype[0]); else the pair rtype[0..1].
// value: the text (kind 1, read up to its 0 unit) or the words; length in bytes. Status 1
// when the type is no relation type; else that of the creation (-1, -3 and 1 leave the
// element without data).
void pa_elemref(const int32_t* rtype, const int32_t& code, const int32_t& kind,
                const int32_t& length, const void* value, ELEM_REF& elem, int32_t& status);
// Reads a relation element: code, kind, value words (room PA_RELMAXWORDS + 1: a text
// whose last word is full gets a zero word after it; a record without value gives one
// zero word), length in bytes and the used back-references. Nothing is written for an
// element of another type.
void pa_elemget(const ELEM_REF& elem, int32_t& code, int32_t& kind, int32_t* words,
                int32_t& length, int32_t& backrefs);
// The first relation element of the type whose code, kind, length and first
// (length + 3) / 4 value words (value as given, whole words) are equal; offset 0 when none.
// found is left alone when the type is no relation type.
void pa_chainwalk(const int32_t* rtype, const int32_t& code, const int32_t& kind,
                  const void* value, const int32_t& length, ELEM_REF& found);
// The sub-code of the element's first sub-record 120; -1 without one.
int32_t el_prop120(const ELEM_REF& elem);
// Sets that sub-code: status 0; 1 the element has no sub-record 120.
void el_setprop120(const int32_t& value, const ELEM_REF& elem, int32_t& status);
// The parametric link element (type 3500 of the subtype) over n components, which must lie
// in the model of the first (702 otherwise, nothing made). A step after the creation that
// fails deletes the element again (elem offset 0) with that step's status.
void el_chkcomp(const int32_t& subtype, const int32_t& n, const ELEM_REF* refs, ELEM_REF& elem,
                int32_t& status);
// Placement record: mode 2 (or -2) creates it in the current model, 1 (or -1) rewrites elem;
// value 1 holds target's offset, the other 15 the given values. A creation raises the use
// count of target by 1. Status 102 another mode; else that of the creation.
void el_mk14000(const int32_t& mode, ELEM_REF& elem, const ELEM_REF& target, const double* values,
                int32_t& status);
// Symbol reference record of the model named by group (at most 14 characters), subgroup
// (14) and name (20) for the symbol key, with 15 placement values; mode is that of the
// record routine. Names that may not name a model, or too long, give 201 and register
// nothing. Status 0; 201 the symbol is not resolved (the record is made) or the name is
// refused; 1 the definition has subtype 2; else that of the failing step.
// el_symfind: second name.
void el_mk14010(const int32_t& mode, const int32_t& key, const char* group, const char* subgroup,
                const char* name, const double* place, ELEM_REF& elem, int32_t& status);
void el_symfind(const int32_t& mode, const int32_t& key, const char* group, const char* subgroup,
                const char* name, const double* place, ELEM_REF& elem, int32_t& status);
// Reads a 14010 record: the symbol key of its entry, the referenced model's group (room 15),
// subgroup (15) and name (21), and the 15 placement values. Status 12 another element
// type; else that of the entry or name look-up.
void el_get14010(const ELEM_REF& elem, int32_t& key, char* group, char* subgroup, char* name,
                 double* place, int32_t& status);
