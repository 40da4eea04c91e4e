// The dimension control area DIMCA: what the dimension value text reads of the dimension
// being processed, filled by dim_loadtext; and the dimension services the model copy calls.
// pending: the dimension subsystem is not built. dim_loadtext fills the unit words from
// property sub-records 102/0 and 102/1 and the kind and type from the header, and leaves
// the tolerance values and texts, the prefix and the suffixes as the caller set them;
// dim_update and dim_build count their calls and change nothing. The degree
// symbol is kept here until the drawing parameters give it its word.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

constexpr int32_t DIM_TEXTLEN = 257;

struct DIMUNITS {
  int32_t unit;       // 1-10; 0 none (secondary units)
  int32_t precision;  // signed
  int32_t tolform;    // 1 upper and lower, 2 limits, 4 symmetric, other none
  double upper, lower;
  TEXT16 uppertxt[DIM_TEXTLEN], lowertxt[DIM_TEXTLEN], symtxt[DIM_TEXTLEN];
  TEXT16 suffix[DIM_TEXTLEN];
};

struct DIMCA_T {
  int32_t kind;  // DIMKIND: the dimension's subtype
  int32_t type;  // 3015, 3016, 3020, 3021, 3022
  int32_t angprec;
  int32_t hidden;    // not 0: no generated value
  int32_t tolafter;  // tolerance after the frame
  DIMUNITS u[2];     // primary, secondary
  TEXT16 prefix[DIM_TEXTLEN];
};
extern DIMCA_T DIMCA;
extern uint16_t drw_degsym;  // the degree symbol of angle texts, U+00B0
void dim_castart();

void dim_loadtext(const ELEM_REF& d, int32_t& status);
void dim_update(const int32_t& mode, const ELEM_REF& d, int32_t& status);
void dim_build(const int32_t& mode, const ELEM_REF& d, const double* place, int32_t& status);
extern int32_t dim_calls[3];  // update, build, loadtext
