// pending: stands in for the display subsystem's geometry query.
#include "display/pending_ldgeo.h"

#include "graphics/giscreen.h"

void dp_qgeowd2(float& first, float& second) {
  first = scr_word(14);
  second = scr_word(15);
}
