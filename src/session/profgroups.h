// The settings that the user profile carries, in twelve groups, each with a reader that
// applies the records of its tags and a writer that writes them from the current values.
// Settings that have a place elsewhere (drawing units, drafting and library names, the
// model-file control words, the drawing parameters, the colour table, the set-up values)
// are read and written there; PF_STORE holds the rest.
#pragma once

#include <cstdint>

#include "tavrin.h"  // gtdmdf, stdmdf

constexpr int32_t PF_MAXWIDTHS = 10;  // name-field widths the data-management layout holds

// The profile's colour-model name (256 characters, blank-padded; tag 58) and the switch
// that asks for the colour table at start-up (tag 36).
struct PF_COLRMODEL {
  char name[256];
  int32_t ask;
};
extern PF_COLRMODEL pf_colrmodel;

// The profile values without an area of their own. The others go where their readers look:
// the colour sources (tags 66 and 23) to the display attribute words that a model's
// attribute control element starts from, the key box id (tag 12) to the key-box table's
// start box, the axis-label setting (tag 70) and the display words and tolerances (tags 50,
// 59, 60, 68) to DSPSTAT.
struct PF_STORE {
  // data management
  int32_t stdflag;   // the model directory is the standard one
  int32_t listmode;  // name-field layout: -1, 0 or 1
  int32_t nfields;
  int32_t widths[PF_MAXWIDTHS];
  int32_t totalwidth;
  int32_t dmswitch;    // 2 on, 1 off
  char colrname1[15];  // colour model names (the switch and path: pf_colrmodel)
  char colrname2[15];
  int32_t dmword65;
  // units and attributes
  int32_t txtopt;  // text option word (tag 43)
  // text parameters
  int32_t txtword8;  // stored default text word 8 (tag 45)
  int32_t crvopt;  // curve option word (tag 55)
  // key box and notation: the window fit factor and its reciprocal (tag 52), which no fit
  // operation reads (the fits take a fixed margin)
  float fitfac;
  float fitrecip;
  // angle block
  double angd[7];
  double angle;          // radians
  int32_t angdms[2][3];  // the two angles of tag 27
  int32_t angw[4];
  float ang28;
  int32_t angw54;
  int32_t angw63;
  int32_t tab26[26][26];  // read over by the model-file subsystem
  int32_t tab10[10][10];
  int32_t tabflag;
  // block 29 and block 49
  int32_t blk29[20];
  int32_t blk49w[17];
  double blk49len;  // inches
};
extern PF_STORE pf_store;

// The twelve groups, in the order pf_read and pf_write run them.
void pf_rddm();
void pf_wrdm();
void pf_rdunits();
void pf_wrunits();
void pf_rdmfctl();
void pf_wrmfctl();
void pf_rddraw();
void pf_wrdraw();
void pf_rdtext();
void pf_wrtext();
void pf_rddisp();
void pf_wrdisp();
void pf_rddt();
void pf_wrdt();
void pf_rdkeys();
void pf_wrkeys();
void pf_rdangle();
void pf_wrangle();
void pf_rdblk29();
void pf_wrblk29();
void pf_rdinput();
void pf_wrinput();
void pf_rdblk49();
void pf_wrblk49();

// The display option pair (tag 62): the area-fill tolerance setting (AFCA tolset, a
// double in inches; 0 or below: automatic) as two words, the low half first, as the
// profile record keeps doubles. The curve option word (tag 55), the text option word
// (tag 43).
void pf_getdspopt(int32_t* pair);
void pf_setdspopt(const int32_t* pair);
int32_t pf_getcrvopt();
int32_t pf_gettxtopt();
void pf_settxtopt(const int32_t& value);

// Range tests: 1 when the value is out of range (a value that is no number fails each).
int32_t pf_rngint120(const int32_t& v);    // 0 to 120
int32_t pf_rngdbl10(const double& v);      // 0 to 10
int32_t pf_rngdblpos(const double& v);     // at least 0
int32_t pf_rngblk49(const double& v);      // 0 to 1000
int32_t pf_rngaperture(const int32_t& v);  // 1 to 32
int32_t pf_rngangle(const double& v);      // 0.0005 to 20000
int32_t pf_rngfit(const float& v);         // 1000 to 10000
int32_t pf_rngdisp(const float& v);        // above 0
int32_t pf_rngbyte(const int32_t& v);      // 0 to 255
int32_t pf_rngsizelim(const int32_t& v);   // 5000-32000 below level 2100, else 5000-60000

// Characters 4-6 of text := "0", then the character at the position in block-49 word 13
// := "1" (positions 1 to length).
void pf_blk49mask(char* text, const int32_t& length);
