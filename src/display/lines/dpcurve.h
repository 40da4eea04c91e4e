// Curve output: the one entry through which the display routines emit a curve of an element
// (collected in a nested draw, drawn with a hardware line type, or through the software
// patterns, masking and wide lines), polylines and arcs with the current font and width, and
// wide lines and arcs as filled bands.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The display point buffer shared by polyline, polyline-set and polymarker output.
constexpr int32_t DP_PTMAX = 2500;
struct DP_PTBUF {
  int32_t n;
  float x[DP_PTMAX], y[DP_PTMAX];
  int32_t npl;
  int32_t ends[DP_PTMAX];
};
extern DP_PTBUF dp_ptbuf;

// One piece of a band outline: an arc (centre, radius, angles) or a straight line.
struct DP_BANDPC {
  int32_t kind;  // 0 none, 1 arc, 2 line
  float cx, cy, r, a0, a1;
  float x0, y0, x1, y1;
};
// A band of a wide arc: outer arc, end piece, inner arc, start piece; the angles of its arc.
struct DP_BAND {
  DP_BANDPC outer, endpc, inner, startpc;
  float a0, a1;
};

// Outputs or collects one curve of the element: kind 1 polyline (n, x, y), 2 full circle,
// 3 arc (x, y the curve description, n = 3).
void dp_curve(const ELEM_REF& elem, const int32_t& kind, const int32_t& action, const int32_t& n,
              const float* x, const float* y);
// Polyline with the current font and width.
void dp_plfont(const int32_t& n, const float* x, const float* y, const float& width);
// Circle (kind 2) or arc (kind 3) with the current font and width.
void dp_arcfont(const int32_t& kind, const float* xdesc, const float* ydesc, const float& width);
// npl polylines (cumulative 1-based end indexes) of visible width as fill areas, with the end
// styles of the path's start and end.
void dp_widepl(const int32_t& npl, const int32_t* ends, const float* x, const float* y,
               const float& width, const int32_t& style0, const int32_t& style1);
// narcs arcs (three description values each, one arc after another) as wide bands.
void dp_widearc(const int32_t& narcs, const float* xdesc, const float* ydesc, const float& width,
                const int32_t& style0, const int32_t& style1);
// Draws the outlines of nbands bands.
void dp_bandedge(const int32_t& nbands, const DP_BAND* bands);
// Sets ok to 1.
void dp_qgdpok(const int32_t& a, const int32_t& b, int32_t& ok);

// Start values of the curve output's work areas (the point buffer, cirseg's saved values).
void dp_curvestart();
