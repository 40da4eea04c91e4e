// pending: see pending_dmmsg.h.
#include "datamgmt/pending_dmmsg.h"

#include "tavrin.h"

int32_t dm_lastmsg = 0;

int32_t dmmsg(const int32_t& status) {
  dm_lastmsg = status;
  int32_t n = 0;
  if (status == -1) n = 3000;
  if (status == -2 || status == -3) n = 3025;
  if (status == -4) n = 3094;
  if (status > 0 && status < 1000) n = 9000 + status;
  // Status 531 gives 9531; 0, 1000 and -5 leave n at 0 and show nothing, though dm_lastmsg has
  // already taken them.
  if (n == 0) return 0;
  pcmsg(&n);
  return n;
}
