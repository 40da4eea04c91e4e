// Joining the previous member of a chain to the member being added: meeting point, trims
// of both construction elements, copies of picked elements and connecting lines.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Dispatches on the pair of element types (previous picked element, current pick).
// reorient / newentry ask the caller to store forward / point into the first member's
// record; both only on the second pick of a chain. status 0 joined, 1 cannot be joined.
void ed_joinpair(int32_t& reorient, int32_t& newentry, int32_t& forward, double* point,
                 int32_t& status);
// The cases of a point followed by a point, line, circle or conic (1 to 4).
void ed_joinpt(const int32_t& kase, int32_t& reorient, int32_t& newentry, int32_t& forward,
               double* point, int32_t& status);
// A line or conic followed by a point (1), line or conic (2), circle (3).
void ed_joinlin(const int32_t& kase, int32_t& reorient, int32_t& newentry, int32_t& forward,
                double* point, int32_t& status);
// A circle or arc followed by a point (1), line or conic (2), circle (3).
void ed_joincir(const int32_t& kase, int32_t& reorient, int32_t& newentry, int32_t& forward,
                double* point, int32_t& status);
// A conic followed by a circle (1) or a conic (2).
void ed_joincon(const int32_t& kase, int32_t& reorient, int32_t& newentry, int32_t& forward,
                double* point, int32_t& status);

// Shared with the pick classification.
// The connecting line from q to r as the current record's construction element (display
// state 2, drawn). Status 1 and no element when the two ends coincide.
void ed_conline(const double* q, const double* r, int32_t& status);
// Takes a construction element that could not be put on the pick history off the display,
// deletes it and clears the reference, so that no element outlives the chain unrecorded.
void ed_dropcons(ELEM_REF& e);
// 1 when the angular range of the element (a circle, or an associative conic after the
// angle fix) spans a full turn.
int32_t ed_isfull(const ELEM_REF& e);
