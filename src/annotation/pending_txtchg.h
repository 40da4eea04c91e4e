// The text services that the model-file code calls to change or create text elements.
// pending: the text subsystem's changing and creation of text-bearing elements are not
// built. modtxt rewrites plain text elements (type 1002) only; the annotation groups
// (3018) and frame texts (3014/2) with their geometry members, and the model rotation
// added back to the text angle, are not built (status 3 for them). txt_modtxent changes
// the placement of an annotation group only, without the model-rotation correction;
// maktxt generates plain texts only.
#pragma once

#include <cstdint>

#include "annotation/txtattr.h"
#include "model/mdtab.h"
#include "ui/text16.h"

// Rewrites a text element: mode 0 point, attributes and text; 1 the point (points[0..1]);
// 2 the attributes (the 14-word record); 3 the text (0-terminated); 4-6 as 0-2. types: the
// type and subtype the caller has for the element. Status 0; 1 a bad mode; 3 the element
// carries no text; else that of the rewrite.
void modtxt(const int32_t& mode, const ELEM_REF& e, const int32_t* types, const double* points,
            const int32_t* attr, const TEXT16* text, int32_t& status);
// Rewrites parts of a text element: 0 everything, 1 the point, 2 the attributes, 3 the text
// (bytes: its length in bytes; text need not be terminated). Of an annotation group
// (3018) only the placement (modes 0, 1; the points of txt_query) is changed.
void txt_modtxent(const int32_t& mode, const ELEM_REF& e, const double* point, const int32_t* attr,
                  const int32_t& bytes, const TEXT16* text, int32_t& status);
// Generates a plain text element (types: type, subtype; only 1002) at points[0..1] from
// the attributes and the 0-terminated text. Status 0, 12 another type, or the record's.
void maktxt(const int32_t& mode, const int32_t* types, const double* points, const int32_t* attr,
            const TEXT16* text, ELEM_REF& e, int32_t& status);
