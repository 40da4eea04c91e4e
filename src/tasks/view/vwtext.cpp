/*
 * Holds the shared text-view words and their reset.
 */
#include "tasks/view/vwtext.h"

VW_TXTWORDS vw_txtwords{};

// Assigning a whole fresh struct also zeroes fields added later.
void vw_txtstart() {
  vw_txtwords = VW_TXTWORDS{};
}
