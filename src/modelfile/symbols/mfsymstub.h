// Placeholder definitions of missing symbols, and symbol instances with texts: the
// symbol group (3018/5) whose first member is the plain instance (2002/10) and whose
// further members are the instance's own texts, kept in line with the definition's.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Internal symbol (member number): two concentric triangles, message 3050. External
// symbol (position in the symbol model's model-reference list): a circle, message 3051
// (key 0) or 3100. One inch in size. Status 0 or that of the failing step.
void sym_stubint(const int32_t& key, const int32_t& member, ELEM_REF& def, int32_t& status);
void sym_stubext(const int32_t& key, const int32_t& pos, ELEM_REF& def, int32_t& status);
// The text group of the definition at a root position of the model: its first group
// element (type 3018, subtype 0); offset 0 when it has none.
void mf_deftexts(const int32_t& model, const int32_t& position, ELEM_REF& group);
// A plain instance (2002) becomes a symbol group around a new 2002/10 member; 12 not 2002.
void sym_wrap(const ELEM_REF& inst, int32_t& status);
// A symbol group (3018/5) becomes a plain instance again; its texts are deleted.
void sym_unwrap(const ELEM_REF& group, int32_t& status);
// Brings a symbol group's texts into line with its definition's texts.
void sym_updtexts(const ELEM_REF& group, int32_t& status);

// The store's names: mf_symstub, mf_symstubx = sym_stubint, sym_stubext; mf_symupd2,
// mf_symupd = sym_wrap, sym_updtexts; mf_symrefresh (a group) updates or unwraps it by
// its entry's texts flag and its definition.
void mf_symstub(const int32_t& key, const int32_t& member, ELEM_REF& def, int32_t& status);
void mf_symstubx(const int32_t& key, const int32_t& pos, ELEM_REF& def, int32_t& status);
void mf_symupd2(const ELEM_REF& inst, int32_t& status);
void mf_symupd(const ELEM_REF& inst, int32_t& status);
void mf_symrefresh(const ELEM_REF& group, int32_t& status);
