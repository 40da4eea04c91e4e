// The beam calculator, mode 5 of the geometry task: the beam and its supports picked in a
// view, the loads, the options I and E, the solution and its result views.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Menus and messages of the beam input and the options.
enum : int32_t {
  ED_MNBEAMAGAIN = 1014,  // 1 start the beam input again
  ED_MNBEAMLEAVE = 1015,  // 1 leave the beam mode
  ED_MNSUPPORT = 1018,    // 1 fixed end, 2 free end, 3 simple support at a picked point
  ED_MNOPTIONS = 1020,    // 1 I, 2 E, 3 solve
  ED_PRSUP1 = 1105,       // support of the first-picked end
  ED_PRSUPPT1 = 1106,     // its support point
  ED_PRSUP2 = 1107,       // support of the second-picked end
  ED_PRSUPPT2 = 1108,     // its support point
  ED_MSINERTIA = 1112,    // I
  ED_MSMODULUS = 1113,    // E
  ED_MSNOSOLVE = 1115,    // the beam cannot be worked out
  ED_MSCOMBO = 1118,      // supports that cannot carry the beam
  ED_MSORDER = 1120,      // supports not in order
  ED_MSGOON = 1124        // one input to go on
};

// Mode 5. Status 5 leave through its menus, 6 a function key, or another non-zero status
// of a step. The model, its second view and the model file mode are restored on every way
// out, and the temporary elements of the current model are deleted.
void ed_beammode(int32_t& status);
// The beam ends and supports: enda becomes the left end; place the beam frame; length L;
// a, b the support positions; supcase 1-4; orient the orientation flag. Status 0 the beam
// is complete, 5 leave, 6 a function key.
void ed_beaminput(ELEM_REF& enda, ELEM_REF& endb, double* place, double& length, double& a,
                  double& b, int32_t& supcase, int32_t& orient, int32_t& status);
// I and E. Status 0 solve, 1 back to the loads, 5 leave, 6 a function key.
void ed_beamopts(double& inertia, double& modulus, int32_t& status);
