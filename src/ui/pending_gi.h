// Words and routines of the message area and the panel manager that the graphics interface
// uses.
// pending: the message area and the panel manager are not built here; MSGAREA holds the
// words the screen layout and the workstation update use, MAXCHARS its start value, and
// pn_init keeps what it is given.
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

// Panel manager start-up: keeps the directory and the panel colours 9, 8, 6, 5, 1, 9, 3 of
// a copy of palette 1 (all 0 when there is none).
void pn_init(const char* directory);
extern char pn_dir[257];
extern int32_t pn_colours[7];

// Start values: rows blank, everything else 0, MAXCHARS 100.
void ms_areastart();
