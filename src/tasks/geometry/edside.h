// Which side of a point along an element a second point lies on, and the part of an
// element visible in a window's 2-D view box.
#pragma once

#include <cstdint>

#include "model/elhdr.h"
#include "model/mdtab.h"

// flag 1 when the construction point of P2 lies before that of P1 along the element.
// Status 0, or 1 when no decision could be made.
void endsav(const ELEM_REF& e, const double* p1, const double* p2, int32_t& flag,
            int32_t& status);
// The same with mode 1 (whole curve) or 2 (within the element's range, ends first).
void endsav(const int32_t& mode, const ELEM_REF& e, const double* p1, const double* p2,
            int32_t& flag, int32_t& status);

// flag 1 when R lies before Q along the element with ends E1, E2.
void endqud(const int32_t& mode, const ELEM_REF& e, const ELEM_INFO& header, const double* q,
            const double* e1, const double* e2, const double* r, int32_t& flag,
            int32_t& status);
void endqud(const ELEM_REF& e, const ELEM_INFO& header, const double* q, const double* e1,
            const double* e2, const double* r, int32_t& flag, int32_t& status);

// The two ends of the whole conic, whatever its range.
void ed_conicends(const ELEM_REF& e, double* s, double* end);

// The first and last visible point of the element in the window's 2-D view box; found 1
// when some part is visible. ends (four reals) are cleared first.
void ed_viewclip(const int32_t& window, const ELEM_REF& e, int32_t& found, double* ends);

// Clips the piece P1 P2 in place to box (x min, x max, y min, y max): status 0 inside,
// 1 clipped, 2 outside.
void ed_clipseg(const double* box, double* p1, double* p2, int32_t& status);

// The window of the last input event, or the current window when the event names none.
int32_t ed_eventwindow();
