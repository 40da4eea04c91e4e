// pending: the least of the text services of the dimension and text subsystem that the
// model-file code calls: reading and changing a text-bearing element, the text generator
// for plain texts, the loaded model's comparison value and the name-display option of
// notes. Annotation groups and the model-rotation correction are not built.
#pragma once

#include <cstdint>

#include "annotation/txtattr.h"
#include "model/mdtab.h"
#include "ui/text16.h"

// A note (3018 with at least six values) has three placement points (six values) as its
// point, no attributes and no text.
// Modes 0-3 read (0 everything, 1 the point, 2 attributes and text, 3 the text); modes 4-7
// write the same parts (txt_modtxent with mode - 4). type receives the element type.
void txt_settext(const int32_t& mode, const ELEM_REF& e, int32_t& type, double* point,
                 int32_t* attr, int32_t& bytes, TEXT16* text, int32_t& status);
// Rewrites parts of a text element: 0 everything, 1 the point, 2 the attributes, 3 the text
// (bytes: its length in bytes; text need not be terminated).
void txt_modtxent(const int32_t& mode, const ELEM_REF& e, const double* point, const int32_t* attr,
                  const int32_t& bytes, const TEXT16* text, int32_t& status);
// Generates a plain text element (types: type, subtype; only 1002) at points[0..1] from
// the attributes and the 0-terminated text. Status 0, 12 another type, or the record's.
void maktxt(const int32_t& mode, const int32_t* types, const double* points, const int32_t* attr,
            const TEXT16* text, ELEM_REF& e, int32_t& status);
// The real value of a loaded model that the reference loader tests for zero (always 0.0).
void dim_getcomp(const int32_t& model, double& value, int32_t& status);
// The name-display option of named-value notes: 1 the name alone, 2 name " = " value.
extern int32_t dim_nameopt;
void dim_setopt(const int32_t& mode);
