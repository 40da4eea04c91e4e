// Texts of dimension components in the import: the text part of a dimension sub-element
// (size, attribute word, position along the component, font word and host text) becomes a
// dimension text (type 1002 subtype 10) on the component, related to the dimension.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// p: the sub-element, k: the word offset of its text part (6: it starts at data word 7);
// hdr: its header fields; values: the component's r1, r2, r3 (a line's nx, ny, d or an
// arc's cx, cy, r). text: the text element made (offset 0 for a sub-element that is neither
// a line nor an arc, which gets none). Status 0; 1 (nothing made) when the height, a size
// derived from it or the text point is no finite single-precision number; else that of the
// text creation or of the relation insertion.
void dt_dimcomptxt(const int32_t& mode, const int32_t& p, const int32_t& k, const ELEM_REF& dim,
                   const int32_t* hdr, const double* values, ELEM_REF& text, int32_t& status);
// The markup rules of a dimension text, in place (zero-ended): of three drop marks U+F701
// the second goes; of more than three, every one from the third on; U+F711 marks that stand
// in pairs without a U+F710 between them have the first of the pair turned into U+F710, and
// a lone U+F711 without any U+F710 as well.
void dt_dimtxtmarks(TEXT16* text);
