// Membership of elements in named sets, as the import's element completion asks for it.
// pending: the geometry task's relation members (subsystem 13) are not built; this
// stand-in makes no set and keeps each call for its callers' tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/mdtab.h"
#include "ui/text16.h"

struct ED_COMPLISTCALL {
  int32_t count;
  ELEM_REF first;
  int32_t subtype, setno, mode;
  std::u16string name;  // the name's units (namelen of them)
};
extern std::vector<ED_COMPLISTCALL> ed_complistcalls;

// Status 0; set (0, 0).
void ed_complist(const int32_t& count, const ELEM_REF* refs, const int32_t& subtype,
                 const int32_t& setno, const int32_t& mode, const int32_t& namelen,
                 const TEXT16* name, ELEM_REF& set, int32_t& status);
