// The state words of the dimension being converted by the import (DTDIMST), the kind and
// type of a dimension record from its dimension and form codes, the unit code of its value
// group, and the kind names with which the translation report names a dimension.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

struct DTDIMST_AREA {
  int32_t kind;       // the current kind (DIMKIND); stays set after the conversion
  int32_t group4;     // a group-4 sub-element was met
  int32_t group5;     // a group-5 sub-element was met
  int32_t first2;     // the first group-2 line was converted
  int32_t only2;      // exactly one group-2 line so far
  int32_t approx;     // the dimension was stored approximated
  int32_t suspect;    // suspect datum (layout offset 11)
  int32_t flagged;    // flagged datum (a -401 continuation after the element)
  ELEM_REF approxgrp;  // the element that approximated dimensions are related to
  int32_t approxused;  // approxgrp was made in this import
};
extern DTDIMST_AREA DTDIMST;
// Start values: everything 0.
void dt_dimststart();
// The words a dimension record clears when it starts (all but the approximation group).
void dt_dimstclear();

// Sets DTDIMST.kind from the dimension code and, in translation mode 2, type from the form
// code (type is left as it came when the table lists no type). Codes 16 and 18 take their
// kind from the direction of the first sub-element's line (at position first) in the
// current view, and their type 3016 or 3022 in every mode.
void dt_dimtype(const int32_t& mode, const int32_t& code, const int32_t& first, const int32_t& form,
                int32_t& type);
// The unit code of the value group's unit word for u drawing units per inch and the point
// tolerance e: 5 for u = 1 exactly; 1, 2, 3, 4 within e of 25.4, 2.54, 0.0254, 1/12; else 5.
int32_t dt_dimunit(const double& u, const double& e);

// Names a dimension in the report: offset 0 does nothing; kind selects the name; point (x, y
// in model units, rewritten into view coordinates in the view form) and the view reference
// (offset > 0 a view, < 0 a detail number, 0 the location of the previous call) give the
// location. Message 800364, or 800366 and 800367 for an approximated dimension.
void dt_dimname(const int32_t& offset, const int32_t& kind, double* point, const ELEM_REF& view);
