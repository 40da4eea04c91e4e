// pending: see pending_txtdoc.h.
#include "annotation/pending_txtdoc.h"

#include "model/names.h"
#include "modelfile/mfwalk.h"

// Takes the first element of kind 24 past the cursor's offset; a cursor whose record address
// differs from the current model's counts as offset 0, restarting the walk.
void txt_nextdoc(const ELEM_REF& cursor, TEXT16* name, ELEM_REF& next) {
  next = ELEM_REF{0, 0};
  name[0] = TX_END;
  const int32_t h = md_curhdl();
  const int32_t after = md_recaddr(cursor.hdl) == md_recaddr(h) ? cursor.off : 0;
  mf_eachelem(h, [&](const ELEM_REF& e) {
    if (e.off <= after || el_getw4hi(e) != 24) return true;
    int32_t st = 0;
    el_getname16(e, name, st);
    if (st != 0) name[0] = TX_END;
    next = e;
    return false;
  });
}
