// The model-name layout: the number of name fields, their widths and the total length.
// Its start values are one field of width 20; data management's start replaces them with
// the name-field widths of its parameter file.
#pragma once

#include <cstdint>

constexpr int32_t MDL_MAXFIELDS = 5;

struct MDLNAMEFMT_AREA {
  int32_t nfields;               // 1 to 5
  int32_t width[MDL_MAXFIELDS];  // width of each field
  int32_t total;                 // sum of the widths
};
extern MDLNAMEFMT_AREA MDLNAMEFMT;

void dt_mdlfmtstart();
// The layout of nfields fields of the given widths (the first five taken; a count outside
// 1..5 or widths below 1 leave the start values).
void dt_mdlfmtset(const int32_t& nfields, const int32_t* widths);
