#include "modelfile/views/mfnewdrw.h"
#include "session/fkmask.h"

#include <cstring>

#include "base/blkall.h"
#include "base/packword.h"
#include "base/words.h"
#include "model/attr.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/member.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/symref.h"
#include "modelfile/io/mfsize.h"
#include "modelfile/views/mfvset.h"
#include "regen/update.h"
#include "session/fkbox.h"
#include "tavrin.h"
#include "ui/cstab.h"

namespace {

constexpr int32_t kRootWords = 14;  // the directory grows when a later entry is stored
constexpr int32_t kAttrWords = 28;  // the attribute record, doubled in double precision

ELEM_REF make(int32_t type, int32_t sub, int32_t n, int32_t& status) {
  const int32_t desc[8] = {type, sub, 0, 0, 0, 0, 0, 0};
  ELEM_REF e{0, 0};
  int32_t idx = 0;
  if (status == 0) el_create(desc, n, e, idx, status);
  return e;
}

// A container of the root: stored as the root member at position p, with a property block
// numbered 1 (the views entered into it take their numbers from there).
void container(const ELEM_REF& root, int32_t type, int32_t n, int32_t p, int32_t& status) {
  ELEM_REF c = make(type, 0, n, status);
  if (status == 0) md_setrootent(1, p, root, c, 0, status);
  if (status == 0) el_setprop(c, 1, status);
}

}  // namespace

void md_initrecs(const int32_t& handle) {
  const int32_t saved = md_curhdl();
  md_select(handle);
  int32_t st = 0;
  ELEM_REF root = make(4000, 0, kRootWords, st);
  // Entry 0 the main-view list, entry 1 the root list, entry 2 the symbol table with its
  // three header entries.
  container(root, 3002, 2, 1, st);
  container(root, 3003, 1, 2, st);
  ELEM_REF table = make(3004, 1, 12, st);
  if (st == 0) md_setrootent(1, 3, root, table, 0, st);
  if (st == 0 && handle != MD_SLOT_ALIAS) md_initxform(handle);
  // The main view "PV" with the 2-D placement (origin 0, 0, direction 1, 0, scale 1) and
  // the identity transformation; it is the main view and there is no second view.
  ELEM_REF pv{0, 0};
  if (st == 0) {
    int32_t xf[24];
    const double ident[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (int k = 0; k < 12; ++k) word_putdbl(xf + 2 * k, ident[k]);
    const double place[5] = {0, 0, 1, 0, 1};
    mf_strvset(0, "PV  ", xf, place, pv, st);
  }
  if (st == 0) {
    md_setview(pv);
    md_setauxview(0, ELEM_REF{handle, 0});
  }
  const bool dp = md_getflag88(handle) == 1;
  ELEM_REF attr = make(4503, 0, dp ? 2 * kAttrWords : kAttrWords, st);
  if (st == 0) {
    if (dp) el_setdouble(1, attr);
    md_setrootent(1, 10, root, attr, 0, st);
  }
  // The sheet record, with six zero values and a blank name.
  if (st == 0) {
    const double zero[6] = {0, 0, 0, 0, 0, 0};
    mf_strview2(handle, zero, "                    ", 0, st);
  }
  int32_t words[4] = {0, 0, 0, 0}, state = 0;
  if (st == 0) at_ctlrec(-1, 0, words, state, st);
  st = 0;
  // The header record carries the two input code-set words of the session.
  md_mkhdr(handle, langwords.input, langwords.input2, st);
  int32_t um = 4;
  update(&um);
  md_select(saved);
}

void mf_newdrw(const int32_t& handle, const int32_t& dp, const char* name, int32_t& status) {
  status = 0;
  if (handle == 0) md_reset();
  const int32_t h = handle == 0 ? 1 : handle;
  int32_t sizes[10] = {1, 1, 0, 0, dp == 1 ? 1 : 0, 0, 0, 0, 0, 29};
  ELEM_REF ref{0, 0};
  int32_t st = 0;
  md_allocrec(h, sizes, ref, st);
  const int32_t* rec = md_recptr(h);
  if (st != 0 || rec == nullptr || rec[MR_ELEM] == 0 || rec[MR_DATA] == 0) {
    status = -1;
    return;
  }
  int32_t len = 0;
  while (name != nullptr && len < 80 && name[len] != '\0') ++len;
  md_setname(h, name != nullptr ? name : "", len);
  int32_t slot = h & 0xFF;
  md_w20(2, h, slot);
  int32_t four = 4, five = 5, hh = h, v = 0;
  upwasm(&four, &hh, &v, &st);
  md_initrecs(h);
  const int32_t saved = md_curhdl();
  md_select(h);
  int32_t size = 0;
  mf_walksize(size);
  int32_t box = 0;
  fk_curbox(box);
  if (box == 2) {
    ELEM_REF base{0, 0};
    md_mkbase(base, st);
  }
  md_select(saved);
  upwasm(&five, &hh, &v, &st);
}

void mf_readdrw(const int32_t& handle, const int32_t& flag, const char* name, int32_t& status) {
  char field[81];
  std::size_t n = name != nullptr ? strnlen(name, 80) : 0;
  std::memcpy(field, name != nullptr ? name : "", n);
  while (n > 0 && field[n - 1] == ' ') --n;
  field[n] = '\0';
  mf_newdrw(handle, flag != 0 ? 1 : 0, field, status);
}

extern "C" TAVRIN_API void strtdr(const char* name, int32_t* status) {
  if (status == nullptr) return;
  try {
    *status = 0;
    md_reset();
    int32_t st = 0;
    md_setovmd(0, st);
    char field[257];
    std::size_t n = name != nullptr ? strnlen(name, 256) : 0;
    std::memcpy(field, name != nullptr ? name : "", n);
    field[n] = '\0';
    while (n > 0 && field[n - 1] == ' ') field[--n] = '\0';
    mf_newdrw(1, bd_panel.dpflag != 0 ? 1 : 0, field, *status);
    if (*status != 0) return;
    int32_t mode = 2, one = 1;
    actvmd(&mode, &one);
    FKMASKCH = '1';  // function keys may end the dialogs' waits from now on
  } catch (...) {
    *status = -1;
  }
}

void mf_mdlname(const int32_t& handle, char* field, int32_t& status, const int32_t& len) {
  int32_t h = handle == 0 ? 227 : handle;
  char name[100] = {};
  status = gtcslt(&h, name);
  if (status != 0 || len <= 0) return;
  std::size_t n = strnlen(name, sizeof name);
  for (int32_t k = 0; k < len; ++k)
    field[k] = static_cast<std::size_t>(k) < n ? name[k] : ' ';
}
