// The drawing sheet of the current model: its record, the mapping of points between two
// placements, and the fit of the current window to the sheet.
#pragma once

#include <cstdint>

// Reads the sheet record from the current model's drafting element: values (six doubles:
// reference corner x and y, angle, scale, height, width), the format name (20 characters,
// zero bytes read as blanks) and the format word (0 uses the format's margins). nosheet is
// 1 when the model has no usable sheet: no drafting element (values 0, name blank, format
// word left as passed), a block of fewer than 11 values, a scale of 0, or a height, width
// or scale that is not finite or is 1.7e38 or more; else 0.
void vw_pltrec(double* values, char* name, int32_t& fmtword, int32_t& nosheet);
// out := placement 2 inverted, applied to placement 1 applied to the point (placements:
// origin x, origin y, cosine, sine, scale). out may be in.
void vw_pt2view(const double* place1, const double* place2, const double* in, double* out);
// Fits the current window to the sheet: its angle becomes the sheet's, its centre the
// sheet's centre, its scale the least that shows the whole sheet (with the format's
// margins when the sheet names a format of the format table and its format word is 0).
// Message 24037 when done; 25005 for a window of view kind 1, 24015 when there is no
// usable sheet or the window's view has no width, height or extent (window unchanged).
void vw_fitsheet();
