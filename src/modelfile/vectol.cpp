// Vector tolerances of the loaded model.
// mf_unitcvt sets them after converting a loaded model.
#include "modelfile/vectol.h"

VECTOL vectol;

void mf_vectolstart() {
  vectol = VECTOL{};
}
