// Creating a text element (type 1002) or an annotation group (3018 subtypes 1 leader note,
// 2 circle note, 3 symbol note, 4 in-line note) in the current model and view.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// mode 0-3 with the model rotation added (not in a second view), 4-7 the same without it;
// 8 added: the members through el_createv in the current view and the text in element
// kind 6. Within 0-3: 0 the caller's record, 1 the defaults and 2 the current values of
// the text parameter block, 3 the caller's record without the view's scale and rotation.
// types: 1002 with a subtype (10 or more kept, others 0) or 3018 with subtype 1-4. points:
// up to three points of txt_query; attrs: the 14-word record (read for modes 0 and 3);
// text: zero-ended. element returns the text element or the group. Status 0; 1 bad mode or
// type; 5 coinciding leader points or a text origin outside the in-line note's span;
// -1, -3 and the other statuses of creation. On a failure nothing of the call is left.
void maktxt(const int32_t& mode, const int32_t* types, const double* points, const int32_t* attrs,
            const TEXT16* text, ELEM_REF& element, int32_t& status);
// maktxt under its second entry, whose fifth word is not read.
void maktxt2(const int32_t& mode, const int32_t* types, const double* points, const int32_t* attrs,
             const int32_t& unused, const TEXT16* text, ELEM_REF& element, int32_t& status);
