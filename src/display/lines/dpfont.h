// Line fonts, dash patterns and line widths: the begin and end of an element's line font
// (hardware line type or software pattern), the patterned line types and named widths, the
// fitting of a dash pattern to a path, the cutting of polylines and arcs into dashes, the end
// gaps of font 7 and the break line of font 8. The dash table, the pattern output buffer and
// the path flags are work areas of DSPSTAT.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Mode 1 begins font (with width code width) for the element, mode 2 ends it; status 1 for a
// font without a line type (drawn solid) or another mode.
void dp_fontctl(const int32_t& mode, const int32_t& action, const ELEM_REF& elem,
                const int32_t& font, const int32_t& width, int32_t& status);

// Patterned line types 20-38: mode 1 by number (name, pattern and count out), mode 2 by the
// four-character name (number out). Status 1 for unknown entries (blank name, count 0).
void dp_lntype(const int32_t& mode, int32_t& number, char* name, int32_t* pattern, int32_t& count,
               int32_t& status);
// Named line widths 0-12: mode 1 by index (two-character name and millimetres out), mode 2
// by name (index and width out). Status 1 for unknown entries (blank name, width 0).
void dp_lnwidth(const int32_t& mode, int32_t& index, char* name, float& width, int32_t& status);

// Fits the current font's pattern to a path of length len in the dash table; first is the
// remaining length of the current entry. An entry count of 0 draws the path solid.
void dp_dashfit(const float& len, float& first);
// Cuts the polyline (n, x, y) with segment lengths seglen into the dashes of the dash table,
// one pattern output buffer per call. first 1 on the first call; remain is the remaining
// length of the current entry, seg the current segment (1-based); x, y and seglen are
// consumed as the walk proceeds. outidx is the next output index; done 1 after the last
// segment.
void dp_dashcut(const int32_t& n, float* x, float* y, float* seglen, const int32_t& first,
                float& remain, int32_t& seg, int32_t& outidx, int32_t& done);
// Draws an arc (description xdesc, ydesc) of length len in dashes, thin or wide by the
// current width code, starting with first of the current entry.
void dp_dasharc(const float* xdesc, const float* ydesc, const float& len, const float& width,
                const float& first);
// Font 7: shortens the path (kind 1 polyline, 2 circle, 3 arc) at its ends; for kind 1 first
// and count select the remaining points, for kinds 2 and 3 the angles are changed.
void dp_endtrim(const int32_t& kind, const int32_t& n, float* x, float* y, int32_t& first,
                int32_t& count);
// Font 8: the break line of the two-point line (x, y) into the pattern output buffer, one
// buffer per call; spikes is the count still to draw, done 1 with the last batch.
void dp_brkline(const int32_t& n, const float* x, const float* y, const int32_t& first,
                int32_t& spikes, int32_t& done);

// The length factor k of the built-in fonts and their dash, gap and minimum lengths.
void dp_dashunits(float& k, float& dash, float& gap, float& minlen);
