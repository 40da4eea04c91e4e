/*
 * Lowers path texts through the case change shared with lc2uc.
 */
#include "ui/txpath.h"

#include "ui/txnat.h"

void tx_lowerpath(const char* text, int32_t& n, char* output) {
  tx_casechange(text, n, output, false);
}
