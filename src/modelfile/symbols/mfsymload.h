// Loading symbol models into model slots: numbered members of the symbol or font library,
// and models of the library named by group, subgroup and name.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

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

// Slot into which the reference loader reads referenced models.
constexpr int32_t SYM_REFSLOT = 216;
// Loads the models that root entry 16 of a loaded symbol model references (those with a
// display state and a name) and copies their views into it (mode 0: into the model's
// main view; other modes: into its current element list); then deletes the list, sets
// the root subtype to 0 and resolves the model's symbol references. Status 82 a model
// that could not be read for lack of memory, 83 the references not resolved; 12 when
// called again while it runs (the slot is in use).
void sym_loadrefs(const int32_t& mode, const int32_t& model, const int32_t& ignored1,
                  const int32_t& ignored2, int32_t& status);
// The store's name.
void mf_symload(const int32_t& mode, const int32_t& model, int32_t& status);

// Walk marks of symbol sources: 0 when the element has not been taken as a symbol source in
// this pass (then it is), else 1; the reset starts a new pass.
int32_t mf_symwalk(const ELEM_REF& e);
void mf_symwalkreset();
