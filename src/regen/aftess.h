// Conics and curves as point chains for the area-fill loops: one cubic segment cut into
// pieces by an estimate of its length and bending, a curve cut segment by segment over its
// range, a whole conic and the piece of a conic or curve between two points.
//
// Points are computed into single-precision work arrays (AF_TESSMAX points) and handed
// back as doubles. A segment never gives more than AF_TESSPIECES pieces.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

constexpr int32_t AF_TESSMAX = 2500;
constexpr int32_t AF_TESSPIECES = 200;

// Appends the points of one segment (P0, P1 end points, T0, T1 end tangents, w4 .. w7 its
// shape values, polynomial when w5 is 0) between parameters from and to to xs, ys, keeping
// count <= maximum. flag 0 or 3 emits the start point first, 1 or 2 not. Status 0 done, 1
// the maximum was reached (or is below 1), 2 an empty interval.
void af_cubtess(const int32_t& maximum, const float& chordtol, const float* P0, const float* P1,
                const float* T0, const float* T1, const float& w4, const float& w5, const float& w6,
                const float& w7, const float& from, const float& to, const int32_t& flag,
                int32_t& count, float* xs, float* ys, int32_t& status);
// The points of a conic or curve over its range (count from 0, at most maximum). A wrapped
// range gives points only for an associative conic (12/1), in two runs.
void af_curvetess(const ELEM_REF& element, const int32_t& maximum, const float& chordtol,
                  int32_t& count, float* xs, float* ys);
// A conic of subtype 1 or 4, or 2 whose offset value lies within the point tolerance of 0:
// af_curvetess, status 0. Status 1 for anything else. af_conicseg is its second name.
void af_conicpts(const ELEM_REF& element, const int32_t& maximum, const float& chordtol,
                 int32_t& count, float* xs, float* ys, int32_t& status);
void af_conicseg(const ELEM_REF& element, const int32_t& maximum, const float& chordtol,
                 int32_t& count, float* xs, float* ys, int32_t& status);
// The points of a whole conic as x, y pairs, at most maximum: status 0 open, 1 closed
// (first and last nearer than the tolerance of AFCA), 2 cut at the maximum, 3 failed or
// empty. af_looppts is its second entry.
void af_loopwork(const ELEM_REF& element, const int32_t& maximum, double* points, int32_t& count,
                 int32_t& status);
void af_looppts(const ELEM_REF& element, const int32_t& maximum, double* points, int32_t& count,
                int32_t& status);
// The points of the piece of a conic or curve from A to B (the chain runs from A), through
// a temporary copy that is always removed again; statuses as af_loopwork. further is not
// read. af_conpts is its second name.
void af_piecepts(const ELEM_REF& element, const int32_t& maximum, const double* a, const double* b,
                 const double* further, double* points, int32_t& count, int32_t& status);
void af_conpts(const ELEM_REF& element, const int32_t& maximum, const double* a, const double* b,
               const double* further, double* points, int32_t& count, int32_t& status);
