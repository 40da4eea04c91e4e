// The width panel and the width list: the strip at the edge of the graphics area with two
// headings, page buttons and four bottom buttons, and beside it the list of the model's line
// widths (or, in table mode, of the width table) of which the list area's window shows one
// page. Both structures are built anew whenever they are shown.
#pragma once

#include <cstdint>

extern int32_t WP_PRESET;   // 1 large screen, 2 small screen
extern int32_t WP_PERPAGE;  // widths per page: 20 large, 10 small
extern int32_t WP_PAGE;     // page shown, 1 up
extern int32_t WP_CURWID;   // current width (index into the model's widths), 0 none
extern int32_t WP_CURALT;   // current width in table mode
extern int32_t WP_SIDE;     // 0 the strip stands at the right, 1 at the left
extern int32_t WP_TABMODE;  // 1: the list shows the width table WP_TABVAL

// The width layout table: one set of values per preset (fractions of the graphics area).
struct WP_LAYSET {
  float stripw;          // strip width w
  float head1x, head1y;  // first heading position
  float head2x, head2y;  // second heading position
  float pagex, pagey;    // page buttons origin
  float pagedx, pagedy;  // page buttons steps
  float lblx[4];         // labels of buttons 30, 31, 32, 33: x
  float wy0, wdy;        // list origin and row step
  float valx;            // list value x
  float markx;           // list marker x
  float loutx0, loutx1;  // list outline x range
  float loy, loh;        // list outline y offset and height
};
extern const WP_LAYSET WP_LAYOUT[2];  // [0] large, [1] small
// The values of the current preset (WP_PRESET 2 small, any other value large).
const WP_LAYSET& wp_layout();

// Area words and structure ids of the panel and the list (0 = none).
extern int32_t AR_WPANEL;
extern int32_t AR_WLIST;
extern int32_t ST_WPANEL;
extern int32_t ST_WLIST;

// Start values: large preset, page 1, no current width, right side, table mode off.
void dp_wpanelstart();
// Chooses the preset from the screen diagonal and maps WP_PAGE onto the new pages.
void dp_wppreset();

// Shows (1), rebuilds (3) or removes (other) the width panel and the list. Status 1 when an
// area cannot be created (nothing is drawn for it), else 0.
void dp_rbldgrp2(const int32_t& mode, int32_t& status);
// The same for the width list alone.
void dp_grp2body(const int32_t& mode, int32_t& status);
