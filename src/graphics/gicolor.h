// Colour representations of the workstation, its colour index count, and the reading of
// the colour-source words of display generation (display/dpattr.h) from the current model.
#pragma once

#include <cstdint>

// The workstation the palette operations address: the first open workstation, 0 none.
int32_t gi_curwk();
// Number of colour indexes of an open workstation, 0 when it is not open.
int32_t gi_ncolors(const int32_t& wk);

// Sets the colour of system colour index ci (mapped 1 <-> 3 for the workstation; components
// 0-1). A colour the workstation already shows is not set again; index 1 given
// (0.07, 0.07, 0.13) is shown black.
void gi_setcolr(const int32_t& wk, const int32_t& ci, const float& r, const float& g,
                const float& b);
// gi_setcolr for count consecutive indexes from first, triple k of rgb for index
// first + k - 1. A count below 1 sets nothing.
void gi_setclrs(const int32_t& wk, const int32_t& first, const int32_t& count, const float* rgb);
// Copies switches 1-7 and the five colour priorities (in the order p2, p3, p4, p1, p5) of
// the current model's attribute control element into the colour-source words.
void gi_rdpcc();
