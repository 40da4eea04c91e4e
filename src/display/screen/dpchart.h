// Items of the screen areas: the pickable field boxes of the message lines, the colour chart
// beside the colour panel, the text and line items the area panels write, and the words of
// the colour panel that the chart reads with its layout table.
//
// Area panels are shown, rebuilt and removed by one routine each with a mode: 1 show, 3
// rebuild after a screen change, any other value remove.
#pragma once

#include <cstdint>

#include "ui/text16.h"

// Colour-panel words read by the chart.
extern int32_t CP_SIDE;     // 0 the panel strip stands right of the graphics area, 1 left
extern int32_t CP_NCOLR;    // user colours defined, 0-120
extern int32_t CP_CHARTON;  // 1 while the chart is shown
extern int32_t CP_PRESET;   // 1 large screen, 2 small screen

// The colour layout table: one set of values per preset (fractions of the graphics area; x
// across its width, y across its height; d values are steps).
struct CP_LAYSET {
  float stripw;            // strip width w
  float headx, heady;      // panel heading position
  float pagex, pagey;      // page buttons origin
  float pagedx, pagedy;    // page buttons step
  float sysx, sysy;        // system page button position
  float stepxr, stepyr;    // step block origin
  float stepdxr, stepdyr;  // step block steps
  float lblx[4];           // labels of buttons 30, 31, 32, 33: x
  float ly0, ldy;          // list origin and row step
  float lnumx;             // list number x
  float lsysx;             // list system item text x
  float lcurx;             // list current marker x
  float lkindx;            // list kind marker x
  float lcellx0, lcellx1;  // list cell x range
  float lcoy, lch;         // list cell y offset and height
  float loutx0, loutx1;    // list outline x range
  float loy, loh;          // list outline y offset and height
  float charthx, charthy;  // chart heading position
  float chartx0, charty0;  // chart grid: left edge and lowest edge of the first row
  float chartcell;         // chart cell edge, fraction of the graphics-area width
};
extern const CP_LAYSET CP_LAYOUT[2];  // [0] large, [1] small
// The values of the current preset (CP_PRESET 2 small, any other value large).
const CP_LAYSET& cp_layout();

// The chart's area word and structure id (0 = none taken yet).
extern int32_t AR_CHART;
extern int32_t ST_CHART;

// Rebuilds the field boxes of message line line (1-3) for the message format.
void dp_msgarea(const int32_t& line, const int32_t& format);
// Shows (1), rebuilds (3) or removes (other) the colour chart. Status 1 when its area cannot
// be created, else 0.
void dp_rbldarea(const int32_t& mode, int32_t& status);
// Mode 1 moves the chart's marker block after a change of CP_NCOLR; mode 2 lays the chart's
// area out again after a change of CP_SIDE; other modes do nothing.
void dp_arealbl(const int32_t& mode);
// One text primitive at (x, y): colour 0 or more sets the text colour first; message number
// 0 writes the given 0-terminated text, another number that message's text. At most 256
// units are written; x is at least 0.005.
void dp_txtitem(const float& x, const float& y, const int32_t& colour, const int32_t& msgno,
                const TEXT16* text);
// Polyline colour, then the line (x1, y1)-(x2, y2).
void dp_plcolr(const float& x1, const float& y1, const float& x2, const float& y2,
               const int32_t& colour);

// Start values of the chart's and the colour panel's words.
void bd_dspareas();
