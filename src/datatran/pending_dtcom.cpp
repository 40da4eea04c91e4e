// pending: see pending_dtcom.h.
#include "datatran/pending_dtcom.h"

DT_CASEWORDS dt_casewords;

void dt_casestart() {
  dt_casewords = DT_CASEWORDS{3300, 0, 0};
}
