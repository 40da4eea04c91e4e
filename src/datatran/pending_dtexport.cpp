// pending: see pending_dtexport.h.
#include "datatran/pending_dtexport.h"

void dt_export(int32_t& status) {
  status = 101;
}
