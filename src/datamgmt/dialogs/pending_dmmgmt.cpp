// pending: see pending_dmmgmt.h.
#include "datamgmt/dialogs/pending_dmmgmt.h"

void dm_remote_mgmt(const int32_t& /*mode*/, char* /*fkswitch*/, int32_t& state, int32_t& result) {
  state = 0;
  result = 0;
}
