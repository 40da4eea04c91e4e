// Model-file services over the element store: insertion into data blocks, the directory
// of sectioned data blocks, member-table entries and member links, data sub-records of
// section 4, the entity-kind mask test and the text test.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The dependency-tracking switch that the model reader sets (start value 0).
extern int32_t mf_deptrack;
void mf_storestart();

void el_datins(const int32_t& mode, const ELEM_REF& e, const int32_t& n, const int32_t& p,
               const int32_t* src, int32_t& status);
// Inserts n words at a position of the data block (-1 the end): mode 0 zeros, 1 words[0]
// each, 2 the n words. Status 2 for a position beyond the block or a bad n or mode.
void el_insdata(const int32_t& mode, const ELEM_REF& e, const int32_t& n, const int32_t& pos,
                const int32_t* words, int32_t& status);
void el_dsubdir(const ELEM_REF& e, int32_t* pos, int32_t* count, int32_t& status);
void el_rectblpos(const ELEM_REF& e, int32_t& hpos, int32_t& dpos, int32_t& handle);
void el_rectblreset(const ELEM_REF& e, const int32_t& key, int32_t& status);
void mf_strvprec(const int32_t& mode, const ELEM_REF& e, const int32_t& key, const int32_t& kind,
                 const int32_t* hint, int32_t& status);
void mf_strvprec2(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& kind,
                  const int32_t& form, const int32_t& n, const double* values, int32_t& status);
void mf_upg_tbl(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& kind,
                const int32_t& form, const int32_t& n, const int32_t* values, int32_t& status);
// Link record: owner model, owner offset, key, position word, second position word.
void mf_upg_view(const int32_t& mode, const ELEM_REF& e, const int32_t* link, int32_t& status);
// mf_upg_view under its second name, by which the dimension code links an element into
// the chain of an element kind of a view as el_newrec does (same arguments and statuses).
void el_chainlink(const int32_t& mode, const ELEM_REF& e, const int32_t* link, int32_t& status);
void mf_kindbit(const int32_t& k, int32_t& n);
int32_t mf_txttest(const ELEM_REF& e);
int32_t mf_cmpvec5(const double* a, const double* b);
int32_t mf_cmpgeo(const double* a, const double* b);
