// Component lists (data blocks of referencing elements), back-reference lists (header
// word 7) and relation lists (header word 8): insertion and removal keeping both
// directions in step, group operations and the unlinking of relations.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void el_insrels(const ELEM_REF& e, const int32_t& n, const int32_t& p, const ELEM_REF* refs,
                int32_t& status);
void el_relcount(const ELEM_REF& e, int32_t& count);
void el_getrels(const ELEM_REF& e, const int32_t& n, const int32_t& p, ELEM_REF* refs);
// type pair: pair[0] type, pair[1] sub-type (-1 any).
void el_findrel(const int32_t* pair, const ELEM_REF& e, const int32_t& n, const int32_t& skip,
                ELEM_REF* refs);
int32_t el_relfind(const ELEM_REF& e, ELEM_REF& ref);
void el_dropref(const ELEM_REF& m, const ELEM_REF& o, int32_t& status);
// el_dropref under its second name: m's back-reference list loses o (status 0 when it
// held o, 1 when it did not); a list left empty is released.
void el_hasrels(const ELEM_REF& m, const ELEM_REF& o, int32_t& status);
void el_delmember(const ELEM_REF& o, const ELEM_REF& m, int32_t& status);
// el_delmember without its last step: m's back-reference list is left as it is (deletion
// releases that list whole once every referencing element has let go). Status 1, nothing
// changed, when o's component list runs past the data array's end.
void el_detachcomp(const ELEM_REF& o, const ELEM_REF& m, int32_t& status);
void el_getmembers(const ELEM_REF& e, int32_t& type, int32_t& comps, int32_t& groups);
void el_refkind(const ELEM_REF& e, int32_t& kind, int32_t& groups);
void el_memrelcnt(const ELEM_REF& e, int32_t& type, int32_t& comps, int32_t& brefs,
                  int32_t& groups);
void el_owngroup(const ELEM_REF& e, ELEM_REF& ref);
void el_packmembers(const ELEM_REF& e, int32_t& status);
void el_mergegrp(const ELEM_REF& a, const ELEM_REF& b, int32_t& status);
void el_contains(const ELEM_REF& a, const ELEM_REF& b, int32_t& status);
void el_setnum_grp(const double& value, const ELEM_REF& e, int32_t& status);
// Mode 0: arg is (handle, offset) of an element; otherwise arg is a type pair.
void el_relbits(const int32_t& mode, const int32_t* arg, int32_t* pair, int32_t& bits);
void el_unrelate(const ELEM_REF& a, const ELEM_REF& b, int32_t& status);
void el_relremove(const int32_t& keep, const ELEM_REF& a, const ELEM_REF& b, int32_t& status);
void el_unlinkrel(const ELEM_REF& e, int32_t& status);
void el_refcpy(const ELEM_REF& in, ELEM_REF& out);
