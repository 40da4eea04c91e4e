// View-set relations: property sub-records 34000 (dependants) and 34001 (drivers) keyed by
// link kind, the operations that keep both sides in step, and the change notice.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void el_putsubx(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& form,
                const int32_t& n, const int32_t* values, const int32_t& p, int32_t& status);
// Adds sub-record (code, sub) with the n values at the end of the element's property block
// (made when there is none), without looking for one of that code first: for a caller that
// has found none. Status 0, 1 no element, 3 bad code or count, or the block allocation's.
void el_putsubnew(const ELEM_REF& e, const int32_t& code, const int32_t& sub,
                  const int32_t& form, const int32_t& n, const int32_t* values, int32_t& status);
void el_putsubx_e(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& form,
                  const int32_t& n, const int32_t* values, const int32_t& p, int32_t& status);
// block: word 0 of a property block. Returns the 0-based word position of the sub-record.
int32_t el_findview(const int32_t* block, const int32_t& kind, int32_t& count);
void el_getviewsub(const int32_t& code, const int32_t& kind, const ELEM_REF& e, const int32_t& n,
                   const int32_t& p, ELEM_REF* refs, int32_t& status);
void el_viewsubs(const ELEM_REF& e, const int32_t& m, int32_t& count, int32_t* codes,
                 int32_t* kinds, int32_t* counts);
void el_linkvset(const int32_t& mode, const int32_t& kind, const ELEM_REF& e, const int32_t& n,
                 const int32_t& p, const ELEM_REF* partners, int32_t& status);
// Links a and b to each other in their sub-records 34000 of the kind; a side that lists its
// partner already is left as it is. Status 0, 702 across models, or the linking status.
void el_linkpair(const int32_t& kind, const ELEM_REF& a, const ELEM_REF& b, int32_t& status);
void el_unlinkpair(const int32_t& kind, const ELEM_REF& a, const ELEM_REF& b, int32_t& status);
void el_vsremove(const ELEM_REF& a, const int32_t& kind, const ELEM_REF& b, int32_t& status);
void el_dropvsrefs(const int32_t& kind, const ELEM_REF& e, int32_t& status);
void el_vsreplace(const ELEM_REF& a, const int32_t& code, const int32_t& kind, const ELEM_REF& b,
                  const ELEM_REF& c, int32_t& status);
void el_vsreplaceat(const ELEM_REF& a, const int32_t& code, const int32_t& kind, const int32_t& p,
                    const ELEM_REF& c, int32_t& status);
void el_vsswap(const ELEM_REF& a, const int32_t& code, const int32_t& kind, const ELEM_REF& b,
               const ELEM_REF& c, int32_t& status);
void el_vsnotice(const int32_t& mode, const ELEM_REF& e, int32_t& status);
// refs: terminated by an entry with offset 0.
void el_vsmark(const ELEM_REF* refs);
void el_vstextupd(const ELEM_REF& r, const double* values, int32_t& status);
