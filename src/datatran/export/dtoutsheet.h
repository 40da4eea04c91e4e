// Sheet and marker records of the export: the drawing-sheet group of the model's drafting
// element with its sheet-format code from the format-name table, the group of the model's
// marker element (root entry 12), and the removal of the blank line texts and the marked
// text of a frame text before the model is exported.
//
// The writers take the converter arguments (dtelrec.h); record code 0 writes, -1 writes and
// reports nothing, any other code reports the element (800157) and writes nothing.
#pragma once

#include <cstdint>

#include "model/elhdr.h"
#include "model/mdtab.h"

// Sheet group (short reals, flag 1, font 3, kind 5, view 0, 16 values) from the drafting
// record: placement, the cosine and sine of its angle, the scale, the model's unit factor,
// the angle, 1 / scale, the sheet scale (property entry 9 of the drafting element, else
// unit factor x 0.1640625), the first 8 characters of the upper-cased format name in the
// host code, the height and width, and the word of the format's code (99 when the name is
// blank or not in the format-name table, the second reported with 800269) with the
// drafting record's format word above it. Sets the export's sheet group position, sheet
// scale and sheet-written flag. A model without a usable drafting record writes nothing
// (status 0).
void dt_outsheet(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
// The number of the 20-character name in the format-name table (zero bytes of a row read
// as blanks); status 1, number unchanged, when no row holds it.
void dt_findname(const char* name, int32_t& number, int32_t& status);
// Marker group (kind 9, the marker's line font, the current view, length count + 2): the
// word 205, the display state with the first-list bound, the marker's integer words and
// its reals as short reals. recno is the fill position on entry. Status 99 (800014) when
// fill position + 2 + count exceeds the capacity; a marker that cannot be read, or whose
// lists do not add up to count - 6 values, is reported (800157) and left out (status 100,
// recno 0).
void dt_outmarker(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
// The same under the name the view writer calls it by.
void dt_outroot12(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
// Deletes the line texts of a frame text (type 3014, subtype 2) whose text is one blank,
// then its marked text (header bit 27). Anything else is left as it is.
void dt_deltxtref(const ELEM_REF& elem);
void dt_trimtext(const ELEM_REF& elem);  // the same
