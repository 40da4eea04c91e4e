// Editing the component elements of an existing dimension without rebuilding it: the
// angular place of a radial leader on its measured arc, the mirroring of a shoulder and
// its text about the leader's corner, the witness lines by mode, the two leader lines of
// a text moved away from its dimension, and the acceptance of a regenerated component in
// its owner's member table.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The place of dim's radial leader on the measured arc as a fraction of the arc (0 at
// its start, 1 at its end, outside 0..1 beyond it). Status 0; 1 when dim is not a radius
// or diameter dimension, measured is none or no arc, the leader cannot be found, or the
// arc has no length (frac 0.5 then).
void dim_radfrac(const ELEM_REF& dim, const ELEM_REF& measured, double& frac, int32_t& status);
// Reflects the shoulder (second leader line) and the value text through the corner X of
// shoulder and leader. Status 0; 9 no shoulder or no leader.
void dim_mirror(const ELEM_REF& dim, int32_t& status);
// Witness lines by mode: 1 and 4 (and any mode outside 1..5) take over the witness
// lines of the old dimension other, mode 4 keeping the old overshoots; 2 lays every
// witness piece along the unit normal vec; 3 and 5 show a hidden witness line other.x
// (1 or 2) highlighted (3) or drawn (5), erasing its shown pieces. other is the old
// dimension (modes 1, 4) or holds the witness number in its offset (modes 3, 5). Status 0;
// 9 a part or member list that the mode needs is missing, or an intersection fails.
void dim_witedit(const int32_t& mode, const ELEM_REF& dim, const ELEM_REF& other,
                 const double* vec, int32_t& status);
// rec: text point T (0-1), corner point R (2-3), angles e (4) and f (5), radians. Makes
// the first leader line from R to the knee K (line through R at e crossed with the line
// through T at f) and the second from K to T; a knee on R moves K and T by the witness
// overshoot along e (T written back). refs receives the two lines. Status 0; 9 parallel
// angles or coinciding points; else the store's status, with nothing left made.
void dim_ldrlines(double* rec, ELEM_REF* refs, int32_t& status);
// Accepts a component in its owner's member-table entry: the entry's mark word becomes
// the component, which is moved next to the old mark (or to the entry's front). Status 0
// or that of dim_relpts.
void dim_relink(const ELEM_REF& comp, int32_t& status);
// Moves elem into the target entry: mode 1 the owner (rec 0-1) and key (rec 2), position
// word rec 3; modes 2 and 3 the owner and key that the element (rec 0-1) is linked to,
// position words rec 1 and 2. Status 0; 1 no such entry, or elem cannot be unlinked or
// linked.
void dim_relpts(const int32_t& mode, const ELEM_REF& elem, const int32_t* rec, int32_t& status);
