// pending: data management's remote request panel (see pending_dmremote.h).
#include "datamgmt/pending_dmremote.h"

void dm_remote(int32_t& /*mode*/, char* /*fkswitch*/, int32_t& state, int32_t& result) {
  state = 0;
  result = 0;
}
