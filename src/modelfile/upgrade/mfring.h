// Element-store services of the format upgrade: link-group insertion (the current table
// groups and the old three-word groups of values 0 to 17), group elements, value cuts and
// the creation of elements from raw words in the current model and view.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Puts e into the current link group link[2] of the owner (link[0] model, link[1] offset)
// and sets its owner link and group number. Mode 1: position link[3] 0 puts it first, any
// other value (-1) last; modes 2 and 3 as the view attachment (after or before a member).
// Status 0; 1 the owner has no such group or e is no live element.
void el_ringadd(const int32_t& mode, const ELEM_REF& e, const int32_t* link, int32_t& status);
// Appends e to the old link group g (1 to 6) held in values 3g-3 to 3g-1 of the owner at
// offset owner. Nothing changes (false) for a group number outside 1 to 6, an owner that
// is no live element with 18 values, or an e that is no live element.
bool el_ringadd3(const ELEM_REF& e, const int32_t& owner, const int32_t& group);
// Removes n values from value i on (both doubled for 8-byte values); the freed words at
// the end of the block become a free fragment. Status 0; 1 out of range.
void el_datcut(const ELEM_REF& e, const int32_t& n, const int32_t& i, int32_t& status);
// True for the kinds that the upgrade's empty elements take from the record table: types
// 15000 to 15999, 17000 to 17899 and 31400.
bool el_istbltype(const int32_t& type);
// Makes the element of an ordinary type: descriptor, value count, element out, status.
using EL_ORDINARY = void (*)(const int32_t* desc, const int32_t& n, ELEM_REF& ref, int32_t& status);
// An empty element of the descriptor's type and subtype with n zero values: a record-table
// kind (el_istbltype) is made as a record of its owner by type (el_mkrec mode 1, w words a
// value; 31400 has no such owner and is refused with status 2), every other type through
// ordinary. A 3012 or 17000 made with subtype 1 is marked subtype 1. On a failure nothing
// stays made and ref is (0, 0).
void el_mkempty(const int32_t* desc, const int32_t& w, const int32_t& n, EL_ORDINARY ordinary,
                ELEM_REF& ref, int32_t& status);
// A group element of the type and subtype with room for count (at least 2) members in the
// current model and view; words receives its data word count.
void el_newgroup(const int32_t& type, const int32_t& subtype, const int32_t& count, ELEM_REF& ref,
                 int32_t& words, int32_t& status);
// Creates an element from the descriptor (words 0 to 7 of ELEM_INFO: type, subtype,
// attribute word, line font, width, colour, byte 2, byte 3) and the current drawing
// attributes with n data words, attached to the current view's list of its record kind
// (mode -1: list kind 6). Mode 1 sets every word to values[0], mode 2 copies values[0..n-1],
// others leave zeros. owner receives the new element's owner offset. Status 0; 1 no
// record kind; -1 no memory; -3 the model's size limit; 401 the view refused it (ref (0, 0)).
void mf_upg_w1(const int32_t& mode, const int32_t* desc, const int32_t& n, const int32_t* values,
               int32_t& owner, ELEM_REF& ref, int32_t& status);
