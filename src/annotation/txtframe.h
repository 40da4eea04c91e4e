// Frame texts (type 3014 subtype 2): a text written along a circle or a curve, one text
// element per character standing on the frame, a master text holding the whole text (header
// bit 27), a copy of the frame, and property kind 500 with the side flag. Building and
// rebuilding such a group, measuring positions along a frame, and changing a frame text.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// Most characters of a frame text.
constexpr int32_t TXT_FRAMEMAX = 255;

// Positions of two points (points[0..1], points[2..3]) along a frame: positions[0..1], and the
// total length in positions[2] for circles and curves; side 1 forward, -1 backward; length
// between them (mode 2); segments and parameters of the points on curves; kind 0 line or open
// curve, 2 circle, 3 closed curve, -2 / -3 coinciding points on a full circle or closed curve
// (mode 2), 1 a point that cannot be put on the curve, or both coinciding on an open curve.
void txt_framepar(const ELEM_REF& frame, const int32_t& mode, const double* points,
                  int32_t& side, double* positions, double& length, int32_t* segments,
                  double* params, int32_t& kind);

// Builds a frame text (modes 0, 1, 2: the caller's record, the defaults or the current values
// of the text parameter block; 3, 4, 5 the same with the texts in element kind 6) or rebuilds
// the characters and master of group (mode 6, the caller's record). code: 1 the text starts
// at point, 2 centred on it, 3 ends at it; side: the side flag (0 or 1); direction: the text's
// direction at point. Status 0; 1 more than TXT_FRAMEMAX characters or a bad mode (nothing
// made); 5 the frame gives no position; else that of a creation, after everything this call
// made is deleted again (a failed rebuild leaves the old group whole).
void txt_mkframe(const int32_t& mode, const double* point, const int32_t& code,
                 const int32_t& side, const double* direction, const ELEM_REF& frame,
                 const int32_t* attrs, const TEXT16* text, ELEM_REF& group, int32_t& status);

// modtxt on a frame text: mode 0 placement, record and text, 1 placement, 2 record, 3 text;
// point: the new reference point. Status 1 another mode, or an empty text in modes 0 and 3;
// that of reading the frame text; 5 the point cannot be put on the frame; else txt_mkframe's.
void txt_modframe(const int32_t& mode, const ELEM_REF& e, const double* point,
                  const int32_t* attrs, const TEXT16* text, int32_t& status);
