// Rebuild of an associative area fill after a boundary element changed: the check of its
// association records, the tracing of its chains into closed loops and their replacement of
// the fill element, and the removal of an association that no longer holds.
#pragma once

#include <cstdint>
#include <span>

#include "model/mdtab.h"

// Most entries of the boundary list and most words of the chain record.
constexpr int32_t AF_MAXBOUND = 400;
constexpr int32_t AF_MAXCHAINW = 600;

// Status 0 rebuilt; 1 not an area fill, or the boundary list missing or unreadable; 2 the
// boundary list over 400 entries, the chain record over 600 words, or either damaged (a
// position, direction, count or reference that does not fit); 3 the chain record missing
// or empty; 4 a boundary element with another owner (the association is dissolved); 5 the
// rebuild failed. On every status but 0 the old fill element stays as it was.
void af_regen(const ELEM_REF& fill, int32_t& status);
// Removes the boundary list with its back-references and the chain record. Status 0, 1
// when the element is not an area fill or a removal fails.
void af_dissolve(const ELEM_REF& fill, int32_t& status);
// Mode 1 traces the chains over the boundary list (element offsets in the fill's model) and
// replaces the fill element. Status 0; 1 no loop store; 2 a chain record that does not fit
// the list; 3 a chain without a start member; 4 no exit point on an arc or conic; 5 a member
// that cannot bound, a text after the first member, or a tracing step's status 2; 6 a
// tracing step's status 1; 7 a chain end that cannot be closed; 8 no loop; 9 memory or room
// short again after the repair pass; 10 short when no repair can run, or the fill element
// cannot be replaced. The work point and line of every pass are deleted again.
void af_rebuild(const int32_t& mode, const ELEM_REF& fill, std::span<const int32_t> bndlist,
                std::span<const int32_t> chains, int32_t& status);
// True when the chain record fits a boundary list of nlist entries: at least one chain,
// every header within the words with at least one member, every position 0 to nlist,
// every direction 0, 1 or 2 (0 only for a closing line), and a closing line's neighbours
// real members.
bool af_chainsok(int32_t nlist, std::span<const int32_t> chains);
