// Screen areas: the screen-area table AREATB (one record per viewport id 1-31, the view
// words of each area and the area stack), the start-up areas, making, laying out and
// releasing areas while the program runs, the conversion between fractions of the graphics
// area and screen coordinates, and the accessors of the screen geometry.
//
// An area is one PHIGS view: its number is its viewport id, which is also the view index.
// Rectangles are (x min, x max, y min, y max) in normalised screen coordinates.
#pragma once

#include <cstdint>

constexpr int32_t AREA_NID = 31;    // viewport ids 1-31
constexpr int32_t AREA_NSLOT = 30;  // slots of the area stack

// One area record (nine 32-bit words).
struct AREAREC {
  int32_t slotid;    // 1: low 16 bits the stack slot (signed, 0 not in use), high 16 the id
  int32_t viewword;  // 2: packed bytes 2 (allocated), view-attributes flag, switch 1, switch 2
  int32_t colours;   // 3: low 16 bits view colour 1 (background), high 16 view colour 2 (border)
  float vp[4];       // 4-7: the viewport rectangle
  int32_t classes;   // 8: packed bytes: class 1 accepted, class 2 accepted, 0, 0
  int32_t onoff;     // 9: on/off flag of the input handling
};
static_assert(sizeof(AREAREC) == 36, "an area record is nine words");

// The view words of an area (six 32-bit words).
struct AREAVIEW {
  int32_t inuse;   // 1 while the area exists
  float win[4];    // the window rectangle in the area's own coordinates
  int32_t posted;  // structure posted on the area (0 none), kept by gi_postvw
};

// The area stack: areas made while the program runs take slots 1, 2, ... (bottom is the
// highest of them), the start-up areas take 30, 29, ... (top is the lowest of them).
struct AREASTK {
  int32_t slot[AREA_NSLOT];  // slot k at slot[k - 1]: a viewport id
  int32_t bottom;            // start 0
  int32_t top;               // start 31
};

struct AREATB {
  AREAREC rec[AREA_NID];    // viewport id k at rec[k - 1]
  AREAVIEW view[AREA_NID];  // viewport id k at view[k - 1]
  AREASTK stk;
};
extern AREATB areatb;

// Area words of the start-up areas: their viewport ids (0 = the area does not exist).
extern int32_t AR_MENU;    // the menu band (pop-up bar)
extern int32_t AR_MSG;     // the message area
extern int32_t AR_PROMPT;  // the prompt strip (menu line)
extern int32_t AR_KEYBOX;  // the function-key box

// Colour words of the screen areas (colour indexes; start values in bd_scrareas). They are
// the display-attribute colours of the areas and their panels.
enum DSP_AREACOLR : int32_t {
  DSP_CBACK,    // area background
  DSP_CSYS5,    // fifth system colour
  DSP_CTEXT,    // item text
  DSP_CLABEL,   // button labels
  DSP_CEDGE,    // area border
  DSP_CHILITE,  // highlight, third system colour
  DSP_CSYS2,    // second system colour
  DSP_CSYS1,    // first system colour, fill of cells beyond the colour count
  DSP_CSYS4,    // fourth system colour
  DSP_CBASE,    // colour index of user colour 1
  DSP_CPLAIN,   // unselected page-button text
  DSP_CEDGE0,   // border when the workstation has no colour count
  DSP_NAREACOLR
};
extern int32_t dsp_areacolr[DSP_NAREACOLR];

// The menu band box (x min, x max, y min, y max), written by gi_setscrn.
extern float dp_scrbox[4];

// The record and view words of viewport id k, null outside 1-31.
AREAREC* dp_arearec(int32_t id);
AREAVIEW* dp_areaview(int32_t id);
// Slot (word 1 low half, signed) and own id (word 1 high half) of a record.
int32_t dp_areaslot(const AREAREC& r);
int32_t dp_areaid(const AREAREC& r);
// True when the area number names an area in use (its record holds its own id and a slot).
bool dp_validarea(int32_t area);
// The areas in use, in ascending viewport id; at most max of them go into ids. Returns the
// number of areas in use.
int32_t dp_areaids(int32_t* ids, int32_t max);

// Creating, releasing and laying out areas. Colours are colour indexes; a colour that is
// not below the workstation's colour count is replaced by the area default.
void dp_iniareas(int32_t& status);
void dp_fixarea(const int32_t& sw1, const int32_t& colr1, const int32_t& sw2, const int32_t& colr2,
                int32_t& area, int32_t& status);
void dp_areavpset(const int32_t& sw1, const int32_t& colr1, const int32_t& sw2,
                  const int32_t& colr2, int32_t& area, int32_t& status);
void dp_areavp(const int32_t& area, int32_t& status);
// Input classes accepted in an area: byte 3 := 1 when one of the n classes is 1, byte 2 := 1
// when one is 2; bytes 1 and 0 kept.
void dp_setarea(const int32_t& area, const int32_t& n, const int32_t* classes);
// Mode 1: the graphics area, with a window of its size in inches centred on 0; other modes:
// the given window onto the given viewport. Returns 0 when the view was set, 1 when the
// record is free, 2 when window and viewport give no mapping.
int32_t dp_arealay(const int32_t& mode, const int32_t& area, const float window[4],
                   const float viewport[4]);
// Lays the start-up areas out again from the current screen geometry (mode 2 layouts).
void dp_areasrelay();
// Mode 0: fractions (a, b) of the graphics area to screen coordinates (x, y); mode 1 the
// screen point (a, b) to fractions; other modes leave x and y.
void dp_geoconv(const int32_t& mode, const float& a, const float& b, float& x, float& y);

// Moves area a to directly after (mode 2) or before (mode 3) area b in the stack order of
// the areas made while the program runs, renumbering the slots of the records it moves.
// Nothing happens unless both are such areas.
void dp_areamove(int32_t mode, int32_t a, int32_t b);

// Accessors of the screen geometry.
void dp_qgeowd1(float& px, float& py);                        // one device pixel in NPC
void dp_qgeowd2(float& w, float& h);                          // the graphics area in inches
void dp_qgeowd3(float& x0, float& x1, float& y0, float& y1);  // the screen rectangle
void dp_qbox4(float& x0, float& x1, float& y0, float& y1);    // the menu band box
// Kind 1: standard character height, width and spacing; other kinds change nothing.
void dp_qtxtsz(const int32_t& kind, float& height, float& width, float& spacing);
void gi_qdspbox(const int32_t& ws, const int32_t& n, float& a, float& b);
int32_t gi_qwkid(int32_t& ws);
void gi_setscr4(const float& x0, const float& x1, const float& y0, const float& y1);
void gi_setgeo4(const float& x0, const float& x1, const float& y0, const float& y1);

// Start values of the table, the stack, the area words and the menu band box.
void bd_scrareas();
