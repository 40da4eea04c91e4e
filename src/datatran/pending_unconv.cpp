/*
 * Holds the shared list and resets its codes to blanks, which static initialisation alone leaves
 * as zero bytes.
 */
#include "datatran/pending_unconv.h"

#include <cstring>

DT_UNCONV dt_unconv{};

void dt_unconvstart() {
  std::memset(dt_unconv.code, ' ', sizeof dt_unconv.code);
  dt_unconv.count = 0;
}
