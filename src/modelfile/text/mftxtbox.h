// The box of a text element: the four corners that the text display kernel gives for the
// text's attribute record, point and characters.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// The four corners of the text's box, x then y each, in the box's corner order (for a text
// at angle 0: lower left, lower right, upper right, upper left; the first two span the
// text's length). An element that holds no text record gives its point (its first two
// values) in all four corners.
void txt_boxcorners(const ELEM_REF& e, double corners[8]);
// The same box under the name the dimension and fill code use.
void txt_boxpts(const ELEM_REF& e, double corners[8]);
// The same box from the text record of e already read (txt_getattr: its status, origin,
// attribute record, byte count and units).
void txt_boxfrom(const ELEM_REF& e, const int32_t& status, const double* origin,
                 const int32_t* attrs, const int32_t& bytes, const TEXT16* text, double corners[8]);
