// The text of a dimension written in the host's own dimension form: its tolerance and
// separator codes rearranged, its indentation taken out, the structure of its stacked parts
// checked, the codes the host cannot hold dropped or kept, and the result in host text.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Room of the text area (words): the longest text with the units the scan adds, every unit
// taking two host bytes, the double-byte marker and the blank word after the text.
constexpr int32_t DT_DIMTXTWORDS = (2 * (2048 + 4) + 2 + 3) / 4 + 2;

// mode: the translation mode (0, 1 or 2); strip: 1 when the dimension's value is above 0.0;
// text: the dimension's text (none: an empty text); angle: 2 for an angle dimension, else 0.
// area (DT_DIMTXTWORDS words) receives the host text, byte j in the j-th byte of memory from
// the area's start (so in word j / 4 at bits 8 * (j % 4) on this little-endian platform);
// nbytes its length in host bytes as the host counts them (the codes of stacked parts and
// kept host codes taking two), indent the indentation value taken out (a signed count). The
// current text of the export becomes text. Status 0; 1 the tolerance structure is invalid
// or the text does not convert (nothing written then); 100 or 101 when a code the host
// cannot hold (U+F708) was met in mode 0 or 1 and its report (800281) asked to skip or stop
// (the text is still converted).
void dt_outdimtxt(const int32_t& mode, const int32_t& strip, const ELEM_REF& text,
                  const int32_t& angle, int32_t* area, int32_t& nbytes, int32_t& indent,
                  int32_t& status);
