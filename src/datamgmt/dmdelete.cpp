#include "datamgmt/dmdelete.h"

#include "model/elarray.h"
#include "model/mdtab.h"
#include "model/root.h"
#include "tavrin.h"

void dm_freeslot(int32_t& slot, int32_t& status) {
  int32_t mode = 0;
  gtovmd(&mode);
  for (int32_t s = 1; s <= DM_USERSLOTS; ++s) {
    bool used = md_exists(s) != 0;
    if (!used && mode != 0) {
      ELEM_REF e{0, 0};
      md_listent(s, e);
      int32_t second = 0;
      if (e.off != 0 && el_datlen(e) >= 2) el_getwords(e, 1, 1, &second);
      used = second > 0;
    }
    if (!used) {
      slot = s;
      status = 0;
      return;
    }
  }
  slot = 0;
  status = DM_ST_NOSLOT;
}
