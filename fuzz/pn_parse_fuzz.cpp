// Panel files of any bytes parsed into a panel on the PHIGS layer.
// Checked: no crash, the widgets' ids are unique and below 100000, at most 15 error lines,
// no extent that is not finite; the panel and its structures are released every run.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "base/blkall.h"
#include "fuzz_support.h"
#include "tavrin.h"
#include "ui/pmparse.h"
#include "ui/pnpanel.h"
#include "ui/pnrec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    blkall();
    fuzz_openscreen();
    pn_init(".");
    started = true;
  }
  PN_PANEL* p = pn_newpanel();
  int32_t st = 0;
  pn_mkstruct(p->str, st);
  if (st != 0) std::abort();
  p->id = p->str;
  p->next = pnca.panels;
  pnca.panels = p;
  pnca.nerr = 0;
  float sz[2] = {0, 0};
  pn_parsebytes(reinterpret_cast<const char*>(data), size, p->id, sz);
  if (pnca.nerr > 15) std::abort();
  std::set<int32_t> ids;
  for (const PN_WIDGET* w = p->widgets; w != nullptr; w = w->next) {
    if (w->id < 0 || w->id >= 100000 || !ids.insert(w->id).second) std::abort();
    for (float v : w->ext)
      if (!std::isfinite(v)) std::abort();
  }
  if (!std::isfinite(sz[0]) || !std::isfinite(sz[1])) std::abort();
  // The dispatcher over a pick on each widget with item 1 to 3.
  for (const PN_WIDGET* w = p->widgets; w != nullptr;) {
    const int32_t id = w->id;
    w = w->next;
    for (int32_t item = 1; item <= 3; ++item) {
      ev_input.cls = 5;
      ev_input.depth = 2;
      ev_input.path[0][0] = p->id;
      ev_input.path[0][1] = id;
      ev_input.path[1][1] = item;
      int32_t used = 0, report = 0;
      pn_event(used, report);
    }
  }
  pn_delete(p->id, st);
  return 0;
}
