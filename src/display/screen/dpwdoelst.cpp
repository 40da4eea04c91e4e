// Finding the windows that show a scope key.
#include "display/screen/dpwdoelst.h"

#include "display/screen/dpgen.h"

// Walks the window queue and each window's model records until one carries the key as its token
// and dp_elcb as its display routine; a record with the same token but another routine is passed
// over.
void dp_wdoelst(const int32_t& key, int32_t& token1, WM_DPFN& token2, int32_t& status) {
  token1 = 0;
  token2 = nullptr;
  if (!wm_ready()) {
    status = 4;
    return;
  }
  for (DLLQEL* e = wmca.wdoq.fwd; e != nullptr; e = e->fwd) {
    auto* w = reinterpret_cast<WDO_REC*>(e);
    for (SLLQEL* q = w->models.head; q != nullptr; q = q->next) {
      auto* m = reinterpret_cast<MDLINFO*>(q);
      if (m->token == key && m->dp == dp_elcb) {
        token1 = key;
        token2 = dp_elcb;
        status = 0;
        return;
      }
    }
  }
  status = 3;
}
