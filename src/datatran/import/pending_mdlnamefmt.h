// The model-name layout: the number of name fields, their widths and the total length.
// pending: data management's model-name layout (subsystem 16) is not built; this holds
// its start values (one field of width 20), which its parameter file will replace.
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
