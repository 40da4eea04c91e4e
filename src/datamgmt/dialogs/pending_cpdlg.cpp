// pending: see pending_cpdlg.h.
#include "datamgmt/dialogs/pending_cpdlg.h"

void dm_cpstart() {}

void dm_cplist(const int32_t& /*row*/, int32_t& status) {
  status = 0;
}
