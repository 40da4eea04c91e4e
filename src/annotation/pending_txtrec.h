// pending: the least of the text services of the dimension and text subsystem that the
// model-file code calls: changing a text-bearing element (the placement of an annotation
// group only, without the model-rotation correction), the text generator for plain texts
// and the name-display option of notes.
#pragma once

#include <cstdint>

#include "annotation/txtattr.h"
#include "model/mdtab.h"
#include "ui/text16.h"

// Rewrites parts of a text element: 0 everything, 1 the point, 2 the attributes, 3 the text
// (bytes: its length in bytes; text need not be terminated). Of an annotation group
// (3018) only the placement (modes 0, 1; the points of txt_query) is changed.
void txt_modtxent(const int32_t& mode, const ELEM_REF& e, const double* point, const int32_t* attr,
                  const int32_t& bytes, const TEXT16* text, int32_t& status);
// Generates a plain text element (types: type, subtype; only 1002) at points[0..1] from
// the attributes and the 0-terminated text. Status 0, 12 another type, or the record's.
void maktxt(const int32_t& mode, const int32_t* types, const double* points, const int32_t* attr,
            const TEXT16* text, ELEM_REF& e, int32_t& status);
// The name-display option of named-value notes: 1 the name alone, 2 name " = " value.
extern int32_t dim_nameopt;
void dim_setopt(const int32_t& mode);
