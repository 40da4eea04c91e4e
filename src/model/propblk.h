// Property blocks (PROP_BLOCK: tagged sub-records behind header word 5) and sectioned
// data blocks (DATA_DIR: five directory words, the member table of MEMB_ENT entries, the
// data sub-records and the spare words), with the readers of references in data blocks.
#pragma once

#include <cstdint>

#include "model/elarray.h"

// Property block words.
enum : int32_t { PB_LEN = 0, PB_OWNER = 1, PB_ID = 2, PB_PROPNO = 3, PB_FIRST = 4 };
// Member table entry words.
enum : int32_t { ME_KEY = 0, ME_KIND = 1, ME_FIRST = 2, ME_CUR = 3, ME_LAST = 4, ME_WORDS = 5 };

// Walk of the sub-records of a property block (block points at its word 0). Result: the
// 0-based word position of the sub-record in the block, 0 when not found.
int32_t el_subfind(const int32_t* block, const int32_t& code, const int32_t& sub, int32_t& form,
                   int32_t& count, int32_t& fsub);
int32_t el_findsub(const ELEM_REF& e, const int32_t& code, const int32_t& sub, int32_t& form,
                   int32_t& count, int32_t& fsub, int32_t& status);
void el_propget(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& n,
                const int32_t& start, int32_t& form, int32_t* values, int32_t& nread,
                int32_t& status);
void el_propget_v(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& n,
                  const int32_t& start, int32_t& form, void* values, int32_t& nread,
                  int32_t& status);
void el_putsub(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& form,
               const int32_t& n, const int32_t* values, int32_t& status);
void el_putsub_v(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& form,
                 const int32_t& n, const void* values, int32_t& status);
void el_subset(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& form,
               const int32_t& n, const int32_t* values, int32_t& status);
void el_subset_v(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& form,
                 const int32_t& n, const void* values, int32_t& status);
void el_subcut(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& n,
               const int32_t& start, int32_t& status);
int32_t el_propword3(const ELEM_REF& e);

// Sectioned data blocks; positions are 0-based value indexes.
void el_dsubfind(const ELEM_REF& e, const int32_t& code, const int32_t& sub, int32_t& pos,
                 int32_t& status);
void el_dsubins(const ELEM_REF& e, const int32_t& s, const int32_t& p, const int32_t& n,
                int32_t& pos, int32_t& status);
void el_dsubgrow(const ELEM_REF& e, const int32_t& s, const int32_t& p, const int32_t& n,
                 int32_t& status);
void el_dsubshift(const ELEM_REF& e, const int32_t& s, const int32_t& p, const int32_t& n,
                  int32_t& status);
void el_dsubdel(const ELEM_REF& e, const int32_t& s, const int32_t& p, const int32_t& n,
                int32_t& status);
void el_dsubcount(const ELEM_REF& e, const int32_t& s1, const int32_t& s2, int32_t& total);
void el_dsubspare(const ELEM_REF& e, int32_t& pos, int32_t& count, int32_t& status);
void el_dsubfix(const int32_t& mode, const ELEM_REF& e, const int32_t& s, const int32_t& p,
                const int32_t& n);

// Member table.
int32_t el_tabfind(const int32_t& mode, const ELEM_REF& e, const int32_t& key, int32_t& index,
                   int32_t& count);
void el_tabentry(const int32_t& mode, const ELEM_REF& e, const int32_t& key, int32_t& index,
                 int32_t& pos, int32_t& count);
void el_listnext(const ELEM_REF& e, const int32_t& key, int32_t& next, int32_t& more);
void el_delent(const ELEM_REF& e, const int32_t& key, int32_t& status);
void el_freeslot(const int32_t& mode, const ELEM_REF& e, int32_t& pos);

// References in data blocks. el_reflive: the reference names a header slot in use of its
// model's element array (a reference read from a damaged block may name anything).
bool el_reflive(const ELEM_REF& r);
void el_getrefs(const ELEM_REF& e, const int32_t& n, const int32_t& start, ELEM_REF* refs);
// refs receives at most EL_RESOLVEMAX references.
constexpr int32_t EL_RESOLVEMAX = 64;
void el_resolveref(const ELEM_REF& e, int32_t* typepair, int32_t& count, ELEM_REF* refs,
                   int32_t& tcount, ELEM_REF& tref, int32_t& status);
void el_cmpelem(const ELEM_REF& a, const ELEM_REF& b, int32_t& status);
