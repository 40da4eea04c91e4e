// pending: see pending_edmodes.h.
#include "tasks/pending_edmodes.h"

#include "session/evreq.h"

namespace {
void wait_once(int32_t& rc) {
  rc = 0;
  ev_reqinput("000011", rc);
}
}  // namespace

void ed_inqmode(int32_t& rc) {
  wait_once(rc);
}
void ed_consmode(int32_t& rc) {
  wait_once(rc);
}
void ed_consmode3(int32_t& rc) {
  wait_once(rc);
}
void ed_beammode(int32_t& rc) {
  wait_once(rc);
}
