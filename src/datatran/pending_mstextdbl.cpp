// pending: see pending_mstextdbl.h.
#include "datatran/pending_mstextdbl.h"

#include <algorithm>

#include "ui/msgparm.h"

void ms_textdbl(const int32_t& n, const int32_t& count, const double* values, TEXT16* text) {
  // A negative count becomes 0, so values is not read.
  const int32_t c = std::clamp(count, 0, MP_STAGE);
  // Overwrites the first c doubles of the shared message parameters.
  for (int32_t k = 0; k < c; ++k) MSGPARM.d[k] = values[k];
  ms_msgtext(n, 2, c, text);
}
