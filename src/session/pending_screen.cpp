#include "session/pending_screen.h"

#include <cstring>

int32_t ev_popwords[3];
int32_t fk_drawboxcalls = 0;
PF_COLRMODEL pf_colrmodel;

void ev_screenstart() {
  std::memset(ev_popwords, 0, sizeof ev_popwords);
  ev_popwords[1] = 10;  // the pop-up table's count word: no pop-up shown
  fk_drawboxcalls = 0;
  std::memset(pf_colrmodel.name, ' ', sizeof pf_colrmodel.name);
  pf_colrmodel.ask = 0;
}
