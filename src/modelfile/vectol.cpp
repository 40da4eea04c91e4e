// Vector and point tolerances of the loaded model.
// mf_unitcvt sets them after converting a loaded model.
#include "modelfile/vectol.h"

VECTOL vectol;

void mf_vectolstart() {
  vectol = VECTOL{};
}

MF_PTTOL mf_pttol{0.0001, 0.99999};

void mf_pttolstart() {
  mf_pttol = MF_PTTOL{0.0001, 0.99999};
}
