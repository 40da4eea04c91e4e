// Trimming and extending an element to a point, and the pick helpers of the chain modes
// built on it: trim with redraw, the far end of a member, and the display state of the
// element reference list.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "tasks/geometry/edca.h"

// The trim state: what a trim needs to be taken back.
struct EDTRIM_REC {
  double saved[2];   // line t1, t2; arc start, end; polyline first point; conic parameters
  double copies[2];  // line range copies; polyline last point
  double sign;       // direction sign of a line, 1.0 or -1.0
  double trimpt[2];  // where the moved end now lies
  int32_t segs[2];   // conic segments of the saved start and end parameters
};
extern EDTRIM_REC EDTRIM;

// Start values: everything cleared, direction sign 1.0.
void ed_trimstart();

// Moves end 1 or 2 of the element (0: the routine chooses from ref) to where the target
// point projects onto it (modes 1, 11) or to its meeting point with other (modes 2, 12).
// Status 0 done, 1 no meeting point or a degenerate result, 2 kind or mode not handled.
void ed_trimpt(const int32_t& mode, const ELEM_REF& e, const ELEM_REF& other,
               const double* target, int32_t& end, const double* ref, int32_t& status);

// Mode 1: trims the element at the point with the side (0 chosen from refpoint), redraws
// it and highlights it when the trim succeeded.
void ed_trimelem(const int32_t& mode, const ELEM_REF& e, const ELEM_REF& other,
                 const double* point, int32_t& side, const double* refpoint, int32_t& status);

// The end of the record's construction element farther from the point (the end point when
// both are as far).
void ed_farend(const EDPICK& record, const double* point, double* end, int32_t& status);

// Puts every element of the element reference list into display state |state| and
// redraws the list when something changed (state 0: takes it off the display; a negative
// state only sets the states).
void ed_hiliteset(const int32_t& state);
