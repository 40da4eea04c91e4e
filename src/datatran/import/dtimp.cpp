#include "datatran/import/dtimp.h"

#include "datatran/import/dtdimst.h"
#include "datatran/import/dtinview.h"

DTIMP_AREA DTIMP;
DTOPTS_AREA DTOPTS;
DTRECTAB_AREA DTRECTAB;

void dt_impstart() {
  DTIMP = DTIMP_AREA{};
  DTIMP.codebase = 1;
  DTIMP.codecol = 2;
  DTOPTS = DTOPTS_AREA{};
  DTRECTAB = DTRECTAB_AREA{};
  dt_groupstart();
  dt_dimststart();
}
