// Display routines of the element types and the raster redraw, as the dispatcher and the
// element structures call them.
// pending: the per-type display routines are not built: each draws nothing, leaves drawn 0
// and records its call in dp_drwlog. Raster elements of subtypes 0, 3 and 4 are drawn by
// dp_drw2050 (dpras2050.h), grids by dp_drw2004 (dpgrid.h), placement records by
// dp_drw2000 (dpplace.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/dpconic.h"
#include "display/dpfill.h"
#include "display/dpframe.h"
#include "display/dpgrid.h"
#include "display/dpplace.h"
#include "display/dpras2050.h"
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
extern std::vector<DP_DRWCALL> dp_drwlog;
// A hook the tests set to act for a display routine (called with the call's record).
extern void (*dp_drwhook)(const DP_DRWCALL& call, const ELEM_REF& elref, int32_t& drawn);

void dp_drwsym(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
               const int32_t& isdbl);
void dp_drw2011(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& isdbl);
void srdlta(int32_t* data, int32_t& drawn, const int32_t& action, const int32_t& isdbl);
void dp_drw2002(const ELEM_REF& elref, int32_t* data, const int32_t& subtype, int32_t& drawn,
                const int32_t& action, const int32_t& isdbl);
void dp_drw2012(const ELEM_REF& elref, const int32_t& one, int32_t* data, int32_t* data2,
                int32_t& drawn, const int32_t& action, const int32_t& isdbl, const int32_t& isdbl2);

// Records a call of a display routine that is built (the hook is not called for it).
void dp_drwnote(const char* name, const ELEM_REF& elref, const int32_t& action);

// Start values: an empty log and no hook.
void dp_drwstart();
