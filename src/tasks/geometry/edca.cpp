// The construction area and the kind test of the chain modes.
#include "tasks/geometry/edca.h"

EDCA_REC EDCA{};

void ed_castart() {
  EDCA = EDCA_REC{};
  EDCA.dispopt = 2;
  EDCA.closeopt = 1;
}

int32_t ed_kindok(const int32_t* typesub) {
  const int32_t t = typesub[0], s = typesub[1];
  if (t == 1 || t == 2 || t == 3) return s == 0 ? 1 : 0;
  if (t == 12) return (s == 1 || s == 2 || s == 4) ? 1 : 0;
  return 0;
}
