// The load step of the beam calculator: point and distributed loads entered on the beam,
// each drawn with its symbol and value in the beam's view, undone, started again, and on
// finishing brought into the frame the solution takes.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "tasks/geometry/edbeam.h"

// Menus and messages of the step.
enum : int32_t {
  ED_MNLEAVE = 1016,   // leave the beam mode
  ED_MNAGAIN = 1017,   // the loads again
  ED_MNLOADS = 1019,   // 1 undo the last load, 2 loads finished
  ED_PRFROM = 1103,    // pick the start of a distributed load (and the first beam end)
  ED_PRTO = 1104,      // pick its end (and the second beam end)
  ED_PRLOAD = 1109,    // pick a point load's position or key in an intensity
  ED_PRFORCE = 1110,   // key in the force
  ED_PRLABEL = 1111,   // indicate where the value goes
  ED_MSSHORT = 1116,   // too short
  ED_MSOUTSIDE = 1117, // outside the beam
  ED_MSVALUE = 1119,   // the keyed value
  ED_MSPOINTS = 1121,  // 20 point loads
  ED_MSDISTS = 1122,   // 20 distributed loads
  ED_MSNOLOAD = 1123,  // no load
  ED_MSNOSYM = 1125,   // a symbol could not be drawn
  ED_MSVIEW = 25020,   // not in the beam's view
  ED_MSNUMBER = 25035  // not a number
};
constexpr int32_t ED_MAXLOADS = 20;  // point loads, and distributed loads as entered

// The element of the last pick input (the element picked itself, or the top element when
// the pick names none) and its type and subtype.
void ed_beampick(ELEM_REF& picked, int32_t* types);

// Status 0 the loads are finished (with flag 0 mirrored, supports with them), distributed
// loads split at the supports and both lists sorted; 5 leave the mode; 6 a function key.
// The point entries start again with the two supports (A, 0) and (B, 0), and no
// distributed load. a and b (the supports in the drawing's frame) are not changed.
void ed_beamloads(const ELEM_REF& enda, const ELEM_REF& endb, const double* place,
                  const double& length, const double& a, const double& b, const int32_t& supcase,
                  const int32_t& orient, int32_t& nd, int32_t& np, double (*dist)[3],
                  double (*points)[2], int32_t& status);
