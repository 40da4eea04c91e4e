// Elements made with a given number of data words or value slots in the current model and
// view, for callers that write the words themselves.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// An element of types (type, subtype) with n data words (buffer's words when given, else
// zeros), its header from the current drawing attributes, linked into the current view's
// chain of the type's element kind (kind -1: element kind 6, the temporary elements).
// owner is not used. Status 0; 1 no element kind for the type; 401 the view link failed
// (the element is removed); -3 the model size limit; or that of the reservation.
void el_mkraw(const int32_t& kind, const int32_t* types, const int32_t& n, const int32_t* buffer,
              const ELEM_REF& owner, ELEM_REF& element, int32_t& status);
// An element of the type and subtype with room for max(n, 2) values (zeros) in the current
// model and view; extra is not used. Status 0 or that of the record construction.
void el_mkelem(const int32_t& type, const int32_t& subtype, const int32_t& n, const int32_t& extra,
               ELEM_REF& element, int32_t& status);
// Mode 0 an element of types with n zero data words, 1 every word the value words[0], 2
// the n words given, in the current model and view (el_mkraw); header is not used. Status
// 12 another mode; else as el_mkraw.
void el_createw(const int32_t& mode, const int32_t* types, const int32_t& n, const int32_t* words,
                int32_t& header, ELEM_REF& element, int32_t& status);
