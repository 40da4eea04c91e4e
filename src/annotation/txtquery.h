// Reading a text-bearing element: text elements (1002), annotation groups (3018 subtypes 1
// leader note, 2 circle note, 3 symbol note, 4 in-line note) and frame texts (3014/2),
// with the model-rotation correction; and the rotation of a model.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "annotation/txtattr.h"
#include "model/mdtab.h"
#include "ui/text16.h"

// Placement points of txt_query, two doubles each: text element 1 the origin; leader note
// 1-2 its line, 3 the text origin (point 2 without a text); circle note the centre and the
// radius (first value of point 2); symbol note the position; in-line note 1 the start of
// the first line piece, 2 the end of the last, 3 the text origin; frame text the origin
// of its master text.
constexpr int32_t TXT_QPOINTS = 6;

// Mode 0 everything, 1 the placement, 2 the attribute record, 3 the text; modes 4-7 the
// same without removing the model's rotation. types receives type and subtype; points
// (room TXT_QPOINTS doubles), attrs and the text (at most text.size() - 1 units, zero-ended)
// only what the mode asks for, so the others may be null or empty. Status 0; 1 bad mode
// (nothing written); 3 no text-bearing kind (only types written); 4 the attributes or text
// were asked for but the group has no text element (points valid, bytes 0, text empty,
// attributes unwritten), or the parts of a frame text are unreadable.
void txt_query(const int32_t& mode, const ELEM_REF& e, int32_t* types, double* points,
               int32_t* attrs, int32_t& bytes, std::span<TEXT16> text, int32_t& status);
// txt_query without the byte count.
void txt_queryw(const int32_t& mode, const ELEM_REF& e, int32_t* types, double* points,
                int32_t* attrs, std::span<TEXT16> text, int32_t& status);

// The whole text of a text-bearing element (txt_query mode 3 into a room that grows until
// the text fits), ending with its 0 unit; false and an empty text when it cannot be read.
bool txt_querytext(const ELEM_REF& e, std::vector<TEXT16>& text);

// The rotation (radians) of the model named by ref.hdl (0: the current model): property
// kind 12 of its header record (root entry 3). 0.0 and that look-up's status when the
// entry or the property is missing.
void md_rotangle(const ELEM_REF& ref, double& angle, int32_t& status);

// Reads a frame text (modes 0-3 as txt_query): origin of the master text, placement code
// (line justification + 1), side flag (property 500 holding 1), direction (cosine, sine of
// the angle in whole degrees, the tenths dropped), the frame element, the master text's
// record with its four sizes divided by the current view's scale, and its text. Status 0;
// 1 bad mode, or no property 500; 4 the parts or the master text cannot be read.
void txt_qframe(const int32_t& mode, const ELEM_REF& e, double* origin, int32_t& code,
                int32_t& side, double* direction, ELEM_REF& frame, int32_t* attrs,
                std::span<TEXT16> text, int32_t& status);

// The parts of a frame text: count = members - 2; with mode 1 also the character texts
// (header bit 27 clear, in member order, at most count and at most texts.size()), the
// master text (bit 27 set; the last one wins) and the frame (type 3 or 12). Status 1 when
// the element is not a frame text or has fewer than two members.
void txt_findtxt(const int32_t& mode, const ELEM_REF& e, int32_t& count,
                 std::span<ELEM_REF> texts, ELEM_REF& master, ELEM_REF& frame, int32_t& status);

// txt_query under the argument list the model-file code uses: modes 0-3 are txt_query's
// (type receives the element type; point, attr and text as txt_query's, the text field
// holding TXT_TEXTMAX + 1 units), modes 4-7 change the element (txt_modtxent, mode - 4).
void txt_settext(const int32_t& mode, const ELEM_REF& e, int32_t& type, double* point,
                 int32_t* attr, int32_t& bytes, TEXT16* text, int32_t& status);
// The record whose relation words (dim_getrelw) go with a text element: the first element
// that lists the text among its members and is a dimension (types 3015, 3016, 3020 to
// 3022), else the text itself; types receives its type and subtype. The relation words
// of a dimension's text are kept in the dimension, so that is the record returned.
void txt_get3011(const ELEM_REF& text, ELEM_REF& record, int32_t* types);
// The rotation of a loaded model (md_rotangle of that model).
void dim_getcomp(const int32_t& model, double& value, int32_t& status);
