// Symbol references: the symbol fields of designation-table entries, the matching of every
// model's entries against the master list of the alias model, the loading of missing
// definitions through the scratch slot 201, and the refresh of the instances afterwards.
//
// Designation entry words: 0 definition offset in the alias model (0 unresolved); 1 bit 31
// external, bit 30 from view and filter records, bit 29 refresh needed, bits 0-23 index of
// the source model in the symbol table; 2 element number in the source's root list; 3 use
// count.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

constexpr uint32_t SYM_EXTERNAL = 0x80000000u;
constexpr uint32_t SYM_VIEWS = 0x40000000u;
constexpr uint32_t SYM_REFRESH = 0x20000000u;

// Program-wide symbol state: the load cache (external flag and index of the source model
// held in slot 201, index -1 for none) and the resolve mode.
struct SYM_STATE {
  int32_t cacheext;
  int32_t cacheidx;
  int32_t mode;
};
extern SYM_STATE sym_state;
void el_symstart();

// The one function through which a symbol's source model is read into a slot. group,
// subgroup and name are the fields of the entry's model reference (NUL-terminated, empty
// for a local entry). Status 0 when the slot holds the model.
using EL_SYMSOURCE = void (*)(const int32_t& external, const int32_t& index, const char* group,
                              const char* subgroup, const char* name, const int32_t& slot,
                              int32_t& status);
// Installs a source reader; nullptr restores the standard one.
void el_symsetsource(EL_SYMSOURCE fn);
// The standard reader: refuses names holding "/", "\", "..", a drive prefix or control
// characters (status 1), and reads through data management's path templates.
void el_symstdsource(const int32_t& external, const int32_t& index, const char* group,
                     const char* subgroup, const char* name, const int32_t& slot, int32_t& status);
// True when a name from a model file may be used in a path.
bool el_symnameok(const char* name);

void md_symresolve(int32_t& status);
void md_symscan(int32_t& status);
void el_symfindref(const int32_t& handle, int32_t* entry, int32_t& status);
void el_symresolve(int32_t& status);
void el_symdefload(int32_t* entry, int32_t& status);
int32_t el_symsrc(const int32_t* entry, int32_t& status);
void el_symsubst(int32_t* entry, ELEM_REF& ref, int32_t& status);
// ref: two words, the second as word 1 of a designation entry.
void el_symload(const int32_t* ref, int32_t& status);
void el_symreset();
int32_t el_symgetmode();
void el_symsetmode(const int32_t& mode);
void md_symrefreshall(int32_t& status);
void el_symrefresh(const ELEM_REF& inst, int32_t& status);
void md_initxform(const int32_t& handle);
