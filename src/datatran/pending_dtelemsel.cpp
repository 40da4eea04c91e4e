/*
 * Checks the position against the element's value count, opens room for count values there with
 * el_insvals0, then fills that room with el_putpts.
 */
#include "datatran/pending_dtelemsel.h"

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mkrec.h"

void dt_elemsel(const ELEM_REF& e, const int32_t& count, const int32_t& position,
                const double* values, int32_t& status) {
  status = 1;
  if (e.off == 0 || count < 0) return;
  int32_t type = 0, sub = 0, disp = 0, n = 0;
  el_gethdr(e, type, sub, disp, n);
  const int32_t pos = position == -1 ? n : position;
  if (pos < 0 || pos > n) return;
  status = 0;
  // Inserting nothing at a valid position succeeds without touching the element.
  if (count == 0) return;
  el_insvals0(e, count, pos, status);
  if (status != 0) return;
  el_putpts(e, count, pos, values);
}
