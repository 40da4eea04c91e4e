// Symbol groups of the export: a group that lists the positions of the groups of its
// members and keeps slots for the positions of the symbol groups that use it. A member that
// is itself a symbol is written first, so that its position is known to its user.
#pragma once

#include <cstdint>

#include "model/elhdr.h"
#include "model/mdtab.h"

constexpr int32_t DT_MAXSYMBOLS = 32000;  // symbol groups of one export
constexpr int32_t DT_SYMDEPTH = 256;      // symbols written inside one another

// True for the symbol types: 3012 and 17000 of subtypes 0 and 1, 3013 of subtype 2.
bool dt_issymbol(const int32_t& type, const int32_t& subtype);

// The symbol stage of one symbol element, with the converter frame's arguments (count not
// read): record code 0 writes the group unless the element is written already or is the
// approximation layer; any other code reports the element (800157). recno: the group's
// position (0 when none was written). Status 0, 99 (the record buffer is full) or 100 (a
// part of the symbol was left out and reported).
void dt_outsymdef(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
// The same under the name the layer pass calls it by.
void dt_outlyrrec(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);

// Writes the symbol group of elem (nmem members, r user slots; of info only the type and
// subtype are read), nested symbols first, marks
// elem with its position and enters it in the symbol index. hdrpos: 0 when no group was
// written (the 32,001st symbol: 800021, status 100; no usable member: 800020). Members
// that cannot be held (a symbol among those being written, that is a cycle; symbols nested
// deeper than DT_SYMDEPTH; a position above 65,535) are left out and reported (800223,
// status 100).
void dt_outsymgrp(const ELEM_REF& elem, const int32_t& nmem, const int32_t& r,
                  const ELEM_INFO& info, int32_t& hdrpos, int32_t& status);
// The position of the group of member, writing it first when the member is a symbol not
// yet written. Status 0 with the position; 1 when the member has no group that its user can
// hold (pos 0); 99 when the record buffer is full.
void dt_mempos(const ELEM_REF& member, int32_t& status, int32_t& pos);
// Puts the position of member into the next halfword of the group at hdrpos (sel 1 the
// upper half of word widx, 2 its lower half, after which the word is written and widx
// advances) and, for a symbol member, registers the user in the member's group. A member
// without a group its user can hold changes nothing.
void dt_putmember(const ELEM_REF& member, const int32_t& hdrpos, int32_t& sel, int32_t& widx,
                  int32_t& word);
// Puts user into the first free user slot of the symbol group at mpos. Status 0; 1 when
// every slot is taken or mpos holds no symbol group (nothing changed).
void dt_addbackref(const int32_t& mpos, const int32_t& user, int32_t& status);
