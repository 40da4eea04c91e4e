// The Bezier points of one span of a spline curve, as the spline approximation kernel
// gathers them for its span-by-span searches.
#pragma once

#include <cstdint>

struct SPLREC;

// The knots and points of span s (1 .. n - k + 1) with both ends of the span clamped:
// points gives count points of dim doubles (weighted for kinds 1 and 2), the first k of
// them the span's Bezier polygon; knots the window of that span (2k - 2 + count - k
// knots, the first k - 1 equal to the span's start and the next k - 1 to its end). The
// caller's arrays need room for 3k - 3 knots and 2k - 1 points. prev becomes s. A record
// that is no sound curve, a span outside it or a curve beyond the work areas (order
// above 23, k * dim above 522) gives count 0 and writes nothing else.
// prev and count carry the window from call to call: when s lies 0 .. k - 2 spans after
// prev and count is one this routine can leave (k .. 2k - 2), the window is shifted and
// only the new points and knots are fetched; otherwise the span is fetched in full.
void spl_getdata(const int32_t* hold, const int32_t& s, int32_t& prev, int32_t& count,
                 double* knots, double* points);
// spl_getdata on a record already resolved (no sound curve when r.rec is nullptr), for a
// walk over many spans of a record that does not change meanwhile.
void spl_getdataof(const SPLREC& r, const int32_t& s, int32_t& prev, int32_t& count,
                   double* knots, double* points);
// Drops the first n knots and the first n points (dim doubles each) of a span window of
// count points and count + k - 2 knots: knots n + 1 .. count + k - 2 and points n + 1 ..
// count move down by n places. count itself is left to the caller; n of 0 or less, or
// not below count, changes nothing.
void spl_dropfront(const int32_t& n, const int32_t& k, const int32_t& dim, const int32_t& count,
                   double* knots, double* points);
