/*
 * Holds the import's shared state, resets it together with the record, group and dimension state,
 * and looks up references and conversion settings.
 */
#include "datatran/import/dtimp.h"

#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/import/dtdimst.h"
#include "datatran/import/dtinview.h"

DTIMP_AREA DTIMP;
DTOPTS_AREA DTOPTS;

void dt_impstart() {
  DTIMP = DTIMP_AREA{};
  DTIMP.codebase = 1;
  DTIMP.codecol = 2;
  DTOPTS = DTOPTS_AREA{};
  DTRECTAB = DTRECTAB_AREA{};
  dt_groupstart();
  dt_dimststart();
}

void dt_elemref(const int32_t& p, ELEM_REF& ref) {
  ref.hdl = DTIMP.model;
  dt_getwords(p, 1, 0, &ref.off);
}

void dt_convstat(const int32_t& slot, const int32_t& msg, int32_t& value, int32_t& status) {
  value = 0;
  status = 0;
  // Three columns per slot, 0-based: slot 118 with base 1 and column 2 gives 3 * 117 + 1 + 2 - 2 =
  // 352.
  const int64_t at = 3 * (static_cast<int64_t>(slot) - 1) + DTIMP.codebase + DTIMP.codecol - 2;
  if (slot >= 1 && at >= 0 && at < DT_CODEWORDS) value = DTCODES[at];
  dt_chkstat(msg, value, status);
}
