// The markup task's shapes stored as area fills: the area-fill work area prepared for the
// current view, and a temporary circle, ellipse or closed polyline turned into an area fill
// (type 3025) with the task's fill values, hatched when the fill switch is on.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "regen/afrec.h"

// Entry 1 prepares the area-fill work area for the current window (tolerance, loop tree,
// per-fill state); entry 2 only the per-loop state; other entries do nothing.
void wl_dispatch(const int32_t& k);
// Turns the temporary element into a new area fill of the current model (fill). Status 0; 1
// not a circle (3, 0), an ellipse (12, 1) or a closed polyline (21, 4), or a boundary of
// fewer than three points; 2 too many boundary points or a hatch that could not be built; 3
// crossing edges; -3 and -1 the hatch failures of those names; else the status of the step
// that failed. On every status but 0 no fill is left behind (fill (0, 0)); the temporary
// element is the caller's.
void wl_tofill(const ELEM_REF& element, ELEM_REF& fill, int32_t& status);
// The fill of a circle, an ellipse and a closed polyline with the given subtype, fill words
// and values; status 1 for an element of another kind. Every failure after the fill was made
// deletes it again.
void wl_circfill(const ELEM_REF& element, const int32_t& subtype, const AF_INFO& words,
                 const double* values, ELEM_REF& fill, int32_t& status);
void wl_ellfill(const ELEM_REF& element, const int32_t& subtype, const AF_INFO& words,
                const double* values, ELEM_REF& fill, int32_t& status);
void wl_plfill(const ELEM_REF& element, const int32_t& subtype, const AF_INFO& words,
               const double* values, ELEM_REF& fill, int32_t& status);
// Rebuilds the hatch of an area fill whose words and values are written: while the hatch
// reports too many lines the spacing (values[4]) is widened to 10, 20, ... times its value,
// up to 1000 times, and written again. Status 0; 2 the bound passed, a spacing not above 0,
// or another report; -3 and -1 the hatch's failures. values[4] holds the last spacing tried.
void wl_rehatch(const ELEM_REF& fill, const AF_INFO& words, double* values, int32_t& status);
// The polygon of a circle or arc element within the fill tolerance t: count points (x, y
// pairs) of at most max. Status 0 an arc; 1 a full circle; 2 more than max points needed (the
// points are cut), max below 2, or a tolerance or radius that is not a positive number (no
// points); 3 a sweep below t / r (no points).
void wl_arcpts(const ELEM_REF& element, const int32_t& max, double* points, int32_t& count,
               int32_t& status);
// Removes in place every point that lies within t in both x and y of the point kept before
// it; the first point is kept and the last is not compared with the first.
void wl_dedup(const double& t, int32_t& n, double* points);

// The most boundary points of a circle or an ellipse.
constexpr int32_t WL_ARCMAX = 500;
