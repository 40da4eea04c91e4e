// The message area: three message lines and the menu line with their formats, fields,
// names and flags, their two PHIGS structures, the display of catalogue messages by number,
// clearing, and the nested save and restore of the whole area.
#pragma once

#include <cstdint>

#include "tavrin.h"  // pcmsg
#include "ui/text16.h"

constexpr int32_t MS_COLS = 100;   // columns of a message-area row
constexpr int32_t MS_ROWS = 11;    // rows 1-3 lines, 4 menu line, 5-7 drawn copies, 8-11 zones
constexpr int32_t MS_NSTR = 29;    // system structure ids
constexpr int32_t MS_FIELDS = 12;  // fields a line names
constexpr int32_t MN_ZONES = 4;    // menu-line zones
constexpr int32_t MN_ITEMS = 15;   // item slots of a zone

struct MSGAREA {
  // System structure ids: [0] message line, [1] menu line, [4]-[6] pop-up groups ([5] the
  // pop-up structure), [7] function-key box, [9] delta symbol (-1 until it is taken),
  // [8] the plot preview's information band, [10]-[12] model table header, rows and
  // buttons, [13] instance marker, [14] the plot error sheet, [20] the window-layout
  // picker, [27] key pad.
  int32_t strids[MS_NSTR];
  int32_t fmt[3];                     // current format of lines 1-3 (0 none)
  int32_t ifield[3];                  // input-field word of lines 1-3 (0 none)
  int32_t ifirst[3];                  // input field's first column minus one
  int32_t ilast[3];                   // input field's last column
  int32_t modified[3];                // modified flags of lines 1-3
  char names[3][MS_FIELDS][7];        // names of the messages in the fields (six blanks: none)
  TEXT16 rows[MS_ROWS][MS_COLS + 1];  // text rows, each with its terminating 0 unit
  float base[5];                      // baselines of lines 1-3, the menu line, the menu underline
  float cellw, cellh, cellg;          // character cell width, height and spacing
  int32_t coordmode;                  // 1 Cartesian, 2 cylindrical, 3 spherical
  int32_t ready;                      // 1 once the structures exist
  // Menu-line zones 1-4 (index z - 1).
  int32_t zmenu[MN_ZONES];            // menu number shown (0 empty)
  int32_t zwidth[MN_ZONES];           // its width in columns
  int32_t zfirst[MN_ZONES];           // first column (0 not placed)
  int32_t zlast[MN_ZONES];            // last column
  int32_t zflag[MN_ZONES][MN_ITEMS];  // 1: item underlined
  float zstart[MN_ZONES][MN_ITEMS];   // underline start and end positions
  float zend[MN_ZONES][MN_ITEMS];
};
extern MSGAREA msgarea;

// Row r (1-11) of the area.
inline TEXT16* ms_row(int32_t r) {
  return msgarea.rows[r - 1];
}

// Start values: rows blank and terminated, names blank, coordinate mode 1, all else 0;
// also the catalogues, the message parameters and the snapshot stack.
void ms_areastart();

void ms_areaids(int32_t& status);
void ms_areainit(int32_t& status);
int32_t ms_display(const int32_t& n, const int32_t& count, const int32_t& kind);
// Shows message n with a 16-bit text (0-ended) after its own text.
void ms_displaytail(const int32_t& n, const TEXT16* tail);
void ms_fieldpos(const int32_t& first, const int32_t& last, const int32_t& just,
                 const int32_t& length, int32_t& start, int32_t& end);
// out needs room for the text and its terminator.
void ms_coordltr(const TEXT16* in, TEXT16* out);
void ms_clearmsg(const int32_t& n);
// Removes a message from the message line: its field (ms_clearmsg); number 0 clears the
// whole message line and takes every menu off the menu line (mn_remove 0), so that what a
// mode showed there is gone before the next one shows its own.
void ms_remove(const int32_t& number);
void ms_clrline(const int32_t& line);
// Blanks the line (1-3) that holds message n and marks it for redrawing, when the line is in
// use (its format and names are kept); nothing when no line holds the message.
void ms_blankline(const int32_t& n);
void statem(const int32_t& op);
// Snapshots on the stack (for tests).
int32_t ms_savedepth();

// Display attribute words the two structures use.
int32_t ms_msgcolr();
int32_t ms_mnucolr();
