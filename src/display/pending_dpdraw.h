// Display routines of the element types and the raster redraw, as the dispatcher and the
// element structures call them.
// pending: the per-type display routines and the raster drawing are not built: each draws
// nothing, leaves drawn 0 and records its call in dp_drwlog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

void dp_drwpnt(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
               const int32_t& isdbl);
void dp_drwline(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& isdbl);
void dp_drwcirc(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& isdbl);
void dp_drwt21(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
               const int32_t& isdbl);
void dp_drwcon1(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& isdbl);
void dp_drwcon3(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& isdbl);
void dp_drwsym(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
               const int32_t& isdbl);
void dp_drwmemb(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& isdbl);
void dp_drwfill(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& isdbl);
void dp_drw2011(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& isdbl);
void dp_drwcon2(const ELEM_REF& elref, int32_t* data2, int32_t* data, int32_t& drawn,
                const int32_t& action, const int32_t& isdbl);
void dp_drw2000(int32_t* data, int32_t& drawn, const int32_t& action, const int32_t& isdbl);
void dp_drw2004(int32_t* data, int32_t& drawn, const int32_t& action, const int32_t& isdbl);
void srdlta(int32_t* data, int32_t& drawn, const int32_t& action, const int32_t& isdbl);
void dp_drw2002(const ELEM_REF& elref, int32_t* data, const int32_t& subtype, int32_t& drawn,
                const int32_t& action, const int32_t& isdbl);
void dp_drw2012(const ELEM_REF& elref, const int32_t& one, int32_t* data, int32_t* data2,
                int32_t& drawn, const int32_t& action, const int32_t& isdbl, const int32_t& isdbl2);
void dp_drw2050(const ELEM_REF& elref, int32_t* data, const int32_t& subtype, int32_t& drawn,
                const int32_t& action);
void dp_drw2050b(const ELEM_REF& elref, int32_t& drawn, const int32_t& action);

// Makes an image current with its display scale, and draws it into the current window.
void dp_gtxtdrw(const int32_t& image, const int32_t& scale);
void dp_rasdraw();

// Start values: an empty log and no hook.
void dp_drwstart();
