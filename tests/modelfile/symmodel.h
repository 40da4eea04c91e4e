// A bare model in a system slot (root element and root list), as a loaded symbol model
// or the symbol model looks to the copy code; symbol records are made in it with
// el_createfull mode 1.
#pragma once

#include <cstdint>

#include "model/create.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/root.h"

inline int32_t sym_testmodel(int32_t slot) {
  int32_t st = 0;
  if (md_recaddr(slot) != 0) md_close(slot, st);
  int32_t sizes[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  md_allocrec(slot, sizes, r, st);
  if (st != 0) return 0;
  md_select(slot);
  int32_t idx = 0;
  ELEM_REF root{0, 0}, list{0, 0};
  const int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0}, ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
  el_create(rd, 20, root, idx, st);
  el_create(ld, 0, list, idx, st);
  md_setrootent(1, 2, root, list, 0, st);
  return slot;
}

// An empty symbol table (its three header entries) as root entry 2 of model m, which
// becomes the current model.
inline ELEM_REF sym_testtable(int32_t m) {
  md_select(m);
  ELEM_REF r{m, 1}, dt{0, 0};
  int32_t st = 0, idx = 0;
  const int32_t td[8] = {3003, 0, 0, 0, 0, 0, 0, 0};
  el_create(td, 12, dt, idx, st);
  dt.hdl = m;
  md_setrootent(1, 3, r, dt, 0, st);
  return st == 0 ? dt : ELEM_REF{0, 0};
}
