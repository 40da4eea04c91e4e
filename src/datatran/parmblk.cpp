// The two kept data-translation parameter sets.
// pending: the data-translation block DTCOM and the start values of bd_dtparm.
#include "datatran/parmblk.h"

#include <cstring>

DT_PARMS dt_parms;

void bd_dtparm() {
  std::memset(&dt_parms, 0, sizeof dt_parms);
  // Words 1-3 of the first set are the character height, width and pitch of text structures.
  const float chr[3] = {0.1640625f, 0.1171875f, 0.1640625f};
  std::memcpy(dt_parms.set1, chr, sizeof chr);
}

int32_t dt_parmblk(const int32_t& mode, int32_t* block) {
  if (block == nullptr) return 1;
  const std::size_t n = sizeof dt_parms.set1;
  switch (mode) {
    case 0:
      std::memcpy(dt_parms.set2, block, n);
      return 0;
    case 1:
      std::memcpy(block, dt_parms.set1, n);
      return 0;
    case 2:
      std::memcpy(block, dt_parms.set2, n);
      return 0;
    case 3:
      std::memcpy(dt_parms.set1, block, n);
      return 0;
    default:
      return 1;
  }
}
