// The recompute of a dimension by kind: from the filled work area DIMCA and a description
// DIM_DESC (annotation/dimgeom.h) it creates the lines of the kind, the value text, the
// dimension element with its sub-records, and links them together; with the text builder,
// the element builder, the witness choice and the fixing of a dimension's text.
#pragma once

#include <cstdint>

#include "annotation/dimgeom.h"
#include "model/mdtab.h"
#include "ui/text16.h"

// Mode 1 regeneration, 2 build, 3 build without the acceptance before it; dtype and kind
// go into DIMCA first; desc holds DIM_DESCLEN slots (read only: the half text length of
// a regenerated radial leader goes into a copy). dimref receives the new dimension.
// Status 0; 9 a bad mode, type or kind, or a degenerate geometry; else the failing
// creation's. On a non-zero status every element this call made is deleted again, newest
// first, and nothing else (dimref none).
void dim_recompute(const int32_t& mode, const int32_t& dtype, const int32_t& kind,
                   const double* desc, ELEM_REF& dimref, int32_t& status);
// The value text (type 1002, subtype 10) of the text record. Status that of the text
// record's creation.
void dim_mktext(const DIM_TXREC& txrec, ELEM_REF& textref, int32_t& status);
// The dimension element of DIMCA's type and kind with sub-records 102, 100 and 101 and the
// count components at the head of its member list. Status 0 or the failing step's.
void dim_mkelem(const double& value, const int32_t& count, const ELEM_REF* comps, ELEM_REF& dimref,
                int32_t& status);
// The witness line whose length is recorded (which 0, 1 or 2) and its signed length.
// Status 0; 1 for the radial and chamfer kinds and when the lines needed are missing.
void dim_witlen(const ELEM_REF& dimref, int32_t& which, double& length, int32_t& status);
// Makes the value text of a dimension fixed: sub-record 127 goes, the marks around the
// computed value are removed, the measured value is stored negated and the dimension is
// fitted again. work: room TXT_TEXTMAX + 1 units. Status 0; 7 the text is already fixed
// by hand, 8 already fixed; 9 a value mark without its partner (nothing written).
void dim_textfix(const ELEM_REF& dimref, TEXT16* work, int32_t& status);
