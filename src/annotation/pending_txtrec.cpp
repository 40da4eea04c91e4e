// pending: see pending_txtrec.h.
#include "annotation/pending_txtrec.h"

// Holds the option, which dim_setopt changes only to 1 or 2.
int32_t dim_nameopt = 2;

void dim_setopt(const int32_t& mode) {
  if (mode == 1 || mode == 2) dim_nameopt = mode;
}
