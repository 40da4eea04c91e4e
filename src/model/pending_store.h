// Stand-ins for routines of element-store Parts that are not built yet. Each one does
// the least its callers here rely on; the Parts that own them replace them.
#pragma once

#include <cstdint>

#include "model/complist.h"
#include "model/ctx.h"
#include "model/delete.h"
#include "model/filter.h"
#include "model/mdtab.h"
#include "model/root.h"
#include "model/sellist.h"
#include "model/usecount.h"
#include "model/vsrel.h"
#include "model/weight.h"

// Alias model (alias.h) and symbol references (symref.h).
void md_mkalias(int32_t& status);
void md_symresolve(int32_t& status);
inline void md_symresolve_pending() {
  int32_t st = 0;
  md_symresolve(st);
}
inline void el_fltinit_pending() {
  int32_t st = 0;
  el_fltinit(st);
}

// Related-element walk (walkrels.h).
void el_walkrels(const int32_t& mode, const ELEM_REF& e, int32_t& status);

// Element names (names.h) and the view transformation (geom.h).
void el_getname4(const int32_t& mode, char* name, ELEM_REF& e, int32_t& status);
void md_findmember(const ELEM_REF& e, int32_t& number);
void el_findset(const ELEM_REF& e, int32_t& v1, int32_t& v2, ELEM_REF& set, int32_t& status);
void el_viewmatrix(const ELEM_REF& e, double* values);
