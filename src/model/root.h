// The root element (offset 1) and the model directory in its data block: root entries,
// the model list of entry 16, the model header record and model text, the base record.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void md_rootent(const int32_t& handle, const int32_t& n, ELEM_REF& ref, int32_t& status);
void md_setrootent(const int32_t& kind, const int32_t& p, const ELEM_REF& cont,
                   const ELEM_REF& elem, const int32_t& unused, int32_t& status);
void md_listent(const int32_t& n, ELEM_REF& ref);
void md_slotstate(const int32_t& slot, int32_t& state);
void md_rootent19(const int32_t& handle, ELEM_REF& ref, int32_t& status);
void md_rootent12(const int32_t& handle, ELEM_REF& ref);
void md_nextroot(const ELEM_REF& e, ELEM_REF& next);
// name receives 40 characters, blank-padded.
void md_nextrootnm(const ELEM_REF& e, ELEM_REF& next, char* name);
void el_rootpos(const ELEM_REF& e, ELEM_REF& next, int32_t& pos);
void el_memberpos(const ELEM_REF& e, const ELEM_REF& cont, int32_t& pos, int32_t& status);
void md_mdlbyno(int32_t& number, ELEM_REF& ref, int32_t& status);
void md_curlist(const int32_t& handle, int32_t& kind, ELEM_REF& ref, int32_t& status);
// values receives the found element's value block (7, 0); cap is its room in words.
void md_getdefrec(const int32_t& mode, const ELEM_REF& e, ELEM_REF& found, int32_t* values,
                  const int32_t& cap);
void md_mkhdr(const int32_t& handle, const int32_t& v1, const int32_t& v2, int32_t& status);
void md_stamphdr(const int32_t& handle, const int32_t& bits, int32_t& status);
void md_mkbase(ELEM_REF& ref, int32_t& status);

// Exported in tavrin.h: gmdtxt, pmdtxt.
