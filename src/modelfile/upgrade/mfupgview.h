// The format upgrade of view elements below level 18: the old views (3007, 3005) of the
// root's directory and list become view records (20601, 20600) with their table of 5-word
// link-group entries; the checks and completion of view records; the element that a ring
// member follows.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void mf_upg_views18(const int32_t& handle, const int32_t& level, int32_t& status);
void mf_upg_viewlist(const ELEM_REF& dir, const int32_t& level, int32_t& status);
// 103 not a view record; 0 its table holds an entry of code 21; 201 it does not.
void mf_upg_pv1(const ELEM_REF& ref, int32_t& status);
// The viewport entries 21 to 25 when missing, then sub-records 11 and 110; -1 when a
// sub-record cannot be written.
void mf_upg_pv2(const ELEM_REF& ref, int32_t& status);
// Ties a member of type 1 to its view record; status 1 when the member is not the
// record's.
void mf_upg_sub(const ELEM_REF& member, const ELEM_REF& record, int32_t& status);
// The element header word 9 names when that is not the owner; (0, 0) otherwise.
void el_ringprev(const ELEM_REF& ref, ELEM_REF& prev);
