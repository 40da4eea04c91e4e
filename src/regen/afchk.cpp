// The area-fill check of the change notice: the code-20 sub-records of the fill go, and
// the fill counts as associative while it keeps its chain record 36000.
#include "regen/afchk.h"

#include "model/elhdr.h"
#include "model/propblk.h"

void af_chksub(const ELEM_REF& e, int32_t& status) {
  status = 1;
  if (el_gettype(e) != 3025) return;
  int32_t st = 0;
  for (int k = 0; k < 64; ++k) {  // one per sub-record; bounded
    el_subcut(e, 20, -1, -1, -1, st);
    if (st != 0) break;
  }
  int32_t form = 0, count = 0, fsub = 0;
  if (el_findsub(e, 36000, -1, form, count, fsub, st) == 0 || st != 0) return;
  status = 0;
}
