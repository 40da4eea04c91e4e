// Element deletion: el_delete and what goes with an element (components, dependants,
// owner links, view-set relations, use counts, blocks), the record deletions, the owner
// unlinking and the type-specific helpers.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Deletes e. Status 0; 1 offset not above 0, no data block, kept by its 4000 owner, or a
// back-reference list that runs past the data array's end (nothing changed); for an
// element in a container, the status of el_unlinkcont.
void el_delete(const ELEM_REF& e, int32_t& status);
// Records 20000-24999: every member list in table order, then the record; 3010 and 3013:
// el_delcomp; else el_delete.
void el_deltree(const ELEM_REF& e, int32_t& status);
// Detaches every component of e without deleting them, then deletes e if it still exists.
void el_delcomp(const ELEM_REF& e);
// Owner kind of e: 1 member table, 0 triple lists, 2 container, 3 kept. Status 1: none.
void el_ownerkind(const ELEM_REF& e, int32_t& kind, ELEM_REF& owner, int32_t& otype,
                  int32_t& status);
// Takes e out of its owner's member list; rec receives model, owner, key, position word(s).
void el_unlinktab(const ELEM_REF& e, int32_t& code, int32_t* rec, int32_t& status);
void el_unlinkowner(const ELEM_REF& e, int32_t& owner);
void el_unlinkcont(const ELEM_REF& e, const ELEM_REF& cont, int32_t& status);
void el_setw2bit(const ELEM_REF& e, const int32_t& v, const int32_t& n, int32_t& status);
void el_delcont(const int32_t& type, const ELEM_REF& e);
void el_del2005(const int32_t& mode, const ELEM_REF& e, int32_t& status);
void el_del12000(const ELEM_REF& e);
void el_del12005(const int32_t& mode, const ELEM_REF& e);
void el_del12005part(const int32_t flag, const ELEM_REF& r);
void el_del12005part_r(const int32_t& flag, const ELEM_REF& r);
void el_del17010(const int32_t& flag, const ELEM_REF& x);
void el_delimage(const ELEM_REF& e);
// holder: address value of a block of four image handles; status 0 all released, 1 not.
void el_freeimg(int32_t& holder, int32_t& status);
// Deletes first and every member after it in its owner's member list, as el_delete of
// each in list order would, when first heads the list of a record's member table and
// every member needs no more than unlinking and freeing. False, nothing changed, else.
bool el_purgelist(const ELEM_REF& first);
