// Look-ups around named notes: the name of a note or of a dimension's text, the walks over
// the current model's text documents and notes, the note of a name, the element a note
// belongs to, the dimensions of a parametric element, and the display marking of a
// dimension together with the dimensions of its parametric owner.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// Most dimensions that pa_getdims and dim_gettxtel give.
constexpr int32_t TXT_DIMSMAX = 5;

// True for a note: a text element 1002 of subtype 50, 51 or 52.
bool txt_isnote(const ELEM_REF& e);

// The name (room EL_NAME16MAX + 1 units) of a note, or of a dimension's note text. Status
// 0; 26 the dimension has no text or the name cannot be read; 103 neither a note nor a
// dimension. name is empty (its first unit 0) unless the status is 0.
void txt_getname(const ELEM_REF& e, TEXT16* name, int32_t& status);
// The text document after cursor ((0, 0) from the start) in the walk of element kind 24
// over the current model, and its 16-bit name (room EL_NAME16MAX + 1 units); next (0, 0)
// at the end or when the walk cannot be set up.
void txt_nextdoc(const ELEM_REF& cursor, TEXT16* name, ELEM_REF& next);
// The first note after cursor in the walk of element kind 21 over the current model.
// Status 0; 201 none (next (0, 0)); -1 the walk cannot be set up.
void txt_nextnote(const ELEM_REF& cursor, ELEM_REF& next, int32_t& status);
// 1 and the first note whose name equals name; 0 and (0, 0) when there is none.
int32_t txt_findnote(const TEXT16* name, ELEM_REF& note);
// The element a note belongs to. Status 14 the note has a view-set sub-record 34001 (the
// element recorded first there); 0 its owner is a dimension; 13 it has no owner; 103 the
// owner is of another kind (owner cleared) or the element is not a note.
void txt_noteowner(const ELEM_REF& note, ELEM_REF& owner, int32_t& status);
// The element of reference kind 1 that lists the text, else its first relation when that
// is of type 3011, else none; types receives its type and subtype ((0, 0) for none).
void txt_owner(const ELEM_REF& text, ELEM_REF& owner, int32_t* types);
// The dimensions reached from the first relation of each of the (at most 5) entries of the
// element's parametric view-set link (key 31), in entry order. Status of the link's read.
void pa_getdims(const ELEM_REF& e, int32_t& count, ELEM_REF* dims, int32_t& status);
// The dimensions that the element's parametric view-set link (key 31) names itself, in
// entry order, at most 5; other entries are passed over. Status of the link's read.
void dim_gettxtel(const ELEM_REF& e, int32_t& count, ELEM_REF* refs, int32_t& status);
// Display marking of a dimension (and of the dimensions of its parametric owner, which then
// takes its place): mode 0 state 0, 1 state 3 (1 without a text), 2 state 2, each followed
// by a redisplay. Other modes change nothing.
void dim_markdisp(const int32_t& mode, const ELEM_REF& e);
