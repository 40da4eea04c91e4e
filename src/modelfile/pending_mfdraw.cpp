// pending: the initial records of a new drawing (subsystems 14 and 20); see the header.
#include "modelfile/pending_mfdraw.h"

#include "base/packword.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/mdrec.h"
#include "model/root.h"

// Only a failed allocation returns early; after it, a failure skips the remaining creations but
// still restores the previous selection.
void mf_readdrw(const int32_t& handle, const int32_t& /*drawing*/, const char* name,
                int32_t& status) {
  int32_t sizes[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0};
  md_allocrec(handle, sizes, ref, status);
  if (status != 0) return;
  int32_t len = ut_lentrim(name, 20);
  md_setname(handle, name, len);
  int32_t* rec = md_recptr(handle);
  // The low byte of the handle is its slot: 258 (page 1, slot 2) gives 2.
  rec[MR_SLOTVAL] = handle & 0xFF;
  int32_t saved = md_curhdl();
  // el_create takes no handle, so the new model must be current.
  md_select(handle);
  int32_t idx = 0;
  ELEM_REF root{0, 0}, list{0, 0}, rl{0, 0}, dt{0, 0};
  const int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0};
  el_create(rd, 20, root, idx, status);
  const int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
  if (status == 0) el_create(ld, 0, list, idx, status);
  // Entries are numbered from 1 here, so 1 to 3 are the header's entries 0 to 2.
  if (status == 0) md_setrootent(1, 1, root, list, 0, status);
  if (status == 0) el_create(ld, 3, rl, idx, status);
  if (status == 0) md_setrootent(1, 2, root, rl, 0, status);
  const int32_t td[8] = {3003, 0, 0, 0, 0, 0, 0, 0};
  if (status == 0) el_create(td, 12, dt, idx, status);
  if (status == 0) md_setrootent(1, 3, root, dt, 0, status);
  md_select(saved);
}
