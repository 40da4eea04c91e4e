// pending: see pending_mdlnamefmt.h.
#include "datatran/import/pending_mdlnamefmt.h"

MDLNAMEFMT_AREA MDLNAMEFMT;

void dt_mdlfmtstart() {
  // Until this runs, the global holds zeros.
  MDLNAMEFMT = MDLNAMEFMT_AREA{1, {20, 0, 0, 0, 0}, 20};
}
