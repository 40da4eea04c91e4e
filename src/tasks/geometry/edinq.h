// The values of a picked element shown page by page in the message area, one routine per
// element family; the comparison of the last two picks; and the panel of the 3-D
// transformation of a view.
//
// Every routine gets the placement A of the view of the pick (x0, y0, cosine, sine, scale:
// positions are shown in its coordinates, lengths divided by its scale), the placement B of
// the view's first placement element and the 3-D transformation record T of the view (12
// doubles: the matrix row by row, then the origin), with which positions are shown in 3-D.
// A class-4 input turns the page (after the last page the first comes again); any other
// accepted input ends the routine and is stored in state.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Prompt masks: paged displays, and single pages or failures.
inline constexpr char ED_MASKPAGES[] = "100111";
inline constexpr char ED_MASKONE[] = "100011";

void ed_inqpoint(const ELEM_REF& e, const double* a, const double* b, const double* t,
                 int32_t& state);
void ed_inqline(const ELEM_REF& e, const double* a, const double* b, const double* t,
                int32_t& state);
void ed_inqcircle(const ELEM_REF& e, const double* a, const double* b, const double* t,
                  int32_t& state);
void ed_inqellipse(const ELEM_REF& e, const double* a, const double* b, const double* t,
                   int32_t& state);
// A placement element: the view's own values (A) are shown; the element is not read.
void ed_inqview(const double* a, const double* b, const double* t, int32_t& state);
void ed_inqbox(const ELEM_REF& e, const double* a, const double* b, const double* t,
               int32_t& state);
void ed_inqpolyline(const ELEM_REF& e, const double* a, const double* b, const double* t,
                    int32_t& state);
void ed_inqpoints(const ELEM_REF& e, const double* a, const double* b, const double* t,
                  int32_t& state);
void ed_inqtext(const ELEM_REF& e, const double* a, const double* b, const double* t,
                int32_t& state);
void ed_inqimage(const ELEM_REF& e, const double* a, const double* b, const double* t,
                 int32_t& state);
// Compares the picked element with the one picked before (both highlighted): the normal
// distance of two parallel elements (with the line between the feet drawn in the echo
// colour), or the crossing point and the angle between the picked sides of two lines.
// Does not wait.
void ed_inqpair(const ELEM_REF& e, const ELEM_REF& prev, const double* pick, const double* prevpick,
                const double* a);
// The measurement line from p to q in the echo colour, made with the current attributes off
// and drawn; line (0, 0) when the points coincide or the line cannot be made.
void ed_measline(const double* p, const double* q, ELEM_REF& line);
// The panel of the transformation T; state 4 when the panel cannot be shown (the caller
// then shows its first page again), else the input that ended the panel.
void ed_view3d(const double* t, int32_t& state);
// The input-device mode word around the panel: 0 during it, 1 otherwise.
void ed_devmode(const int32_t& mode);
