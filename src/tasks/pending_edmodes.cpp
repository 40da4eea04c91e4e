// pending: see pending_edmodes.h.
#include "tasks/pending_edmodes.h"

#include "session/evreq.h"

std::vector<int32_t> ed_modelog;

namespace {
// The mode is logged before the wait, so its entry already exists while the input request is
// running.
void wait_once(int32_t mode, int32_t& rc) {
  ed_modelog.push_back(mode);
  rc = 0;
  ev_reqinput("000011", rc);
}
}  // namespace

void ed_consmode3(int32_t& rc) {
  wait_once(3, rc);
}
void ed_beammode(int32_t& rc) {
  wait_once(5, rc);
}
