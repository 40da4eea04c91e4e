// The lines of the annotation groups whose extent follows their text: the shoulder line of
// a leader note (txt_layout), the two pieces of an in-line note (txt_boxlines), the inside
// test they rely on (txt_ptinpoly); and the placement rules that changing and creating a
// group share.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// Places a leader note's text on its shoulder at point p (two doubles) and makes, rewrites
// or removes the shoulder line. Flag 0 turns the text origin about p by the model rotation,
// flag 1 moves it onto the shoulder direction. shoulder: offset 0 on entry when there is
// none yet; a new one is returned. Status 0; 1 no shoulder line (an existing one is deleted,
// shoulder becomes (0, 0)); else the element store's status. The text is rewritten in any
// case once it could be read.
void txt_layout(const int32_t& flag, const double* p, const ELEM_REF& text, ELEM_REF& shoulder,
                int32_t& status);

// The two pieces of an in-line note from start to end with its text at origin: pend ends
// the first piece, pstart starts the second; show1 and show2 0 show, 1 do not show, 2 the
// origin lies outside the span (both 2, nothing else computed). attrs (the 14-word record)
// gets the direction from start to end as its angle.
void txt_boxlines(const double* start, const double* origin, const double* end, int32_t* attrs,
                  const int32_t& bytes, const TEXT16* text, double* pend, double* pstart,
                  int32_t& show1, int32_t& show2);

// result 1 when (x, y) lies inside or on the closed polygon of n points (the last equal to
// the first), within 1e-6; else 0.
void txt_ptinpoly(const int32_t& n, const double* points, const double& x, const double& y,
                  int32_t& result);

// Shared rules of the group placement.
// Rotations below this (0.01 degree, radians) count as none.
constexpr double TXT_LEASTROT = 0.0001745329;
// 10 x the angle in whole degrees, halves away from zero (a text angle in tenths); an
// angle of more than one turn is first reduced modulo 2 pi (to -180..180 degrees), one that
// is no number gives 0.
int32_t txt_wholetenths(double radians);
// The direction of (dx, dy) in tenths of a degree, truncated toward zero.
int32_t txt_dirtenths(double dx, double dy);
// Turns p about c by the angle (radians), in place.
void txt_turnabout(const double* c, double angle, double* p);
// The text origin of a circle note of centre c and radius r: y = c.y, x = c.x - r/sqrt(2) +
// m for justification 0, c.x + r/sqrt(2) - m for 2, c.x otherwise (single precision),
// turned about c by a when a is not 0.
void txt_circleorigin(const double* c, double r, double m, int32_t just, double a, double* o);
// The text origin of a symbol note at p: p for a one-character text, else p.x - m, turned
// about p by a when a is not 0.
void txt_symorigin(const double* p, int32_t bytes, double m, double a, double* o);
// The five values of the line through p and q. False when they coincide.
bool txt_linevals(const double* p, const double* q, double* v);
// Sets the display state (header word 0 bits 24-26) of an element.
void txt_setdisp(int32_t state, const ELEM_REF& e);
// Pushes a selection context over the element's model and owner (kind list and filter
// kept) and pops it again when it goes out of scope; view() is the view kind then current.
class TxtContext {
 public:
  explicit TxtContext(const ELEM_REF& e);
  ~TxtContext();
  TxtContext(const TxtContext&) = delete;
  TxtContext& operator=(const TxtContext&) = delete;
  int32_t view() const { return kind_; }

 private:
  int32_t depth_ = 0;
  int32_t kind_ = 0;
};
