// The point where two elements meet, the elements taken unbounded: a line is its carrier, an
// arc its whole circle, a conic its whole segment chain, a polyline its current edge's
// carrier, a box its centre; a point set (polygon subtype 2) takes part through all its
// edges, each bounded by its vertices. Reference points choose among several meeting points.
// Nothing is drawn or asked; polygons of subtype 2 get the edge of the answer stored as
// their current edge.
#pragma once

#include <cstdint>
#include <functional>

#include "curves/segments/xcubcub.h"
#include "model/mdtab.h"

// The point where A and B meet, chosen by refA and refB. Status 0 found; 1 no point
// (parallel lines, disjoint circles, no meeting, the same element twice, an unsupported
// pair; point unwritten unless the case wrote it); 2 an element of a kind outside the table.
void ed_consgeom(const ELEM_REF& a, const ELEM_REF& b, const double* refa, const double* refb,
                 double* point, int32_t& status);

// Two circles (centre x, y, radius): the meeting point on the reference point's side of the
// line of centres (the left one when the reference lies on it); tangent circles give the
// single point. Status 0 found, 1 none.
void ed_xcircir(const double* ca, const double* cb, const double* ref, double* point,
                int32_t& status);
// Two conics' whole chains: the meeting point nearest ref (the first of equal ones). Status 0
// found, 1 none.
void ed_xcrvcrv(const ELEM_REF& a, const ELEM_REF& b, const double* ref, double* point,
                int32_t& status);
// A line (mode 1 unbounded, mode 2 its own piece), circle, conic or polygon A with every edge
// of polygon B (type 21): the meeting point nearest ref that lies on the edge (and, for
// ed_xpolypoly, on A's edge). Status 0 found (B's edge nearest the point, and for
// ed_xpolypoly A's too, becomes the current edge), 1 none; another mode does nothing and
// leaves the status as it was.
void ed_xlinpoly(const int32_t& mode, const ELEM_REF& a, const ELEM_REF& b, const double* ref,
                 double* point, int32_t& status);
void ed_xcirpoly(const int32_t& mode, const ELEM_REF& a, const ELEM_REF& b, const double* ref,
                 double* point, int32_t& status);
void ed_xcrvpoly(const int32_t& mode, const ELEM_REF& a, const ELEM_REF& b, const double* ref,
                 double* point, int32_t& status);
void ed_xpolypoly(const int32_t& mode, const ELEM_REF& a, const ELEM_REF& b, const double* ref,
                  double* point, int32_t& status);
// A four-corner box (type 21, subtype 1): its centre, the midpoint of its second and fourth
// vertices, half the length of its first edge and half that of its second. Status 0; 1 for
// another element or a box with fewer than four vertices.
void ed_boxcentre(const ELEM_REF& box, double* centre, double& halfw, double& halfh,
                  int32_t& status);

// ---- shared with the bounded twin (edconsbound.cpp) -------------------------------------

// One element of a meeting-point routine: its kind, class (0 point, 1 line, 3 circle, 7
// conic, 15 polyline or box, 31 point set; the sum of two names the pair), reference point
// and values (two for the point kinds, five for lines and circles).
struct EDXEL {
  ELEM_REF e{0, 0};
  int32_t type = 0, sub = 0, count = 0, cls = -1;
  double ref[2] = {0.0, 0.0};
  double v[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
};

// Steps 1 to 3 of both routines: the same element twice gives status 1; a kind outside the
// table (bounded: type 2005 is not a point) status 2; values too few or not finite status
// 1. Else status 0 with a and b read, exchanged so that a has the lower class.
void ed_xprep(const bool bounded, const ELEM_REF& a, const ELEM_REF& b, const double* refa,
              const double* refb, EDXEL& ea, EDXEL& eb, int32_t& status);
// The cases that both routines answer alike (sums 0, 15, 16, 18, 22, 30, 31, 32, 34, 38, 46
// and 62); centretol is the distance under which a box centre counts as the centre of a
// subtype-1 conic. Status as ed_consgeom; 2 for a sum it does not answer.
void ed_xshared(const int32_t sum, const EDXEL& a, const EDXEL& b, const double centretol,
                double* point, int32_t& status);
// The centre of a subtype-1 conic (rg_geomfix), and the lengths of its semi-axes. False when
// it cannot be had.
bool ed_xcentre(const ELEM_REF& conic, double* centre, double& ulen, double& vlen);

// A run of a segment chain: first segment and start parameter, last segment and end
// parameter.
struct EDRUN {
  int32_t first;
  double start;
  int32_t last;
  double end;
};
// Visits every crossing of run ra of chain a (at offset da) with run rb of chain b (at offset
// db), found by the cubic search at most ten at a time: a search that fills its ten is split
// into halves of the longer run (of a segment's parameter interval for single segments)
// until each part ends with room to spare, to a bounded depth and number of searches. The
// records' first segment and parameter are a's.
void ed_xchains(const ELEM_REF& a, const EDRUN& ra, const double da, const ELEM_REF& b,
                const EDRUN& rb, const double db, const std::function<void(const CXREC&)>& visit);
