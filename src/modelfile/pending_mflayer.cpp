// pending: see pending_mflayer.h.
#include "modelfile/pending_mflayer.h"

void mf_txtcur(const int32_t& /*n*/, ELEM_REF& rec) {
  rec = ELEM_REF{md_curhdl(), 0};
}
