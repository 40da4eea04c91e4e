#include "ui/bd_ui.h"

#include "nutc/nutmb.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"

void bd_langwords() {
  langwords = LANGWORDS{1, 0, 1, 1, 1, CS_UCS2, 1, 0, 0};
  langstate = LANGSTATE{};
  cs_txtcodes();
  cv_cachestart();
  nut_setcodepage(1252);
}
