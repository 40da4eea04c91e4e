// pending: dim_gettxtel names no dimensions until view-set sub-records can be read.
#include "annotation/pending_dimtext.h"

void dim_gettxtel(const ELEM_REF& /*e*/, int32_t& count, ELEM_REF* /*refs*/, int32_t& status) {
  count = 0;
  status = 1;
}
