// Pattern part display (element type 2012): one rectangular tile of lines and arcs
// repeated over a grid covering each outer boundary loop of the area fill, placed by the
// fill element's origin, angle and scale, cut at the loops (holes and islands included).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Cells of one group's grid beyond which the group draws no pattern.
constexpr int64_t DP_PATCELLS = 1000000;

// data addresses the owner word of the pattern part (the length word before it), filldata
// that of its fill element, filldbl 1 when the fill element holds doubles. Draws only in
// action 0, then sets drawn to 1.
void dp_drw2012(const ELEM_REF& elref, const int32_t& one, int32_t* data, int32_t* filldata,
                int32_t& drawn, const int32_t& action, const int32_t& isdbl,
                const int32_t& filldbl);

// The helpers of the pattern display, declared for their tests.

// Tile steps u and v and grid corners: p1 the start corner, p2 the far corner, p3 the end
// of the first row.
struct DP_PATGRID {
  double u[2], v[2], p1[2], p2[2], p3[2];
};
// Builds the template (single-precision entries of 8 header words and 5 reals, ended by a
// word 0) of the tile's nent entries (18 words each) rotated by a and scaled by s, and the
// grid of the box (xmin, ymin, xmax, ymax). tmpl has room for 13 nent + 1 words. Returns the
// template's words without its end word.
int32_t dp_pattmpl(int32_t* tmpl, const double& a, const double& s, const double& w,
                   const double& h, DP_PATGRID& grid, const double* box, const int32_t* tile,
                   const int32_t& nent);
// Crossing of segments A and B (x0, y0, x1, y1 each): met 0 when parallel; onA and onB 1
// when the crossing lies on A and on B.
void dp_segx2(const double* a, const double* b, int32_t& met, double& x, double& y, int32_t& onb,
              int32_t& ona);
// Crossings of the arc (centre x, centre y, radius, start, end) with the segment (x0, y0,
// x1, y1) inside the arc's angles: n of them.
void dp_arcxseg(const double* arc, const double* seg, int32_t& n, double& x1, double& y1,
                double& x2, double& y2);
// Whether (x, y) lies in the loop of n points (point k at pts[k * step], pts[k * step + 1]):
// inside 1 inside or on the boundary; vertex the 1-based number of the vertex it equals,
// edge that of the edge it lies on (edge k from vertex k to k + 1, the last one closing).
void dp_ptinbnd(const double* pts, const int32_t& n, const int32_t& step, const double& x,
                const double& y, int32_t& inside, int32_t& vertex, int32_t& edge);
