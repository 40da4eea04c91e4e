// Member-list stepping: one step in an owner's member list, the walk over several list
// kinds of one owner with an optional element filter, the walk over the members appended
// since the cursor, the reset of an owner's cursors, and small accessors.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// One step from member c in its list of kind k of owner o: d = 1 backward, else forward.
// Returns -1 with the member found, else 0 with (0, 0).
int32_t el_relentry(const int32_t& d, const int32_t& m, const int32_t& k, const ELEM_REF& o,
                    const ELEM_REF& c, ELEM_REF& result);
// The next member of o after c in the order of the zero-terminated list-kind list kinds,
// passing filter f when f >= 0. Returns -1 when found, else 0 with result offset 0.
int32_t el_nextrel(const int32_t& d, const int32_t& m, const int32_t* kinds, const int32_t& f,
                   const ELEM_REF& o, const ELEM_REF& c, ELEM_REF& result);
// The first member of type 3006 in e's list of kind 15, else (0, 0).
void el_firstof(const ELEM_REF& e, ELEM_REF& result);
// Sets the cursor of every member-table entry of e to its last member. Status 0; 1 fewer
// than five data values; 2 no member-table section.
void el_relreset(const ELEM_REF& e, int32_t& status);
// (e's model, e's next member) unless e is the last member of its list, else (0, 0).
void el_nextmember(const ELEM_REF& e, ELEM_REF& result);
// Offset of the view element of e: its owner, or the owner's owner for an owner of 20504.
int32_t el_viewof(const ELEM_REF& e);
// Sets e's property number (property block word 3), creating the block when absent.
void el_setprop(const ELEM_REF& e, const int32_t& value, int32_t& status);
