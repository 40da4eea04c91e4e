// Symbol tables (root entry 2: 4-word entries, 1-3 a header, symbols from 4) and
// model-reference lists (root entry 13: type-4700 members naming external symbol models,
// word 0 of each the number of entries that use it), with the content check of symbol
// records.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "model/symref.h"

// Word 1 of an entry: SYM_EXTERNAL, SYM_VIEWS (parametric), SYM_REFRESH (texts), index.
constexpr uint32_t SYM_INDEXMASK = 0x00FFFFFFu;

// The first entry (from 4) with these fields: status 0 and its number, or 201 (number 0,
// no entry). The pointer is valid until the model's data array next grows.
int32_t* sym_findentry(const int32_t& model, const int32_t& external, const int32_t& parametric,
                       const int32_t& index, const int32_t& key, int32_t& entry, int32_t& status);
// Appends an unresolved entry; for an external one the use count of list member index
// rises by 1.
int32_t* sym_addentry(const int32_t& model, const int32_t& external, const int32_t& parametric,
                      const int32_t& index, const int32_t& key, int32_t& entry, int32_t& status);
// Position of the model reference of group, subgroup and name: 601 no list, 201 none.
void sym_findmdlref(const int32_t& model, const char* group, const char* subgroup,
                    const char* name, int32_t& pos, int32_t& status);
void sym_addmdlref(const int32_t& model, const char* group, const char* subgroup, const char* name,
                   int32_t& pos, int32_t& status);
// 0 when some entry of the record's value list names an element other than the record.
int32_t sym_contentchk(const ELEM_REF& rec);

// The store's names. mf_symfind/mf_symadd return the entry number; pos receives the
// entry's 0-based value position in the table.
int32_t mf_symfind(const int32_t& handle, const int32_t& external, const int32_t& b30,
                   const int32_t& index, const int32_t& number, int32_t& pos, int32_t& status);
int32_t mf_symadd(const int32_t& handle, const int32_t& external, const int32_t& b30,
                  const int32_t& index, const int32_t& number, int32_t& pos, int32_t& status);
void mf_symtabfind(const int32_t& handle, const char* group, const char* subgroup, const char* name,
                   int32_t& pos, int32_t& status);
void mf_symtabadd(const int32_t& handle, const char* group, const char* subgroup, const char* name,
                  int32_t& pos, int32_t& status);
// The model-reference and symbol-table services under the names the parametric records use.
void el_mreffind(const int32_t& model, const char* group, const char* subgroup, const char* name,
                 int32_t& pos, int32_t& status);
void el_mrefadd(const int32_t& model, const char* group, const char* subgroup, const char* name,
                int32_t& pos, int32_t& status);
void el_symentfind(const int32_t& model, const int32_t& external, const int32_t& parametric,
                   const int32_t& pos, const int32_t& key, int32_t& entry, int32_t& status);
void el_symentadd(const int32_t& model, const int32_t& external, const int32_t& parametric,
                  const int32_t& pos, const int32_t& key, int32_t& entry, int32_t& status);
// The definition element (in the symbol model) of an instance: 201 unresolved, 12 its
// entry lies outside the table.
void mf_symdef(const ELEM_REF& inst, ELEM_REF& def, int32_t& status);
