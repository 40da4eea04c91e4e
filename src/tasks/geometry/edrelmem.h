// Relation members and moving elements between views: making a list of elements members of
// a relation element (type 3008, or 17040 for the views of types 10001 to 20598), asking
// whether an element already belongs to one, and moving an element with what hangs on it
// into another view of its model.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// Makes the count elements members of the relation element of the subtype, code (the set
// number), mode (the kind of its value: 1 a text, 0 none, else raw words), further word
// and text, one relation element per run of consecutive references of one model and view;
// it is looked for first and created when there is none. In mode 1 the text counts up to
// its 0 unit, at most further units, and mode 1 counts as 0 when further is 0; in the other
// modes further is the value's length in bytes. Elements that already list the relation
// are skipped; the others go in ten at a time. relation: the relation element that holds
// the last run. Status 0, or that of the insertion (702, 705, 706, 707, -1, -3) or of the
// creation; a relation element made by this call is deleted again when its run fails.
void ed_complist(const int32_t& count, const ELEM_REF* refs, const int32_t& subtype,
                 const int32_t& code, const int32_t& mode, const int32_t& further,
                 const TEXT16* text, ELEM_REF& relation, int32_t& status);
// 1 when element's record table holds relation, else 0.
int32_t ed_ismember(const ELEM_REF& relation, const ELEM_REF& element);
// Puts element into the view record named by view (an offset, as header word 3 holds it)
// when it does not lie there yet: the relation elements it is listed by are made again in
// the new view, its owning group and, for reference kind 1, the elements it refers to
// follow, and then elements that refer to a moved one from another view are detached (an
// element that the call brought to the view too stays related, so a pair that refers to
// each other arrives linked as before). Nothing happens for a view
// word that names no view record, or an element that is not live. Each element is moved
// at most once a call and the recursion is bounded, so looping links of a damaged model end.
void ed_toview(const ELEM_REF& element, const int32_t& view);
// ed_toview under the name the dimension code calls it by.
void ed_delcomp(const ELEM_REF& element, const int32_t& view);
