// Text elements (1002) and notes (3018) as the model copy reads and writes them: the text
// placement (three points) and the attribute block (four sizes, the angle in tenths of a
// degree, the attribute kind).
// pending: the text subsystem is not built. Until it is, the placement and attribute
// block are kept in the element's values: 0-5 the three points, 6-9 the sizes, 10 the
// angle and 11 the kind (integers); the text itself is not read.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

struct TXT_PLACE {
  double p[3][2];
};
struct TXT_ATTR {
  double size[4];  // character height, width and two further sizes
  int32_t angle;   // tenths of a degree
  int32_t kind;
};
constexpr int32_t TXT_NVALUES = 12;

// Reads the placement and attribute block; status 1 when the element holds none.
void txt_settext(const int32_t& mode, const ELEM_REF& e, TXT_PLACE& pl, TXT_ATTR& at,
                 int32_t& status);
// Mode 1 writes the placement.
void txt_modtxent(const int32_t& mode, const ELEM_REF& e, const TXT_PLACE& pl, int32_t& status);
// Mode 2 writes the attribute block.
void txt_modtxent(const int32_t& mode, const ELEM_REF& e, const TXT_PLACE& pl, const TXT_ATTR& at,
                  int32_t& status);

// The text of a text element (0-ended, at most 256 units): kept after the attribute block,
// value 12 the unit count, then one unit per value.
void txt_gettext(const ELEM_REF& e, TEXT16* text, int32_t& len, int32_t& status);
void txt_puttext(const ELEM_REF& e, const TEXT16* text, int32_t& status);
