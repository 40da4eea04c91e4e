// The log of display-routine calls and its watcher.
#include "display/dpdrwlog.h"

#include "display/dspstat.h"
#include "graphics/bd_graphics.h"

std::vector<DP_DRWCALL> dp_drwlog;
void (*dp_drwwatch)(const DP_DRWCALL& call, const ELEM_REF& elref) = nullptr;

void dp_drwnote(const char* name, const ELEM_REF& elref, const int32_t& action) {
  dp_drwlog.push_back(
      DP_DRWCALL{name, elref.off, action, phstat.elcount, phstat.elcntsw, dspstat.sym_nested});
  if (dp_drwwatch != nullptr) dp_drwwatch(dp_drwlog.back(), elref);
}

void dp_drwstart() {
  dp_drwlog.clear();
  dp_drwwatch = nullptr;
}
