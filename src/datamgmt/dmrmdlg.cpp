/*
 * Defines and resets the remote dialogs' shared state.
 */
#include "datamgmt/dmrmdlg.h"

#include <cstring>

RMDLG rmdlg;
int32_t dm_fetchslot = 0;
int32_t dm_ulrecord = 0;

void dm_rmdlgstart() {
  std::memset(&rmdlg, 0, sizeof rmdlg);
  // Writes through to FKMASKSTR.
  std::strcpy(dm_fkallow, "0");
  dm_fetchslot = 0;
  dm_ulrecord = 0;
}
