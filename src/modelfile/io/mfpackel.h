// Packing the element array before a save: the live headers from the end of the array move
// into the free slots before them, every stored offset of a moved element is rewritten and
// inconsistencies found on the way are repaired (or the broken element dropped), each kind
// reported by a bit of the fault word. Also the kind-bit test of the save path.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Fault bits of the packing.
enum : int32_t {
  MFP_LISTBACK = 1,        // a record of a moved record's offset list does not list it back
  MFP_RELLIST = 2,         // the second relation list has another owner
  MFP_RELBACK = 4,         // a member of the second relation list does not list it back
  MFP_DATA = 16,           // bad data-block offset or owner: element dropped
  MFP_CHAINPREV = 64,      // the member before it does not link to it
  MFP_OWNER16000 = 8,      // the owner's sub-record 2 does not name a moved 16000/1 record
  MFP_SETCOUNT = 32,       // the member count of a moved set record was wrong
  MFP_PROP = 128,          // the property block has another owner
  MFP_MEMBEROWNER = 512,   // a member of a moved record's group had another owner
  MFP_CODE201BACK = 1024,  // a record of a moved record's code-201 list does not list it back
  MFP_CONTOWNER = 2048,    // a member of a moved container had another owner
  MFP_NOTINCONT = 4096,    // not in its container's member list: element dropped
  MFP_BADOWNER = 8192,     // its owner is neither a container nor a record: dropped
  MFP_BACKLIST = 16384,    // the back-reference list has another owner
  MFP_COMPBACK = 32768,    // a component does not list the moved reference element back
  MFP_REFBACK = 65536,     // a referrer does not hold it in its data block
  MFP_CHAINNEXT = 262144,  // the member after it does not link back to it
  MFP_SETROOT = 1048576,   // the entry-18 record did not name the moved set record
  MFP_NOGROUP = 2097152    // the owner has no member group for its key
};
constexpr int32_t MFP_DROPPED = MFP_DATA | MFP_NOTINCONT | MFP_BADOWNER;

// Packs the element array of the model (0: the current one); faults receives the OR of
// the fault bits. Model event 6 receives (handle; moves, old offsets; moves, new offsets).
void mf_packelems(const int32_t& handle, int32_t& faults);
// Moves the element of slot old into the free slot new of the same model.
void mf_packmove(const ELEM_REF& old, const ELEM_REF& now, int32_t& faults);
// Replaces in the block at data offset block (after its length and owner words) every word
// equal to old's offset by new's; true when one was found.
bool mf_packsubst(const ELEM_REF& old, const ELEM_REF& now, const int32_t& block);
// The view-set relation 34001 of view 50 of an element: 0 without entries (last (0, 0)),
// 2 with exactly one, 1 with more; last names the last entry.
int32_t mf_savepack(const ELEM_REF& ref, ELEM_REF& last);
// n := bit number bit of w1 plus that of w2; at most 1: the bit is set in w3.
void mf_bitset(const int32_t& bit, const int32_t& w1, const int32_t& w2, int32_t& w3, int32_t& n);
