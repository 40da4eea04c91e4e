// Grid elements (type 2004) as the interactive geometry task reads them: the grid's values
// and the arithmetic of its points in the frame of the current view.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

constexpr int32_t ED_GRIDMAX = 20;  // column steps and row steps each, at most

// Reads grid element elem (spare: not read): info[0] display state, info[1] high half of
// value word 1, info[2] limit kind (2: numbers limited), info[3] and info[4] the numbers of
// column and row steps, info[5], info[6] lowest column and row, info[7], info[8] highest
// column and row; origin (x, y) in the view frame; the column and row steps (ED_GRIDMAX
// room each). Status 0; 1 not a live grid element; 2 step counts outside 1 to 20 or not
// fitting the element's values (nothing is read past them).
void ed_rdmarker(const int32_t& spare, const ELEM_REF& elem, int32_t* info, double* origin,
                 double* xsteps, double* ysteps, int32_t& status);

// Grid arithmetic in the frame of the current view: mode 1 gives the column and row numbers
// of the grid point nearest to model position; every other mode the model position of grid
// point numbers. A direction whose steps add up to 0 or less has no grid points: mode 1
// leaves its number 0, the other modes take the origin.
void ed_snapmark(const int32_t& mode, double* position, int32_t* numbers, const double* origin,
                 const double* xsteps, const double* ysteps, const int32_t& nx, const int32_t& ny);

// ed_rdmarker under the name the geometry task reads a grid by, without the spare word.
void ed_rdgrid(const ELEM_REF& elem, int32_t* info, double* origin, double* xsteps,
               double* ysteps, int32_t& status);
// ed_snapmark under the geometry task's name: mode 1 the numbers of the nearest grid point,
// every other mode the position of the grid point.
void ed_gridsnap(const int32_t& mode, double* position, int32_t* numbers, const double* origin,
                 const double* xsteps, const double* ysteps, const int32_t& nx, const int32_t& ny);

// The placement (origin x, y, cosine, sine, scale) of the current model's view record.
void ed_viewframe(double* place);
