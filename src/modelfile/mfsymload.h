// Loading symbol models into model slots: numbered members of the symbol or font library,
// and models of the library named by group, subgroup and name.
#pragma once

#include <cstdint>

// Reader flags of symbol loading beside those of mf_load.
enum : int32_t {
  SYM_LFONTREC = 4096,   // a font member's empty main record gets a record of its own
  SYM_LFONTSPACE = 8192  // a font member's font-spacing file is read
};

// Reads member number of the library into the slot of handle; with flag 128 a member
// that cannot be opened leaves an empty model "symtab" there. Status of the open or read.
void sym_loadmember(const int32_t& flags, const int32_t& handle, const int32_t& ignored,
                    const int32_t& number, int32_t& status);
// Reads the library model group/subgroup/name into the slot of handle; 81 with flag 4 for
// a file of file type 2; 1 a refused name. With flag 128 an empty model of the name is
// made when the open fails.
void mf_symfile(const int32_t& code, const int32_t& slot, const char* group, const char* subgroup,
                const char* name, int32_t& status);
// The store's name of sym_loadmember.
void mf_symtab(const int32_t& code, const int32_t& slot, const int32_t& kind, const int32_t& index,
               int32_t& status);
