/*
 * Forwards hook table creation and event raising to the hook module, dropping the returned status
 * codes.
 */
#include "model/mdevent.h"

#include "model/hooks.h"

void md_eventinit(int32_t n) {
  int32_t st = 0;
  md_hookinit(n, st);
}

void md_event(int32_t ev, int32_t c1, int32_t* a1, int32_t c2, int32_t* a2, int32_t c3,
              int32_t* a3) {
  int32_t st = 0;
  md_hookrun(ev, c1, a1, c2, a2, c3, a3, st);
}
