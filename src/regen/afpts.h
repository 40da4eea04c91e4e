// The loop point store of the area-fill rebuild and the point-level helpers that fill it:
// appending a point with the point tolerance, the points of a polyline and of an arc, the
// direction of travel along an element and stepping along it, and points and angles on an
// ellipse.
//
// The store is a work array of the word-array pool based at the arena's base, seen as
// 64-bit slots: slot s lies 8 (s - 1) bytes above the base, so slot numbers are stable for
// as long as the array does not move. A loop is a header slot (level word, then the used
// slot count 1 + 2 per point) followed by its points, x then y; a header whose count is 0
// ends the store. The tag array, when taken, holds one word per point: the element offset
// the point came from.
#pragma once

#include <cstdint>

#include "base/arena.h"
#include "model/mdtab.h"

struct AFPTS {
  int32_t cap;       // slots
  int32_t index;     // pool index of the work array (0: none taken)
  int32_t ptsbase;   // slot number of the array's first slot
  int32_t tagcap;    // words of the tag array
  int32_t tagindex;  // pool index of the tag array (0: none taken)
};
extern AFPTS afpts;

constexpr int32_t AFPTS_FIRSTCAP = 5000;  // slots at the start of a rebuild

// Start values: nothing taken.
void af_ptsstart();
// Takes the store with its first capacity (and, with tags 1, the tag array); sets
// loopstart to the first slot and elemstart just before the first tag. Status 0, 1 when
// memory is short (nothing is kept). A store already taken is given back first.
void af_ptsopen(const int32_t& tags, int32_t& status);
// Gives the store and the tag array back.
void af_ptsclose();
// Doubles the store (and the tag array with it) until it holds at least need slots; the
// loop start and the tree's loops move with it. False, the store as it was, when memory
// is short.
bool af_ptsgrow(int64_t need);
// Words of the tag array that go with a point-store capacity of cap slots.
int32_t af_tagwords(int32_t cap);
// True when slots s .. s + n - 1 lie in the store.
inline bool af_slotsin(int64_t s, int64_t n) {
  const AFPTS& p = afpts;
  return p.index != 0 && n >= 1 && s >= p.ptsbase &&
         s + n - 1 <= static_cast<int64_t>(p.ptsbase) + p.cap - 1;
}
// Slot s of the store; null when s lies outside it.
inline double* af_slot(int32_t s) {
  if (!af_slotsin(s, 1)) return nullptr;
  return static_cast<double*>(arena_ptr(8u * (static_cast<uint32_t>(s) - 1u)));
}
// The two words of a header slot.
void af_gethdr(int32_t s, int32_t& level, int32_t& count);
void af_puthdr(int32_t s, const int32_t& level, const int32_t& count);
// Word p of the tag array (absolute position, as elemstart); null outside the array.
int32_t* af_tag(int32_t p);

// Squared distance of two points; af_sqdist is its second name.
double af_dist2(const double* p, const double* q);
double af_sqdist(const double* p, const double* q);

// Appends newpt of AFCA to the current loop (loopstart, loopused). The first point of a
// loop is always stored; a later one only when its squared distance from the loop's last
// point is at least tolsq. Mode 1 also records the element's offset as the point's tag.
// The store doubles when full. Status 0, or 99 when it cannot grow (or the loop or the tag
// position lies outside the store): nothing appended, the store as it was.
// af_addpoint is its second name.
void af_addpt(const int32_t& mode, const ELEM_REF& element, int32_t& status);
void af_addpoint(const int32_t& mode, const ELEM_REF& element, int32_t& status);

// Up to maximum points of a polyline element with nvalues values (a leading value, then x,
// y pairs), never more than the element holds. Status 0 open, 1 closed (first and last
// point nearer than the tolerance), 2 cut at the maximum, 3 no point.
// af_polyread is its second name.
void af_readpoly(const ELEM_REF& element, const int32_t& nvalues, const int32_t& maximum,
                 double* points, int32_t& count, int32_t& status);
void af_polyread(const ELEM_REF& element, const int32_t& nvalues, const int32_t& maximum,
                 double* points, int32_t& count, int32_t& status);

// The points of the circle's arc from `from` to `to`, with a chord error of at most tol2:
// mode 1 takes the sense from the third point (ahead of the start on the arc), otherwise
// clockwise when cw is 1. At most maximum points. Status 0, 1 a full circle, 2 cut at the
// maximum (also a maximum below 2 or a circle without a positive radius: no point).
void af_arcpts(const int32_t& mode, const ELEM_REF& circle, const int32_t& maximum,
               const double* from, const double* to, const double* third, const int32_t& cw,
               double* points, int32_t& count, int32_t& status);

// 2 when moving from A to B runs forward along the element, 1 backward. Lines, polylines,
// circles, associative conics and curves of subtypes 2 and 4; status 1 (result 0) for
// other kinds or when a point cannot be placed on the curve.
int32_t af_direction(const ELEM_REF& element, const double* a, const double* b, int32_t& status);

// The point reached from A towards B by the fraction (clamped to 0..1) of the element's
// extent: along a line or polyline the segment A..B; around a circle or associative conic
// by that part of a turn; along a curve by that part of a segment, stopping at the chain's
// ends. Status 1 for other kinds or degenerate geometry. af_conicstep is its second name.
void af_stepalong(const ELEM_REF& element, const double* a, const double* b,
                  const double& fraction, double* point, int32_t& status);
void af_conicstep(const ELEM_REF& element, const double* a, const double* b,
                  const double& fraction, double* point, int32_t& status);

// Angle of point P on the ellipse C + cos(t) U + sin(t) V, in 0 .. 2 pi; 0 for a
// degenerate ellipse. The point at an angle.
void af_ellangle(const double* c, const double* p, const double* u, const double* v,
                 double& theta);
void af_ellpoint(const double* c, const double* u, const double* v, const double& theta,
                 double* p);
