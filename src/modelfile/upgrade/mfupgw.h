// Workers of the format upgrade over data blocks, member chains and directory tables.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Inserts n words at position pos (-1: the end); mode 0 zeros, 1 value[0] each, 2 value[].
void mf_upg_8(const int32_t& mode, const ELEM_REF& ref, const int32_t& n, const int32_t& pos,
              const int32_t* value, int32_t& status);
// Removes the n value words after position pos; the words freed at the old end become a
// free block. n 0 changes nothing; status 1 for n or pos below 0 or pos + n beyond the
// block.
void el_deldata(const ELEM_REF& ref, const int32_t& n, const int32_t& pos, int32_t& status);
void mf_upg_6(const ELEM_REF& ref, const int32_t& n, const int32_t& pos, int32_t& status);
// Halves of value words 1 to 5 (high position, low count); status 1 below 7 words.
void mf_tblhead(const ELEM_REF& ref, int32_t* high, int32_t* low, int32_t& status);
void mf_chainlink(const ELEM_REF& a, const ELEM_REF& b);
// Checks the chain between value words k and k+1 of the owner. The walk is bounded by the
// model's header slots and follows only live slots of its used array.
void mf_chaincheck(const int32_t& dir, const int32_t& k, const ELEM_REF& owner, int32_t& bad,
                   int32_t& broken);
// Gives every member of the chain from value word k the owner and group; status 1 when
// the chain leaves the used array or does not come back within the model's slots.
void mf_chainown(const int32_t& k, const ELEM_REF& owner, int32_t& status);
void mf_nametblnext(const ELEM_REF& ref, ELEM_REF& next, char* name);
void mf_upg_w16(const int32_t& k, ELEM_REF& ref, int32_t* types, int32_t& length, int32_t& status);
void mf_upg_13c(int32_t& count, int32_t& status);
void mf_upg_13b(const int32_t& n, double& d1, double& d2, int32_t& i1, int32_t& i2, int32_t& status);
void mf_upg_13d(const int32_t& n, const double& d1, const double& d2, const int32_t& i1,
                const int32_t& i2, int32_t& status);
void mf_upg_6b(const int32_t& k, ELEM_REF& ref, int32_t& first);
void mf_upg_w7(const int32_t& model, const int32_t& value);
void mf_upg_w8(const int32_t& model, const int32_t& value);
void mf_upg_w9(const int32_t& model, int32_t& code);
// Removes sub-records of the sub-record table: mode 1 the one of code and subcode, any
// other mode all. Status 1 no table; 2 a length below 1 or past the table; else that of
// the look-up.
void mf_upg_w12(const int32_t& mode, const ELEM_REF& ref, const int32_t& code,
                const int32_t& subcode, int32_t& status);
// Drops the member group of key from the element's entry table: 1 none, 2 it names a member.
void mf_tabdrop(const ELEM_REF& ref, const int32_t& key, int32_t& status);
// The first element of the view-set relation 34001 of view 10; offset 0 when none.
void mf_vsfirst(const ELEM_REF& ref, ELEM_REF& first);
void mf_rootattach(const ELEM_REF& record, const int32_t& hdrpos, const int32_t& model,
                   int32_t& status);
