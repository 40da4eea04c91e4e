// Changing a text-bearing element: a text element (1002), an annotation group (3018
// subtypes 1 leader note, 2 circle note, 3 symbol note, 4 in-line note) or a frame text
// (3014/2), from the placement points, record and text in the form txt_query gives them.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// mode 0 placement, record and text; 1 placement; 2 record; 3 text; 4-6 as 0-2 without
// the model rotation added back (0-3 add it in the main view only). types: the type and
// subtype the caller has for the element (a frame text is known by them); points: up to
// six points of txt_query (TXT_QPOINTS doubles); attrs: the 14-word record; text: zero-
// ended. What the mode does not take may be null. Status 0; 1 bad mode (or a needed
// argument missing), or a leader note's text written without a shoulder line; 3 no text-
// bearing kind; 4 the current text is needed but the group has none; 5 the points give
// no line (nothing written); -1, -3 from creation; a frame text: txt_modframe's.
void modtxt(const int32_t& mode, const ELEM_REF& e, const int32_t* types, const double* points,
            const int32_t* attrs, const TEXT16* text, int32_t& status);
// The same operation; spare is not used (the text is read up to its zero unit).
void txt_modtxent(const int32_t& mode, const ELEM_REF& e, const int32_t* types,
                  const double* points, const int32_t* attrs, const int32_t& spare,
                  const TEXT16* text, int32_t& status);
