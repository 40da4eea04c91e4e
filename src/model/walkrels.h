// Related-element walk: the change walk through named-dependency groups (type 3010
// sub-type 50), the name lists and name directories it follows, the component position
// and placeholder element used on deletion, the check whether an element may take part
// in an operation on the element reference list, and two searches in the current
// selection context.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

constexpr int32_t EL_NAMELEN = 12;  // characters of a dependency name

void el_walkrels(const int32_t& mode, const ELEM_REF& e, int32_t& status);
void el_walkgrp50(const int32_t& mode, const ELEM_REF& e, const int32_t& n, const ELEM_REF* groups,
                  int32_t& fail);
void el_setvb2(const ELEM_REF& x, const int32_t& v, int32_t& status);
void el_marknamed(const ELEM_REF& y, int32_t& status);
// names receives at most cap names of 12 characters; count is the number delivered.
void el_namelist(const ELEM_REF& y, int32_t& count, char* names, const int32_t& cap,
                 int32_t& status);
void el_find20101(const ELEM_REF& q, ELEM_REF& ref, int32_t& status);
// name: 12 characters.
void el_namedir(const int32_t& mode, const ELEM_REF& w, char* name, ELEM_REF& z, int32_t& status);
void el_comppos(const ELEM_REF& r, const ELEM_REF& e, int32_t& pos, int32_t& status);
void el_memkind(const ELEM_REF& r, const ELEM_REF& e, int32_t& pos, int32_t& status);
void el_placeholder(const int32_t& handle, ELEM_REF& ref, int32_t& status);
void el_selcheck(const int32_t& mode, const ELEM_REF& e, int32_t& status);
void el_nexttype(const int32_t& type, const int32_t& sub, const ELEM_REF& from, ELEM_REF& ref);
// name: 20 characters; pair: type and sub-type (negative: any).
void el_findbyname(const char* name, const int32_t* pair, ELEM_REF& ref);
void el_chainfind(const char* name, const int32_t* pair, ELEM_REF& ref);
