// Regeneration of a dimension after the geometry it measures changed: the driver that
// loads it, checks that its measured elements still share its view, rebuilds it by kind
// and merges the new pieces into the old element (which keeps its reference, relations and
// back references); the dissolving of an association; the merge itself and the relink of
// a spline dimension's pieces in the spline's member list.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Status 0 rebuilt; 1 a kind outside 1-5 and 7-13; 2 the loading, the end selectors, the
// rebuild or the merge failed (the old dimension is left as it was); 3 no measured element,
// or one that is no live element of the dimension's model or lies in another view (the
// association is then dissolved); -1, -3 the rebuild asked for the model walk and the one
// retry was not possible or failed too.
void dim_regen(const ELEM_REF& dim, int32_t& status);
// Turns an associative dimension into a plain one: its note text and the elements kept for
// it (code 4) are deleted, its links to its measured elements and placement record dropped
// with their back references; its pieces and value text stay. Status 1 not a dimension,
// else 0.
void dim_dissolve(const ELEM_REF& dim, int32_t& status);
// Moves the pieces of newdim into old (mode 0 regeneration, 1 also the draft-view record
// step): the note goes over, the old pieces are deleted (texts that show the old value text
// show the new one), the new pieces are merged into old and accepted in their view. Status
// 12 a bad mode; else that of the first step that failed.
void dim_updcomps(const int32_t& mode, const ELEM_REF& old, const ELEM_REF& newdim,
                  int32_t& status);
// Spline dimensions: in the spline's member list the old dimension line and old second
// piece are replaced by the new ones, each new piece listed once. Status 0; 2 no spline.
void dim_splrelink(const ELEM_REF& old, const ELEM_REF& newdim, int32_t& status);
