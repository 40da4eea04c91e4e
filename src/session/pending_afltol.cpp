// pending: see pending_afltol.h.
#include "session/pending_afltol.h"

#include "regen/afca.h"

// An unset tolerance is not replaced here; 0 or below reaches the caller.
void pf_getdspopt(double& tolerance) {
  tolerance = afca.tolset;
}

void pf_setdspopt(const double& tolerance) {
  afca.tolset = tolerance;
}
