// pending: the import's view building; the views stay as they are.
#include "datatran/pending_dtview.h"

void dt_mkview(const int32_t& /*model*/, const ELEM_REF& /*elem*/, int32_t& status) {
  status = 0;
}
