// Trimmed surfaces as operands of the surface solving kernel: recognising a trimmed surface
// (type 12005) and its trim record (type 17010), reading the record's loops into the lists
// of trim curves, and the even-odd test whether a parameter point lies inside the trimmed
// region.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

constexpr int32_t SPL_TRIMTYPE = 12005;     // a trimmed surface
constexpr int32_t SPL_TRIMRECTYPE = 17010;  // its trim record
constexpr int32_t SPL_TRIMPCRV = 15100;     // a trim curve in the parameter plane
constexpr int32_t SPL_TRIMSCRV = 11000;     // the same curve in space
constexpr int32_t SPL_TRIMMEMBERS = 53;     // members of a trim record at most
constexpr int32_t SPL_TRIMLOOPS = SPL_TRIMMEMBERS - 2;
constexpr int32_t SPL_TRIMCURVES = 500;  // trim curves the kernel's lists hold

// The trim record element: members 1 the base surface, 2 not used, 3 on one trim loop each;
// data values 1 to 4 the trim box (u min, v min, u max, v max).
using TRIMREC = ELEM_REF;

// The kernel's lists of the trim curves of its current operand (entries 0-based here; the
// curves of loop i follow those of loop i - 1). Offsets are elements of the trim record's
// model.
struct TRIMLISTS {
  int32_t hdl;  // model of the trim record
  int32_t ncurves;
  int32_t pcurves[SPL_TRIMCURVES];  // type-15100 elements
  int32_t scurves[SPL_TRIMCURVES];  // type-11000 elements
  int16_t signs[SPL_TRIMCURVES];    // +1 or -1
  int32_t nloops;
  int16_t perloop[SPL_TRIMLOOPS];
  double box[4];     // trim box: u min, v min, u max, v max
  double domain[4];  // first u knot, first v knot, last u knot, last v knot
};

// Status 0 with the trim record and the base surface when the operand is a trimmed surface;
// 1 when it is not (nothing written); 4 when it has no live trim record or the record names
// no live base surface (nothing written).
void spl_trimrec(const int32_t& ignored, const ELEM_REF& operand, TRIMREC& trimrec, ELEM_REF& first,
                 int32_t& status);

// Reads the trim record's loops: mode 2 (the kernel's) all lists; mode 1 the parameter-plane
// curves only (the space curves are checked but not returned, no signs written). curveroom
// and looproom: the entries the caller's lists hold. Status 0; 1 a record with fewer than 2
// or more than 53 members (nothing written); 2 a loop element that cannot be read, 4 a loop
// that does not fit the rooms (the lists hold the loops before it); 3 a trim curve pair of
// wrong element types, or one that names no live element (all lists written).
void spl_trimloops(const int32_t& mode, const TRIMREC& trimrec, int32_t& ncurves, int32_t* pcurves,
                   int32_t* scurves, int16_t* signs, int32_t& nloops, int16_t* perloop, double* box,
                   double* domain, const int32_t& curveroom, const int32_t& looproom,
                   int32_t& status);
// The same into the kernel's lists.
void spl_trimlists(const int32_t& mode, const TRIMREC& trimrec, TRIMLISTS& lists, int32_t& status);

// 1 when (u, v) lies inside the trimmed region of the curves (elements of model hdl), else
// 0. box: the trim box, domain: the base surface's knot domain (both u min, v min, u max, v
// max). Status 0; 1 when the crossings could not be counted (result 0); a point on the trim
// box takes the boundary test's result and failure.
int32_t spl_trimin(const double& u, const double& v, const int32_t& hdl, const int32_t* pcurves,
                   const double* box, const double* domain, const int32_t& ncurves,
                   int32_t& status);
