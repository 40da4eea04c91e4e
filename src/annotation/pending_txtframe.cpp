// pending: see pending_txtframe.h.
#include "annotation/pending_txtframe.h"

void txt_modframe(const int32_t& /*mode*/, const ELEM_REF& /*e*/, const double* /*point*/,
                  const int32_t* /*attrs*/, const TEXT16* /*text*/, int32_t& status) {
  status = 1;
}
