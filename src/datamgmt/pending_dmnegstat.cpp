// pending: see pending_dmnegstat.h.
#include "datamgmt/pending_dmnegstat.h"

#include "datamgmt/pending_dmmsg.h"

void dm_negstat(const int32_t& status) {
  // Zero and positive statuses leave dm_lastmsg as it was, too.
  if (status < 0) dmmsg(status);
}
