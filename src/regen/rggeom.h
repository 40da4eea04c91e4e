// Associative geometry: lines kept attached to circles, conics and other lines, the line
// through or tangent to two elements, and the current model's secondary-view link.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Rebuilds a marked line (type 2) from the one or two elements its attachment sub-record
// (34000, code 80) lists, or re-links a marked circle (type 3) or associative conic (type
// 12 subtype 1) with its line. Status 0 done; 1 the attachments cannot be read or name no
// live element, an attached element of a kind that is not handled, a middle line lacking
// its second line, or a failed step.
void rg_geomregen(const ELEM_REF& e, const int32_t& type, const int32_t& subtype, int32_t& status);
// The line (nx, ny, c, t1, t2) through or tangent to two elements of the classes point,
// circle, conic and associative conic, touching near the hints. Status 0 found; 1 one
// element twice or no line found; 2 two conics, or an element of no class.
void rg_line2el(const ELEM_REF& first, const ELEM_REF& second, const double* hint1,
                const double* hint2, double* line, int32_t& status);
// True when e names a header slot of its model's element array holding a live element: the
// check every reference read from a model file gets before use.
bool rg_live(const ELEM_REF& e);
// (current model, word 26 of its model record: the element linked to its current
// secondary view); result 1 when that word is 0, else 0.
int32_t md_curvwlink(ELEM_REF& out);
// The same query under the name the element store's callers use.
inline int32_t rg_curmdlupd(ELEM_REF& out) {
  return md_curvwlink(out);
}
