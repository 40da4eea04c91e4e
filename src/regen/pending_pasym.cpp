// pending: see pending_pasym.h.
#include "regen/pending_pasym.h"

#include <cstring>

#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/names.h"
#include "model/propblk.h"
#include "modelfile/mfwalk.h"

void pa_symload2(const int32_t& kind, const int32_t& /*deflt*/, const char* /*name*/,
                 const double* placement, ELEM_REF& e, int32_t& status) {
  e = ELEM_REF{0, 0};
  if (kind != 0 && kind != 1 && kind != 10) {
    status = 12;
    return;
  }
  const int32_t desc[8] = {2002, kind, 1, 0, 0, 0, 0, 0};
  // The sixth value does not come from placement; it is written again as an integer 0 once the
  // element exists.
  const double v[6] = {placement[0], placement[1], placement[2], placement[3], placement[4], 0.0};
  int32_t id = 0;
  el_newrec(desc, 6, v, id, e, status);
  if (status == 0) {
    const int32_t zero = 0;
    el_putints(e, 1, 5, &zero);
  }
}

void pa_evalexpr(const TEXT16* name, double& value, int32_t& status) {
  // 201 stands unless the walk finds a match. The first matching note ends the walk, and value is
  // untouched when there is none.
  status = 201;
  int32_t n = 0;
  while (n < EL_NAME16MAX && !name[n].is_end()) ++n;
  mf_eachelem(md_curhdl(), [&](const ELEM_REF& e) {
    int32_t t = 0, s = 0;
    el_gettypes(e, t, s);
    if (t != 1002 || s < 50 || s > 52) return true;
    TEXT16 nm[EL_NAME16MAX + 1] = {};
    int32_t st = 0;
    el_getname16(e, nm, st);
    if (st != 0) return true;
    int32_t k = 0;
    while (k < n && nm[k] == name[k]) ++k;
    // Both names must end at n, so AB does not match a note called ABC.
    if (k != n || !nm[n].is_end()) return true;
    int32_t words[2] = {0, 0}, form = 0, nread = 0;
    el_propget(e, 100, 0, 2, 0, form, words, nread, st);
    // A note whose name matches but whose value cannot be read as two words yields 0.0 with status
    // 0.
    value = 0.0;
    if (st == 0 && nread == 2) std::memcpy(&value, words, 8);
    status = 0;
    return false;
  });
}
