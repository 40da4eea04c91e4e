// pending: see pending_dtindims.h.
#include "datatran/import/pending_dtindims.h"

int32_t dt_indimscalls = 0;

void dt_indims(int32_t& status) {
  // The count only grows; nothing here resets it between imports.
  ++dt_indimscalls;
  status = 0;
}
