// Words and routines of the message area that the graphics interface uses.
// pending: the message area is not built here; MSGAREA holds the words the screen layout
// and the workstation update use, MAXCHARS its start value.
#pragma once

#include <cstdint>

#include "ui/text16.h"

constexpr int32_t MS_COLS = 100;  // columns of a message-area row
constexpr int32_t MS_ROWS = 11;   // rows 1-3 lines, 4 menu line, 5-7 drawn copies, 8-11 zones

struct MSGAREA {
  int32_t strids[29];                   // system structure ids; [0] the message-line structure
  int32_t fmt[3];                       // current format of lines 1-3
  int32_t ifield[3];                    // input-field word of lines 1-3 (0 none)
  int32_t ifirst[3];                    // input field's first column minus one
  int32_t ilast[3];                     // input field's last column
  int32_t modified[3];                  // modified flags of lines 1-3
  TEXT16 rows[MS_ROWS][MS_COLS + 1];    // text rows, each with its terminating 0 unit
  float base[5];                        // baselines of lines 1-3, the menu line, the menu underline
  float cellw, cellh, cellg;            // character cell width, height and spacing
  int32_t ready;                        // 1 once the structures exist
};
extern MSGAREA msgarea;

// Message-area line width in characters (start 100).
extern int32_t MAXCHARS;


// Start values: rows blank, everything else 0, MAXCHARS 100.
void ms_areastart();
