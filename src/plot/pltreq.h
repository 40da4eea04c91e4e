// The plot set-up values of the session and the two in-memory plot request lists.
#pragma once

#include <cstdint>

#include "base/arena.h"
#include "tavrin.h"  // pltu_inipsu, pltu_getpsu, pltu_setpsu, pltu_reqinf

// The plot set-up values. Text values are fixed-width byte areas; a reader takes the
// text up to its first zero byte.
struct PSUCA {
  int32_t sheet;       // non-zero: a request plots the model's drawing sheet
  int32_t copies;      // copies of new requests
  int32_t hardcopy;    // hardcopy mode: 0 off, 1 and 2 the two modes
  int32_t plotter;     // 1-based row of the chosen plotter, 0 none chosen
  char program[12];    // scheduler program name under the installation's BIN directory
  char reqfile[20];    // request file reserved for the first request list
  int32_t reqnum;      // number of the request being edited or added
  int32_t batch;       // non-zero while requests are collected in the reserved file
  char plottext[80];   // the chosen plotter's text
};
extern PSUCA psuca;

// Bytes of one overplot name.
constexpr int32_t PRQ_NAMELEN = 272;

// One plot request. Texts are zero-terminated within their areas.
struct PRQ_REC {
  int32_t number;
  char plotter[81];
  char group[21];
  char subgroup[21];
  char newplot[272];
  int32_t sheetkind;  // 0 no sheet, 1 the model's own sheet, 2 the named sheet
  char sheetname[49];
  int32_t copies;
  int32_t count;      // overplot names
  char comment[129];
  addr32 names;       // count x PRQ_NAMELEN bytes, 0 when count is 0
  int32_t format;     // non-zero: the sheet size comes from the named format
  char formatname[41];
  int32_t placement;  // non-zero: the six values are present
  double values[6];   // load x, load y, angle, scale, height, width
  PRQ_REC* prev;
  PRQ_REC* next;
};

// The first record of list 0 or 1 (null when empty).
PRQ_REC* prq_head(int32_t list);
// The overplot names of a record (null when it has none).
const char* prq_names(const PRQ_REC& r);
// Frees every record of a list.
void prq_clear(int32_t list);
