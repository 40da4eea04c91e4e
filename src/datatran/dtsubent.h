// Model-reference entries and the numbered word lists of a model list: the six-word entry
// record of a model-reference element (type 3101) read and written back, and the word
// lists (type 3103) that hang from the list's directory (type 3102).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

constexpr int32_t DT_MREFTYPE = 3101;  // model-reference element
constexpr int32_t DT_MLISTTYPE = 3100;  // model list container
constexpr int32_t DT_MDIRTYPE = 3102;  // directory of the numbered word lists
constexpr int32_t DT_MSETTYPE = 3103;  // one numbered word list
constexpr int32_t DT_MDIRWORDS = 20;   // lists 1-20
constexpr int32_t DT_MREFWORDS = 13;   // data words of a model reference

// Entry record of a model reference, 1-based as the callers index it: 1 display state,
// 2 second switch, 3 colour, 4 priority, 5 fourth packed field, 6 unused (0).
constexpr int32_t DT_ENTRYWORDS = 6;

// True when e names a live element of the given type in a model that is loaded.
bool dt_liveof(const ELEM_REF& e, const int32_t& type);

// Entry record, name (namelen characters, blank-padded or cut from the stored 20) and the
// 28 characters of group and subgroup (text28 holds 28 bytes) of a model reference; any of
// name and text28 may be null. Status 1, nothing set, when e is not a model reference.
void dt_getsubent(const ELEM_REF& e, int32_t* entry, char* name, char* text28, int32_t& status,
                  const int32_t& namelen = 20);
// Writes an entry record back: data word 0 := (0, second switch, |priority|, fourth field)
// as bytes from the top, display state and colour into the header. Status 1 when e is not
// a model reference.
void dt_insubent(const ELEM_REF& e, const int32_t* entry, int32_t& status);
// Stores n words as list k (1-20) of the current model's model list; the directory and the
// list element are made when missing. ref receives the list element. Status 1 for k out of
// range, 2 when the model has no model list, else that of the element store.
void dt_mlistput(const int32_t& k, const int32_t& n, const int32_t* words, ELEM_REF& ref,
                 int32_t& status);
// The same routine under the name the model sets call it by.
void dt_inmodel2(const int32_t& k, const int32_t& n, const int32_t* words, ELEM_REF& ref,
                 int32_t& status);
// Makes the model list container (type 3100, 8 words) of the model once: the root element's
// subtype becomes 1 and the container its entry 17. Status 1 (nothing done) when the root's
// subtype is not 0; otherwise that of the creation. The current model is kept.
void dt_mlistinit(const int32_t& handle, int32_t& status);
// Gives the model reference e the name (len characters, the first 20 used) with a blank
// group and subgroup. Status 12 when e is not a model reference, 11 when another reference
// of its model holds the name already (nothing written), else 0.
void dt_mrefname(const ELEM_REF& e, const char* name, const int32_t& len, int32_t& status);
// The same routine under the name data management calls it by.
void dt_inowner(const ELEM_REF& e, const char* name, const int32_t& len, int32_t& status);
// The model list element of a model (root entry 17), offset 0 when there is none.
ELEM_REF dt_mlistof(const int32_t& handle);
// The directory of a model's word lists, offset 0 when there is none or the word names no
// live directory element.
ELEM_REF dt_mdirof(const int32_t& handle);
