// pending: see pending_mfvs.h.
#include "modelfile/pending_mfvs.h"

void mf_vsgeom(const int32_t& /*n*/, const ELEM_REF* /*refs*/, int32_t& status) {
  status = 1;
}

void mf_vsbuild(const int32_t& /*n*/, const ELEM_REF* refs, ELEM_REF& made, int32_t& status) {
  made = ELEM_REF{refs != nullptr ? refs[0].hdl : 0, 0};
  status = 1;
}
