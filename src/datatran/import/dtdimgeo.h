// Compact dimension records of the import: an element of kind 13 describes a whole dimension
// by a few points, its value and its text, the sub-kind naming the form (linear or datum,
// aligned, angle, radius, diameter, curve length, spline length). The record becomes a
// dimension of type 3022 built from a description by the dimension builder, marked with
// property sub-record 127, with its text made from the record's text and two control bytes;
// and the degree, minute and second marks of an angle dimension's text.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// Message of a compact record that could not be converted, and of a spline form whose curve
// cannot be found or whose segment has no length.
constexpr int32_t DT_MSGDIMGEO = 800156, DT_MSGNOCURVE = 800328;
// The description of a dimension handed to the builder: eleven reals.
constexpr int32_t DT_DIMGEODESC = 11;

// (translation mode, message, position, header fields (not read: the record's own header is),
// dimension out, status). Modes 0, 1 and 2 convert (2 also marks a zero-length part in the
// dimension's header word 4); another mode reports the element (800157). Status 0
// converted; 100 or 101 abandoned (800156 or 800328, then the report line naming the
// dimension), nothing left of it; otherwise the completion's status. A record whose text and
// tail word do not lie inside the element area and the element, or whose spline form refers
// to a curve record outside the area or a node beyond that record, is abandoned with 800156.
void dt_indimgeo(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* hdr,
                 ELEM_REF& ref, int32_t& status);

// (value-marker flag, control byte a (signed), buffer position of the text's first word,
// text length in bytes, description (DT_DIMGEODESC reals, the text point in its first two),
// sub-kind, text out, status). Creates the dimension text (type 1002 subtype 10): flag 0
// brackets the leading number of the text with U+F701; a non-zero a sets 2|a| blanks before
// each part (a > 0) or after the text, followed by U+F714 (a < 0). Status -1 (nothing made)
// when those blanks would make the text longer than 256 (a > 0) or 255 (a < 0) characters,
// 1 (nothing made) when the text point, the drawing's text size or a size derived from it
// is no finite single-precision number, else that of the text creation.
void dt_dimgeotxt(const int32_t& flag, const int32_t& a, const int32_t& pos, const int32_t& bytes,
                  const double* desc, const int32_t& sub, ELEM_REF& text, int32_t& status);

// Copies in (zero-ended) to out with the marks U+00B0, U+0027, U+0022 written after the
// numbers of each field: a comma between numbers is replaced by the next mark, a blank or
// part separator U+F700 after a number gets the mark before it, a number at the end gets it
// after it; a text that carries its own degree sign, or anything but numbers, is copied as
// it stands from there on. out: room for twice the units of in, and one.
void dt_angmarks(const TEXT16* in, TEXT16* out);
