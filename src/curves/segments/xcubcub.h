// Crossings of two chains of cubic segments, each over a run of its segments and each at its
// own offset. Extent boxes narrow the candidates: the second curve is taken twenty segments
// at a time and its run halved against the box of each segment of the first; each pair of
// segments is subdivided until both pieces are nearly straight, and a Newton iteration on
// the two segment polynomials gives the point.
//
// The searches fill a caller's table of max records: count is the running record count,
// full is set to 1 when the search stopped because the table was full (the records already
// added stay; the caller may continue from the last one), else 0. A point within the
// duplicate distance of a record already in the table is not added.
#pragma once

#include <cstdint>

#include "curves/segments/crvseg.h"
#include "model/mdtab.h"

// One crossing: the point, the parameter on the segment of the first and of the second
// curve (parameters of the whole segment), and the two segment numbers.
struct CXREC {
  double x, y;
  double s, t;
  double seg1, seg2;
};

// Sets count to 0 and adds the crossings of segments first1 .. first1 + n1 - 1 of e1 (at
// offset d1) with segments first2 .. first2 + n2 - 1 of e2 (at offset d2); the start
// parameter applies to the first and the end parameter to the last segment of each run.
// Segment numbers the elements do not hold are not searched, nor is a one-segment run
// whose start parameter is at or after its end parameter.
void crv_xcubcub(const ELEM_REF& e1, const int32_t& first1, const int32_t& n1, const double& start1,
                 const double& end1, const double& d1, const ELEM_REF& e2, const int32_t& first2,
                 const int32_t& n2, const double& start2, const double& end2, const double& d2,
                 const int32_t& max, const double& dup, int32_t& count, CXREC* table,
                 int32_t& full);
// Adds the crossings of two pieces (each covering [lo, hi] of the segment whose power form
// accompanies it); the records' segment numbers are 0. Coinciding pieces add nothing.
void crv_xbezbez(const BEZSEG& pa, const POWSEG& powa, const double& loa, const double& hia,
                 const double& da, const BEZSEG& pb, const POWSEG& powb, const double& lob,
                 const double& hib, const double& db, const int32_t& max, const double& dup,
                 int32_t& count, CXREC* table, int32_t& full);
// Newton iteration for one crossing of the offset curves of a (on [loa, hia]) and b (on
// [lob, hib]) from five start pairs: status 0 found (point, s on a, t on b), 1 not found.
void crv_newton2(const POWSEG& a, const double& loa, const double& hia, const double& da,
                 const POWSEG& b, const double& lob, const double& hib, const double& db,
                 double* pt, double& s, double& t, int32_t& status);
