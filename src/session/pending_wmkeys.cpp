/*
 * Keeps the function-key, window and locator words in plain globals, which are set directly and
 * which the routines here return unchanged.
 */
#include "session/pending_wmkeys.h"

int32_t fk_prevkeyno = 0, fk_curkeyno = 0, ev_lastwdono = 0;

int32_t fk_prevkey() {
  return fk_prevkeyno;
}
int32_t fk_curkey() {
  return fk_curkeyno;
}
int32_t ev_lastwdo() {
  return ev_lastwdono;
}

int32_t ev_locview = 0;
float ev_locxyz[3] = {0, 0, 0};

void ev_locpoint(int32_t& viewi, float& x, float& y, float& z) {
  viewi = ev_locview;
  x = ev_locxyz[0];
  y = ev_locxyz[1];
  z = ev_locxyz[2];
}
