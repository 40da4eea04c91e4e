// Fitting a dimension to its value text: the dimension line reaches a text beside or
// beyond it, is cut open around a text that sits in it, and for type 3022 changes its
// terminator codes when the text fills the room between them.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Mode 0 fit without redrawing; 1 fit and redraw each piece that changes; 2 and 3 as 0
// and 1 with the terminator check forced. Status 0 done (also when nothing changed, or a
// part the step needs is missing); 9 the shoulder fitting found no usable leader; 103 the
// element is not a dimension; a piece creation's or insertion's status. The current model
// is the same on return as on entry.
void dim_update(const int32_t& mode, const ELEM_REF& d, int32_t& status);

// The work of one fit, shared by its branches.
struct DIM_FIT {
  ELEM_REF dim{0, 0};
  int32_t view = 0;  // header word 3 of the dimension
  int32_t type = 0, kind = 0;
  ELEM_REF parts[8] = {};
  double box[5][2] = {};  // B1..B5, B5 = B1
  bool display = false;   // erase before and draw after each piece change
  bool forced = false;    // terminator check forced (modes 2 and 3)
  double upi = 1.0;
};

// The piece operations of the branches (role: 0-based part index 1 or 2 for put).
void dim_fiterase(const DIM_FIT& f, const ELEM_REF& x);
void dim_fitdraw(const DIM_FIT& f, const ELEM_REF& x);
void dim_fitrewrite(const DIM_FIT& f, const ELEM_REF& x, const double* v);
void dim_fitdrop(DIM_FIT& f, const int32_t& role);
// Creates a piece of part 1's type with subtype sub and the two terminator codes, appends
// it to the dimension, moves it into the dimension's view and (when draw) draws it.
void dim_fitcreate(DIM_FIT& f, const int32_t& sub, const double* v, const int32_t& code1,
                   const int32_t& code2, const bool& draw, ELEM_REF& made, int32_t& status);
void dim_fitput(DIM_FIT& f, const int32_t& role, const bool& needed, const int32_t& sub,
                const double* v, int32_t& status);
// The first two crossing points P, Q of the box edges with a line (a, b, c) or, when arc,
// the circle (cx, cy, r) of values v. count: how many were found (0 to 2).
void dim_fitcross(const DIM_FIT& f, const bool& arc, const double* v, double* p, double* q,
                  int32_t& count);

// The branches: extension pieces, text gap (with the terminator codes).
void dim_fitext(DIM_FIT& f, int32_t& status);
void dim_fitgap(DIM_FIT& f, int32_t& status);
// The leader branches (part 8 present): the shoulder form (status 9 without part 7 or
// with parts 7 and 8 parallel, nothing changed) and the leader form.
void dim_fitshoulder(DIM_FIT& f, int32_t& status);
void dim_fitleader(DIM_FIT& f, int32_t& status);
// The spline branches (kind 12): extension pieces along the curve, and the text gap in it.
void dim_fitsplext(DIM_FIT& f, int32_t& status);
void dim_fitsplgap(DIM_FIT& f, int32_t& status);
