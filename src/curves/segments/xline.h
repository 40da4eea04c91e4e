// Crossings of a straight line with a chain of cubic segments, or with the curve at a
// constant offset from it, in order along the curve. The line is given in normal form
// (nx, ny, c): the signed distance of p is nx px + ny py - c.
//
// The searches fill a caller's table of max records: count is the running record count,
// full is set to 1 when a search stopped because the table was full (the records already
// added stay; the caller may continue from the last one), else 0.
#pragma once

#include <cstdint>

#include "curves/segments/crvseg.h"
#include "model/mdtab.h"

// One crossing: the point, the tangent there (derivative with respect to the segment
// parameter, of the offset curve when there is an offset), the segment number and the
// parameter on the whole segment.
struct LXREC {
  double x, y;
  double tx, ty;
  double seg;
  double u;
};

// Sets count to 0 and adds the crossings of segments first..last of the curve element e,
// the start parameter applying to the first and the end parameter to the last segment.
// d exactly 0 searches the curve itself, any other value its offset curve. Segment
// numbers outside the element's segments are not searched; nor is a single segment whose
// start parameter is at or after its end parameter.
void crv_xlinecub(const double* line, const ELEM_REF& e, const int32_t& first, const double& start,
                  const int32_t& last, const double& end, const double& d, const int32_t& max,
                  int32_t& count, LXREC* table, int32_t& full);
// Adds the crossings of a piece (covering [lo, hi] of the segment whose power form is pow)
// with the curve itself; the records' segment numbers are 0.
void crv_xlinebez(const double* line, const BEZSEG& piece, const POWSEG& pow, const double& lo,
                  const double& hi, const int32_t& max, int32_t& count, LXREC* table,
                  int32_t& full);
// The same with the offset curve at d.
void crv_xlinebezoff(const double* line, const BEZSEG& piece, const POWSEG& pow, const double& d,
                     const double& lo, const double& hi, const int32_t& max, int32_t& count,
                     LXREC* table, int32_t& full);
// The parameter in [lo, hi] where the offset point is on the line (Brent's method); a
// bracket end when there is no sign change.
double crv_zeroline(const double& lo, const double& hi, const double& d, const POWSEG& pow,
                    const double* line, const double& tol);
// The parameter in [lo, hi] where the tangent of the offset curve is parallel to the line:
// status 0 found, 1 no sign change of tangent . normal in the bracket.
void crv_zerotan(const double& lo, const double& hi, const double& d, const POWSEG& pow,
                 const double* line, const double& tol, double& u, int32_t& status);
