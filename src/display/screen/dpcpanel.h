// The colour panel and the colour list: the strip at the edge of the graphics area with the
// page buttons, the step block with the current colour's values and four bottom buttons,
// and beside it the list of all 125 colours of which the list area's window shows one page.
// Shown (mode 1), rebuilt after a screen change (3) or removed (other modes); edited in
// place while shown.
#pragma once

#include <cstdint>

extern int32_t CP_PERPAGE;  // user colours per page: 20 large, 10 small
extern int32_t CP_PAGES;    // pages, the last the system-colour page: 7 large, 13 small
extern int32_t CP_PAGE;     // page shown, 1 to CP_PAGES
extern int32_t CP_CURCLR;   // current colour 1-120; 0 none (the system page shows)
extern int32_t CP_BTN32;    // button 32 active
extern int32_t CP_BTN33;    // button 33 active

// Area words and structure ids of the panel and the list (0 = none).
extern int32_t AR_CPANEL;
extern int32_t AR_CLIST;
extern int32_t ST_CPANEL;
extern int32_t ST_CLIST;

// Start values: large preset, page 1, colour 1, both buttons active, no areas.
void dp_cpanelstart();
// Chooses the preset from the screen diagonal (below 10 inches small) and maps CP_PAGE
// onto the new pages when the preset changes.
void dp_cppreset();
// Page of list item c (1-120 user colours; any item above them is on the system page).
int32_t dp_cppageof(int32_t c);
// Page to show: CP_PAGE in mode 3, the system page when no colour is current, else the page
// of the current colour.
int32_t dp_cpshowpage(int32_t mode);
// The list row of the current item: CP_CURCLR, or 122 (system colour 1's cell) for none.
int32_t dp_cpcuritem();

// Shows (1), rebuilds (3) or removes (other) the panel and the list. Status 1 when an area
// cannot be created (nothing is drawn for it), else 0.
void dp_rbldgrp1(const int32_t& mode, int32_t& status);
// The same for the list alone.
void dp_grp1body(const int32_t& mode, int32_t& status);
// In-place edits of the shown panel and list (modes 1-13): 1 show page page; 2 current-item
// outline and values; 3 write values (red, green, blue); 4 colour-in-use marker; 5 move the
// name-2 marker block; 6 switch sides (list laid out for page page); 7 outline around
// system colour page; 8, 9 label of button 32 highlighted or plain; 10, 11 button 32 off or
// on; 12, 13 button 33 off or on. Other modes do nothing.
void dp_grp1alt(const int32_t& mode, const int32_t& page, const int32_t* values);

// Shared by the area panels.
// True when structure id exists in the structure store.
bool dp_stexists(int32_t id);
// The rebuild rule after a screen change: the structure, when it exists, is deleted; true
// when it was posted on some view (so it is to be built again).
bool dp_rbldrule(int32_t id);
// The strip at the panel side: viewport (x across the strip at the side, y the whole
// height) and window (x across the strip at the right, y the whole height), as fractions
// converted to screen coordinates. inset (screen units) narrows both x ranges on each side.
void dp_striprects(float stripw, int32_t side, float inset, float win[4], float vp[4]);
// A closed 5-point outline from (x0, y0) to (x1, y1) in colour index colour.
void dp_outline(float x0, float y0, float x1, float y1, int32_t colour);
// Screen x, screen y of graphics-area fractions, and a height fraction in screen units.
float dp_fracx(float f);
float dp_fracy(float f);
float dp_frach(float f);
// Takes an area for a panel (sw2 1) or a list (sw2 0), or keeps the one still held from an
// earlier show, so that showing twice takes no second area. False when none can be had
// (area 0).
bool dp_panelarea(int32_t sw2, int32_t& area);
// Releases a panel's or list's area; the word becomes 0 (the id may go to another area).
void dp_panelfree(int32_t& area);
// A structure id from the pool when id is 0.
void dp_panelid(int32_t& id);
// The frame of the four bottom buttons in DSP_CPLAIN: three lines from x0 to x1 at y0 + 2b,
// y0 + b and y0, and one at xb from y0 to y0 + 2b.
void dp_panelframe(float x0, float x1, float xb, float y0, float b);
// The common start of a panel's show, rebuild and remove routine. Other modes release the
// panel's area and remove the list (body). Mode 3 rebuilds the list first, then applies the
// rebuild rule to the panel structure. The preset is chosen in modes 1 and 3; mode 1 takes
// the panel's area (status 1 when none can be had). True when the panel is to be laid out
// and built.
bool dp_panelmode(int32_t mode, void (*preset)(), void (*body)(const int32_t&, int32_t&),
                  int32_t strid, int32_t& area, int32_t& status);
