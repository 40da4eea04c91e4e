// Element type vocabulary: categories, storage classes, reference kinds, group kinds and
// record kinds of the element type pairs (type code, sub-type).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Category names, 18 characters each, blank-padded (name k at 18(k-1)).
extern char el_catnames[6 * 18];
// Start values of the category name table.
void el_catstart();

int32_t el_category(const int32_t& type, const int32_t& subtype);
void el_storclass(const int32_t& type, int32_t& cls);
// Mode 0: arg is an ELEM_REF; otherwise arg[0] is a type code.
int32_t el_typeclass3(const int32_t& mode, const int32_t* arg, int32_t* pair, int32_t& kind);
int32_t el_typeclass3(const int32_t& mode, const ELEM_REF& e, int32_t* pair, int32_t& kind);
// Mode 0: arg is an ELEM_REF; otherwise arg is a type pair.
int32_t el_isinstyp(const int32_t& mode, const int32_t* arg, int32_t* pair, int32_t& flag);
int32_t el_isinstyp(const int32_t& mode, const ELEM_REF& e, int32_t* pair, int32_t& flag);
void el_reckind(const int32_t& type, const int32_t& subtype, int32_t& kind);

// The reference kind of a type code (0-3) and whether it is a group kind.
int32_t el_refkindof(int32_t type);
bool el_isgroupkind(int32_t type);
