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
