// The log of the display routines' calls: while recording is on, each per-type display routine
// records its call, so that the dispatcher's routing and the state at each call can be checked.
// Recording is off from the start values on; the log never holds more than DP_DRWLOGMAX calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "display/elements/dpconic.h"
#include "display/elements/dpgrid.h"
#include "display/elements/dpplace.h"
#include "display/fills/dpfill.h"
#include "display/raster/dpframe.h"
#include "display/raster/dpras2050.h"
#include "model/mdtab.h"

// Deepest nesting of dp_elshow; deeper members are not drawn.
constexpr int32_t DP_SHOWMAX = 65;

// One recorded call: routine name, element offset, action.
struct DP_DRWCALL {
  std::string name;
  int32_t off;
  int32_t action;
  int32_t count, counting;  // counted-call counter and switch at the call
  int32_t sym_nested;
};
// Most calls the log keeps; later calls while recording are not kept.
constexpr std::size_t DP_DRWLOGMAX = 4096;
extern std::vector<DP_DRWCALL> dp_drwlog;
// A watcher the tests set to observe every recorded call as it is made.
extern void (*dp_drwwatch)(const DP_DRWCALL& call, const ELEM_REF& elref);

// Records a call of a display routine (while recording) and shows it to the watcher (if set).
void dp_drwnote(const char* name, const ELEM_REF& elref, const int32_t& action);

// Turns recording on or off; either way the log starts empty.
void dp_drwrecord(bool on);

// Start values: recording off, an empty log and no watcher.
void dp_drwstart();
