// pending: see pending_dmmsg.h.
#include "datamgmt/pending_dmmsg.h"

#include "tavrin.h"

int32_t dm_lastmsg = 0;

void dmmsg(const int32_t& status) {
  dm_lastmsg = status;
  if (status > 0 && status < 1000) {
    int32_t n = 9000 + status;
    pcmsg(&n);
  }
}
