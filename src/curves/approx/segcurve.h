// SEGCURVE: the data block of a segment-chain curve (type 11003), a flat list of doubles.
// Positions 1-4 mark the curve's range: the segment (1-based, as a double) and the
// fraction of its interval at which the range begins, then the same for its end. Segment
// s (1-based) takes 13 doubles from position 5 + 13(s - 1): its start point, its start
// tangent scaled by the length h of its parameter interval, the weight data W(0), W'(0),
// W(1), W'(1) of its weight function over the unit interval, and its end tangent scaled
// by h. The end point of the last segment follows; a chain of S segments takes 13S + 7
// doubles. A segment ends at the start point of the next one; a polynomial segment
// carries the weight data (1, 0, 1, 0).
//
// The accessors take 0-based indexes into the block (seg_* positions below are 0-based).
#pragma once

#include <cstdint>

enum : int32_t {
  SEG_FIRSTSEG = 0,   // segment of the range's start
  SEG_FIRSTFRAC = 1,  // fraction of it at the start
  SEG_LASTSEG = 2,    // segment of the range's end
  SEG_LASTFRAC = 3,   // fraction of it at the end
  SEG_HEAD = 4,       // doubles before the first segment
  SEG_STRIDE = 13,    // doubles of one segment
  SEG_POINT = 0,      // start point (3)
  SEG_TANSTART = 3,   // scaled start tangent (3)
  SEG_WEIGHT = 6,     // weight data (4)
  SEG_TANEND = 10,    // scaled end tangent (3)
};

// Doubles of a chain of s segments (0 for a count below 1).
constexpr int64_t seg_len(int64_t s) {
  return s < 1 ? 0 : SEG_STRIDE * s + 7;
}
// Segments of a block of n doubles; -1 when n is no chain's length.
constexpr int64_t seg_count(int64_t n) {
  return n >= SEG_STRIDE + 7 && (n - 7) % SEG_STRIDE == 0 ? (n - 7) / SEG_STRIDE : -1;
}
// First double of segment s (1-based).
constexpr int64_t seg_at(int64_t s) {
  return SEG_HEAD + SEG_STRIDE * (s - 1);
}
inline double* seg_point(double* c, int64_t s) {
  return c + seg_at(s) + SEG_POINT;
}
inline double* seg_tanstart(double* c, int64_t s) {
  return c + seg_at(s) + SEG_TANSTART;
}
inline double* seg_weight(double* c, int64_t s) {
  return c + seg_at(s) + SEG_WEIGHT;
}
inline double* seg_tanend(double* c, int64_t s) {
  return c + seg_at(s) + SEG_TANEND;
}
// The end point of the last of s segments (the start point of segment s + 1).
inline double* seg_endpoint(double* c, int64_t s) {
  return c + seg_at(s + 1);
}
inline const double* seg_point(const double* c, int64_t s) {
  return c + seg_at(s) + SEG_POINT;
}
inline const double* seg_tanstart(const double* c, int64_t s) {
  return c + seg_at(s) + SEG_TANSTART;
}
inline const double* seg_weight(const double* c, int64_t s) {
  return c + seg_at(s) + SEG_WEIGHT;
}
inline const double* seg_tanend(const double* c, int64_t s) {
  return c + seg_at(s) + SEG_TANEND;
}
inline const double* seg_endpoint(const double* c, int64_t s) {
  return c + seg_at(s + 1);
}
