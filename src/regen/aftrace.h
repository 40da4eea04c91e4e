// Tracing the outline of the boundary members of an area fill into the current loop: the
// junction of the member before with the current one and the outline up to it, polylines
// and sketch lines as current members, the points of a conic piece between two points, and
// the shrunk box of a text that forms a loop by itself. With the small member questions the
// chain tracing shares (travel ends, a point element's point, appending a point).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Most points one piece of an arc or conic gives to the loop.
constexpr int32_t AF_PIECEMAX = 500;

// Appends the outline of the member before (prevref, prevtype, prevdir of AFCA) up to its
// junction with the current member, and for a current point element the point itself.
// Status 0; a junction that cannot be computed sets tracefail and gives the failing
// routine's status (never 0); 99 when the loop store cannot grow.
void af_corner(int32_t& status);
// The current member is a polyline (21/0): af_corner, then its vertices in the order of
// travel; corner becomes its exit vertex. During the closing of a chain the point just
// appended replaces the loop's first point.
void af_tracepline(int32_t& status);
// The current member is a sketch line (21/2): af_corner, or during the closing of a chain
// the vertices from the junction back to where the first sketch line was left.
void af_tracesketch(int32_t& status);
// Up to nmax points (x, y pairs, room for nmax + 1) along the conic from `from` to `to`,
// through a work copy that is deleted on every path. Mode 1: the long way round when the
// parameter of ref lies outside the two; otherwise dir 1 the long way when from's
// parameter is below to's, else when above. Status 0 made, 1 the points end where they
// start, 2 cut at nmax, 3 nothing made, -1 or -3 memory short for the work copy.
void af_conicpts(const int32_t& mode, const ELEM_REF& conic, const int32_t& nmax,
                 const double* from, const double* to, const double* ref, const int32_t& dir,
                 double* points, int32_t& n, int32_t& status);
// Shrinks the four corners (eight doubles) of a text's box by margins of the text's size;
// the box is left as it is when the attributes cannot be read or an edge has no length.
void af_textbox(const ELEM_REF& text, double* box);

// ---- shared by the chain tracing ------------------------------------------------------------

// Travel-start and travel-end of a member in direction dir (2 stored order, else against).
// False when its end points cannot be read.
bool af_travel(const ELEM_REF& e, int32_t dir, double* start, double* end);
// The point of a point element (its first two values).
void af_elpoint(const ELEM_REF& e, double* p);
// newpt = p, appended (af_addpoint mode 2). Status that of the append (99: no room).
void af_putpt(const double* p, int32_t& status);
// Writes a point into the work point element.
void af_setptelem(const double* p);
// Number of points of the current loop.
int32_t af_looppoints();
// Point k (1-based) of the current loop (x, then y in the next slot).
const double* af_looppt(int32_t k);
