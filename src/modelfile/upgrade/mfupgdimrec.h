// Settings of dimensions read from their old records and texts: the number format of a
// dimension value text and the end code of new witness lines.
#pragma once

#include <cstdint>

#include "ui/text16.h"

// Mode 2 also reads the unit characters at the end (feet, inches, degrees).
void mf_dimvalcls(const int32_t& mode, const TEXT16* text, int32_t& format, int32_t& status);
// The end code of new witness lines: the current drawing parameter I3 (10 at start).
int32_t mf_witcode();

#include "model/mdtab.h"

// The settings of a dimension's old record and text (counts and forms of up to two value
// texts); pair1 and pair2 receive the upper and lower tolerance values. A tolerance is cut
// out of a value text only while the current drawing parameter I14 is not 0.
void mf_upg_dimset18(const ELEM_REF& dim, int32_t& count, int32_t& kind, int32_t& format1,
                     int32_t& tol1, double* pair1, int32_t& format2, int32_t& tol2,
                     double* pair2, int32_t& status);
// Moves a dimension's old record into its sub-records 100 to 104. Status 0; 10900 no text
// part (the caller deletes the dimension); -1 no memory; 103 not a dimension.
void mf_upg_dimrec18(const ELEM_REF& dim, int32_t& status);
// The same move for a dimension as the import builds it: its value group (type 3009: the
// value, the text angle, the unit word as value 2, the radial centre) becomes sub-records
// 100 to 104 and is deleted. Status 0; 9876 no text part (the group stays); -1 no memory;
// 103 not a dimension.
void mf_upg_dimgrp(const ELEM_REF& dim, int32_t& status);
