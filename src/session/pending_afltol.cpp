// pending: see pending_afltol.h.
#include "session/pending_afltol.h"

namespace {
double g_tolset = 0.0;
}  // namespace

void pf_getdspopt(double& tolerance) {
  tolerance = g_tolset;
}

void pf_setdspopt(const double& tolerance) {
  g_tolset = tolerance;
}
