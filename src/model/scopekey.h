// Scope keys: one word naming the model (bits 24-31, its model number) and the owner record
// (bits 8-23, its record number) of an element, with flags in bits 0-7; and the way back
// from a key to its owner and to a selection context over the owner's elements.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

enum : int32_t {
  SK_VIEWREC = 4,    // owner is a view record (20601 or 20502 of sub-type 20)
  SK_RECORD = 8,     // the owner chain reached a record of types 20000-20499, 25000-29999
  SK_SPECIAL = 16,   // the owner chain reached types 5001-5100, or 4001 of sub-type 1-5
  SK_FILTER = 32,    // owner is a filter record (20501, 20502)
  SK_CURVIEW = 64,   // the element is of type 2004 (stands for the current view)
  SK_OTHERSUB = 128  // owner is a view or active set of another sub-type
};

void el_scopekey(const ELEM_REF& e, int32_t& key, int32_t& status);
void ctx_keyworker(const int32_t& key, ELEM_REF& owner);
void ctx_keypush(const int32_t& key, int32_t& status);
void ctx_keyset(const int32_t& key, int32_t& status);
void el_viewkey(const int32_t& flag, int32_t& key, int32_t& status);
