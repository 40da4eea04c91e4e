// Stand-ins for routines of element-store Parts that are not built yet. Each one does
// the least its callers here rely on; the Parts that own them replace them.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// pending: element reference list (SEL_LIST): only the three words the page switch
// exchanges, and emptying.
struct SEL_LIST {
  int32_t capacity;  // bytes
  int32_t count;
  int32_t array;  // address value
  int32_t cursor;
};
extern SEL_LIST sel_list;
void sel_liststart();
void sel_clear();

// pending: element filters.
void el_fltinit(int32_t& status);

// pending: alias model (builds an empty "Alias Model" in slot 229, empties slot 201).
void md_mkalias(int32_t& status);
// pending: symbol references of the current model.
void md_symresolve(int32_t& status);
inline void md_symresolve_pending() {
  int32_t st = 0;
  md_symresolve(st);
}
inline void el_fltinit_pending() {
  int32_t st = 0;
  el_fltinit(st);
}

// pending: root element and model directory (entry reading and slot state only).
void md_rootent(const int32_t& handle, const int32_t& n, ELEM_REF& ref, int32_t& status);
void md_slotstate(const int32_t& slot, int32_t& state);

// pending: component lists, back references and relation lists (readers only).
void el_refkind(const ELEM_REF& e, int32_t& kind, int32_t& groups);
void el_getmembers(const ELEM_REF& e, int32_t& type, int32_t& comps, int32_t& groups);
void el_memrelcnt(const ELEM_REF& e, int32_t& type, int32_t& comps, int32_t& brefs,
                  int32_t& groups);
void el_relcount(const ELEM_REF& e, int32_t& count);
void el_getrels(const ELEM_REF& e, const int32_t& n, const int32_t& p, ELEM_REF* refs);
void el_relbits(const int32_t& mode, const int32_t* arg, int32_t* pair, int32_t& bits);

// pending: view-set relations: el_putsubx is complete; the notice and partner reader
// are empty stand-ins.
void el_putsubx(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& form,
                const int32_t& n, const int32_t* values, const int32_t& p, int32_t& status);
void el_vsnotice(const int32_t& mode, const ELEM_REF& e, int32_t& status);
void el_getviewsub(const int32_t& code, const int32_t& kind, const ELEM_REF& e, const int32_t& n,
                   const int32_t& p, ELEM_REF* refs, int32_t& status);

// pending: related-element walk.
void el_walkrels(const int32_t& mode, const ELEM_REF& e, int32_t& status);

// pending: element deletion (el_deltree unlinks the member and frees its header only).
void el_deltree(const ELEM_REF& e, int32_t& status);

// pending: size accounting (never refuses).
void md_addsize(const int32_t* info, const int32_t& n, const double* values, int32_t& status);

// pending: element names, use counts, geometry access, selection contexts.
void el_getname4(const int32_t& mode, char* name, ELEM_REF& e, int32_t& status);
void md_findmember(const ELEM_REF& e, int32_t& number);
void el_findset(const ELEM_REF& e, int32_t& v1, int32_t& v2, ELEM_REF& set, int32_t& status);
void el_getvals(const ELEM_REF& e, const int32_t& code, const int32_t& sub, int32_t& kind2,
                int32_t& form, int32_t& count, int32_t* values, int32_t& status);
void el_viewmatrix(const ELEM_REF& e, double* values);
void el_memberpos(const ELEM_REF& e, const ELEM_REF& cont, int32_t& pos, int32_t& status);
void md_getfiltrec(int32_t& flag, ELEM_REF& rec, int32_t& status);
extern int32_t ctx_currec[16];  // the current selection context record
