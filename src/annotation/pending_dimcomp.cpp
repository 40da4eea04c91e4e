// pending: the dimensions' relation query; nothing is related.
#include "annotation/pending_dimcomp.h"

void dim_getcomp(const ELEM_REF& /*elem*/, ELEM_REF& related, int32_t& status) {
  related = ELEM_REF{0, 0};
  status = 201;
}
