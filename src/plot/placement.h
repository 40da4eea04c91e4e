// Choosing a new sheet placement (a format at a point, a keyed size, two perpendicular lines
// of the drawing, two corners) and adjusting a placement step by step, with the placement
// arithmetic as pure functions.
#pragma once

#include <cstdint>

// ---- placement arithmetic ----------------------------------------------------------------

// Two opposite corners at a view angle: the load point (lower-right corner in the frame),
// height and width. False when either size is 0.
bool plt_plcorners(const double* a, const double* b, double angle, double* load, double& height,
                   double& width);
// The sheet angle given by the normal (nx, ny) of the first line.
double plt_plangle(double nx, double ny);
// True when the two unit normals are perpendicular (|n1 . n2| below 0.001).
bool plt_plperp(const double* n1, const double* n2);
// Two lines given by their end points (start x, y, end x, y each) meeting at x: status 0
// with the load point, height and width from their far ends; 1 when x is not an end of each
// line (within 0.001 in x and y).
int32_t plt_pllines(const double* ends1, const double* ends2, const double* x, double angle,
                    double* load, double& height, double& width);
// A move by two points: the load point moves by first minus second.
void plt_plmove2(double* load, const double* first, const double* second);
// The scale that fits a placement of height by width onto paper p by q: min(p / height,
// q / width).
double plt_plfit(double p, double q, double height, double width);
// True when a keyed scale is accepted (0.001 to 1000, both included).
bool plt_plscaleok(double s);

// ---- the dialogs -------------------------------------------------------------------------

// A new placement: status 0 with the six values (scale 1.0), name and kind and the placement
// window open; 1 a menu choice outside menu 9025 ended it, 2 a function key or any other
// input. On 1 and 2 no placement window is left open.
void plt_newplace(double* values, char name[20], int32_t& kind, int32_t& status);
// Adjusting a placement in mode 1 (a plot record), 2 (a new placement) or 3 (the request
// editor). Result 0 left, 1 a function key, 3 start over (mode 1), 4 choose another
// (mode 3); status 0 when the outputs hold a confirmed placement, else 1 (outputs zero,
// name blank, kind 0). The inputs and outputs may be the same buffers.
void plt_adjplace(const int32_t& mode, const double* invalues, const char inname[20],
                  const int32_t& inkind, double* outvalues, char outname[20], int32_t& outkind,
                  int32_t& result, int32_t& status);
