// Shapes 1 to 4 of the markup task's draw panel (box, circle, ellipse, polygon), stored as
// area fills, and the box and polygon inputs that the selection tools use as well.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The tools, with the six loop words; each returns with state 2 and the input that ended it.
void wl_box(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state);
void wl_circle(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
               int32_t& state);
void wl_ellipse(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
                int32_t& state);
void wl_polygon(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
                int32_t& state);

// A box from the position of the last input (c1) to a further position: the four corners in
// order around it along the window's view axes. Result 0 (state 0) a box; 1 (state 2) a menu
// choice or function key ended the input, its words in cls and o1 to o4. Mode 2 takes the
// second corner in any viewport, other modes only in the first corner's.
void wl_boxinput(const int32_t& mode, const int32_t& prompt, double* c1, double* c2, double* c3,
                 double* c4, int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
                 int32_t& result, int32_t& state);
// The corners p2 and p4 of the box with opposite corners p1 and p3, along the axes of the
// window's 2-D view (the world axes when the window has none).
void wl_boxcorners(const int32_t& window, const double* p1, const double* p3, double* p2,
                   double* p4);
// A polygon from the position of the last input: a temporary polyline closed onto its first
// point by a pick of the start marker, result 0 (state 0). Result 1 without a polygon: state
// 2 for a menu choice or function key, 999 for the second button before the second point.
// Mode 1 takes positions only in the first point's viewport.
void wl_polyinput(const int32_t& mode, ELEM_REF& polyline, int32_t& cls, int32_t& o1,
                  int32_t& o2, int32_t& o3, int32_t& o4, int32_t& result, int32_t& state);

// The area fills: status 0 made (and drawn, in fill); 1 a degenerate shape; else the status
// of the step that failed. The temporary element is always deleted again.
void wl_mkbox(const double* c1, const double* c2, const double* c3, const double* c4,
              ELEM_REF& fill, int32_t& status);
void wl_mkcircle(const double* centre, const double* point, ELEM_REF& fill, int32_t& status);
void wl_mkellipse(const double* c1, const double* c2, const double* c3, const double* c4,
                  ELEM_REF& fill, int32_t& status);
void wl_mkpolygon(const ELEM_REF& polyline, ELEM_REF& fill, int32_t& status);
// Status 0 and subtype 4 when the open polyline (21, 0) ends on its first point; 2 when it
// does not; 1 for another element kind.
void wl_closepl(const ELEM_REF& polyline, int32_t& status);
