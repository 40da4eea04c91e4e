// The log of display-routine calls and its watcher.
#include "display/dpdrwlog.h"

#include "display/dspstat.h"
#include "graphics/bd_graphics.h"

std::vector<DP_DRWCALL> dp_drwlog;
void (*dp_drwwatch)(const DP_DRWCALL& call, const ELEM_REF& elref) = nullptr;

namespace {
bool recording = false;
}  // namespace

void dp_drwnote(const char* name, const ELEM_REF& elref, const int32_t& action) {
  // With neither recording nor a watcher the call ends before a record is built.
  if (!recording && dp_drwwatch == nullptr) return;
  DP_DRWCALL call{name, elref.off, action, phstat.elcount, phstat.elcntsw, dspstat.sym_nested};
  // Past DP_DRWLOGMAX the earliest calls stay in the log, while the watcher still sees every later
  // one.
  if (recording && dp_drwlog.size() < DP_DRWLOGMAX) dp_drwlog.push_back(call);
  if (dp_drwwatch != nullptr) dp_drwwatch(call, elref);
}

void dp_drwrecord(bool on) {
  recording = on;
  dp_drwlog.clear();
  // clear() keeps the vector's capacity, so the memory is asked back separately.
  if (!on) dp_drwlog.shrink_to_fit();
}

void dp_drwstart() {
  dp_drwrecord(false);
  dp_drwwatch = nullptr;
}
