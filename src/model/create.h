// Element creation: header slots and data blocks for new elements (free-list reuse,
// element ids), headers from descriptors and packed templates, elements with their values
// in the current model and view, the view records of a model, and the member lists of
// container elements.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// A descriptor is words 0-7 of ELEM_INFO: type, sub-type, attribute word (display state
// bits 0-2, hold toggle bit 3), line font, width byte, colour, byte 2, byte 3.

// Takes a header slot (the free-list head first) and a data block of n value words in the
// current model. hdr and data point at the new header and block word 0 until the next
// reservation. Status 0, or that of the reservation (-1: nothing taken, no id counted).
void el_alloc(const int32_t* desc, const int32_t& n, ELEM_REF& ref, int32_t*& hdr, int32_t*& data,
              int32_t& status);
// el_alloc, then the header fields from the descriptor. Returns (and stores into index)
// the anchor index of the new data block.
int32_t el_create(const int32_t* desc, const int32_t& n, ELEM_REF& ref, int32_t& index,
                  int32_t& status);
// el_alloc, then the header fields taken from an 11-word header image.
void el_createraw(const int32_t* tmpl, const int32_t& n, ELEM_REF& ref, int32_t& status);
// The element with its n values (doubles) in the current model, linked at the end of the
// current view's member list of list kind 6; the model's modified mark is left alone. The
// values are stored in the model's precision, except that a segment-chain curve (type
// 11003) keeps them as doubles in every model (el_newrec likewise).
void el_createv(const int32_t* desc, const int32_t& n, const double* values, const int32_t& unused,
                ELEM_REF& ref, int32_t& status);
// The element built from the descriptor and the current drawing attributes, with its
// values (null: all zero), linked into the current view's list of the type's record
// kind. Status 0; 1 no record kind; -3 model size limit; 401 the view has no list for the
// kind (ref (0, 0)).
void el_newrec(const int32_t* desc, const int32_t& n, const double* values, int32_t& id,
               ELEM_REF& ref, int32_t& status);
// The last steps of el_newrec for a new element: the size charge of the model file, the
// link into the chain of element kind kind of view (model, view element) and the model's
// text record. Status 0; -3 or 401 with the element removed (ref (0, 0)).
void el_linknew(const int32_t& kind, const int32_t* view, ELEM_REF& ref, int32_t& status);
// A view record (mode 0 main, 1 second, 15 container) in a model (0 = current).
// Status 0, -4 no further view record allowed, 12 bad mode, or a failing step's status.
void el_createfull(const int32_t& mode, const int32_t& handle, ELEM_REF& ref, int32_t& pos,
                   int32_t& status);
void el_create_std(ELEM_REF& ref, int32_t& pos, int32_t& status);
// Puts member at a 1-based position of the container's member list (-1: after the last
// occupied position). Status 0; 1 member of another model; 2 position taken; -1 no memory.
void el_addmember(const ELEM_REF& cont, const int32_t& pos, const ELEM_REF& member,
                  int32_t& status);
// Exchanges the member words at positions i and j (growing the list when it is shorter).
void el_swapmembers(const ELEM_REF& cont, const int32_t& i, const int32_t& j, int32_t& status);
