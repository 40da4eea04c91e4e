// Helpers of the element copy: the display step of a new copy, containers copied with their
// members, dimensions with their pieces, parametric links onto the copies of their
// components, relation lists and composites that take in a copy, the insertion into a
// relation list, the owner that a composite copy left, the 10000 to 19999 records, view
// references, and the rebuilding of text-bearing elements.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// Moves an element that a copy made into the temporary kind of its view: kind 6 when its
// kind was below 50, else 1005.
void rg_showel(const ELEM_REF& e);
// Copies src (reference kind 1) with its members. Status 1 for reference kind 0 and types
// 3011 and 3012; 10 a member list that reaches back to an element being copied.
void el_copydeep(const int32_t& flags, const ELEM_REF& src, ELEM_REF& dst, int32_t& status);
// el_copydeep without option bits; owner := the new element's owner (its id).
void el_copydeep0(const ELEM_REF& src, int32_t& owner, ELEM_REF& dst, int32_t& status);
// A dimension (3015, 3016, 3020, 3021, 3022) with its pieces; text members other than the
// dimension text are left out.
void dim_copy(const int32_t& flags, const ELEM_REF& src, ELEM_REF& dst, int32_t& status);
// The copy of a parametric link (3500 of subtype x) over the copies of its components.
// Status 10 when fewer components than the subtype requires have a copy.
void pa_copylink(const int32_t& x, const ELEM_REF& src, ELEM_REF& dst, int32_t& status);
// Adds dst to the relation elements that list src and ask for copies (relation bit 4).
void el_copyrels(const ELEM_REF& src, const ELEM_REF& dst, int32_t& status);
// Copies the composites (reference kinds 2 and 3) that src belongs to where no copy exists
// yet and puts dst where src stands in each.
void el_copycomps(const ELEM_REF& src, const ELEM_REF& dst, int32_t& status);
// Inserts n references into the list of relation element rel at 0-based position pos (past
// the end appends) and gives each referenced element a back reference to rel. Status 707
// pos < 0 or n < 1; 705 rel is no relation element; 702 a reference in another model; 706
// the relation asks for one view and a reference lies in another; -3 model size limit; -1
// no room. Nothing changes on a refusal. el_addmembers, pa_chkcomps: second names.
void el_relins(const ELEM_REF& rel, const int32_t& n, const int32_t& pos, const ELEM_REF* refs,
               int32_t& status);
void el_addmembers(const ELEM_REF& rel, const int32_t& n, const int32_t& pos, const ELEM_REF* refs,
                   int32_t& status);
void pa_chkcomps(const ELEM_REF& rel, const int32_t& n, const int32_t& pos, const ELEM_REF* refs,
                 int32_t& status);
// owner := (current model, the first integer of the last copy-link record (3998) in elem's
// record table); offset 0 when elem has no reference kind or no such record.
void el_relowner(const ELEM_REF& elem, ELEM_REF& owner);
// Copies a record of type 10000 to 19999 (not 17000 to 17899) into the current model: 14010
// resolved as a symbol reference, 14000 from another model with its views, any other with
// its header and values. Status 102 mode neither 1 nor -1; 103 another type.
void el_copyext(const int32_t& mode, const ELEM_REF& src, int32_t& x, ELEM_REF& dst,
                int32_t& status);
// A view reference (2001) to a view record: mode 0 ref.off is a position in the model's
// list of numbered records, 1 ref is the view record, 2 name names it. place: five
// placement doubles; attr: the line font. Status 1 not found or not of type 20601; 2 another
// mode; 3 a view record of subtype 10 already in use. pa_chkref: second name.
void el_mkviewref(const int32_t& mode, const ELEM_REF& ref, const TEXT16* name,
                  const double* place, const int32_t& attr, ELEM_REF& out, int32_t& status);
void pa_chkref(const int32_t& mode, const ELEM_REF& ref, const TEXT16* name, const double* place,
               const int32_t& attr, ELEM_REF& out, int32_t& status);
// A new text-bearing element made from the points, attributes and text of src (a text 1002
// or a group 3018 of a subtype other than 5): generated with code 11 when flag is 1, else 3.
void txt_copyref(const int32_t& flag, const ELEM_REF& src, ELEM_REF& dst, int32_t& status);
