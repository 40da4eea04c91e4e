// The shared areas whose start values belong to the base services, and blkall, which
// gives every shared area of the engine its start values in one fixed order before the
// start-up steps read them. Text fields are blank-padded and unterminated.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tavrin.h"  // blkall

// Version block and title field.
struct BD_VERSION {
  char wkid[4];        // "wkid"
  char title[38];      // window title (start-up writes it again)
  char notice[5][38];  // version and notice lines
  char shortnote[16];  // short notice line, shown by the message area
  char legend[7][45];  // legend lines
};
extern BD_VERSION bd_version;

// Drafting, library and notation settings.
struct BD_DRAFT {
  int32_t dspstate[5];    // how the display draws element types: 0, 1, 2, 1, 1
  int32_t geotask[10];    // interactive geometry task words
  int32_t scrgrp1[2];     // screen group flags 1, 1
  int32_t scrgrp2[3];     // 0, 0, 1
  int32_t scrgrp3;        // 0
  char fifden[4];         // feet-inch fraction denominator "16"
  int32_t fifword;        // 0
  char footmark;          // '
  char inchmark;          // "
  char fifsep;            // backslash
  char sysname[256];      // "system"
  char fmtname[14];       // "format"
  char libblank[14];      // blanks
  char stdlib[14];        // "stdlib"
  char stdpath[256];      // installation root (Win32 form) + "\drawings\system\stdnote"
  char stdnote[14];       // "stdnote"
  int32_t dmwords[7];     // 20, 1, 20, 0, 0, 0, 0
  int32_t filewords[11];  // 1, 20, 0 x 5, file mode 0666, directory mode 040777 twice, 0
  int32_t plotlist[2];    // 1, 0
  char path1[256];        // blanks
  char path2[256];        // blanks
  char path3[256];        // blanks
  int32_t pathword;       // 1
  float regendist;        // 0.5 times the units per inch
};
extern BD_DRAFT bd_draft;

// Drawing and dimension parameters: the current block and the defaults block share this
// layout (word 0, words 4-37 the doubles D1-D17, words 38-55 I1-I18, words 56-59, then
// 14 text fields of 17 16-bit units from word 60).
constexpr int DM_NTEXT = 14;
constexpr int DM_TEXTLEN = 17;
struct DIMPARM {
  int32_t p0;
  int32_t spare[3];
  double d[17];                         // d[k - 1] = Dk
  int32_t i[18];                        // i[k - 1] = Ik
  int32_t w[4];                         // words 56-59
  uint16_t text[DM_NTEXT][DM_TEXTLEN];  // text[f - 1][u - 1] = unit u of field f
};
static_assert(offsetof(DIMPARM, d) == 4 * 4 && offsetof(DIMPARM, i) == 38 * 4 &&
              offsetof(DIMPARM, w) == 56 * 4 && offsetof(DIMPARM, text) == 60 * 4);
extern DIMPARM dm_cur;  // current parameters
extern DIMPARM dm_def;  // their defaults (dminit resets from them)
// The degree symbol of angle texts, a word of the current drawing parameters kept beside
// their block; start value and default U+00B0.
extern uint16_t drw_degsym;
constexpr uint16_t DRW_DEGSYM_DEFAULT = 0x00B0;
// Entries (1-based) that the dimension upgrade reads from the current block: D14 the
// extension parameter (inches, 0.5), I3 the end code of new witness lines (10) and I14
// the switch that turns dimension tolerances on (1; 0 off).
constexpr int DM_DEXTPARM = 14;
constexpr int DM_IWITEND = 3;
constexpr int DM_ITOLON = 14;

// Plot and data-management panel words and display option flags.
struct BD_PANEL {
  char fmtsel[4][16];   // format selection texts
  char plotreq[2][16];  // plot request texts
  char panelstate;      // '0'
  int32_t dpflag;       // display flag word
  int32_t vwconv[7];    // view-conversion words, 1
  int32_t dspmthd;      // display method, 0
  int32_t filena;       // file-name option, 1
  int32_t ntwthdsp;     // not-with-display option, 0
  int32_t wthdsp;       // with-display option, 1
};
extern BD_PANEL bd_panel;

// The view task's shared area: what survives between runs of the view and window steps.
struct VWCOM {
  double prevview[4];     // centre x, centre y, scale, angle of the view before the last swap
  float zoommin;          // 0.001, smallest view scale the view steps accept
  float zoommax;          // 1000.0, largest view scale
  int32_t modeitem;       // item of the mode menu the view task starts with, 0
  int32_t prevvalid;      // 1 while the previous view may be swapped back, 0
  int32_t pickeropen;     // 1 while the window-configuration picker is shown, 0
  int32_t restorepend;    // 1 after a fit changed the highlighting, 0
  char refname[40];       // reference model's name, blanks
  int32_t refshown;       // 1 while a reference model is shown, 0
  int32_t refpage;        // model page of the reference model, 0
  int32_t storetoggle;    // 1 saved views go to the overlay model, 0 the current model
  int32_t cfgwords[8];    // window configuration words
  int32_t pickervariant;  // picker structure last built: 1 normal, 2 with the close bar, 0
};
extern VWCOM bd_wintask;

// Model-file control words.
constexpr int MF_CANWORDS = 13;
struct MF_CA {
  int32_t w[MF_CANWORDS];  // 29, 0, 0, 32000, 0, 1, 1, 1, 0, 2100, 0, 64, 1000
};
extern MF_CA mf_ca;
constexpr int MF_CA_LEVEL = 0;     // model file format level written
constexpr int MF_CA_KINDMASK1 = 1;  // the two kind masks of the compatibility checks
constexpr int MF_CA_KINDMASK2 = 2;
constexpr int MF_CA_SIZELIM = 3;   // model size limit
constexpr int MF_CA_DBLWT = 4;     // double-weight word
constexpr int MF_CA_VERSION = 9;   // model format version
constexpr int MF_CA_VIEWLIM = 11;  // view-record limit

// Data-management defaults kept in the profile.
struct BD_DMDEF {
  int32_t flag;   // 0
  int32_t first;  // 128
};
extern BD_DMDEF bd_dmdef;

// Installation file names (20 characters each) and the slot of the open host list file.
struct BD_INSTFILES {
  char installation[20];
  char plotter_table[20];
  char host_list[20];
  char inter_sys[20];
  int32_t hostslot;  // 0 = closed
};
extern BD_INSTFILES bd_instfiles;

// Character class table, indexed by character code 0-256: 1 for 33-128, else 0.
extern int32_t bd_chclass[257];

// Start values of each area of this file (blkall calls them in its order).
void bd_versionstart();
void bd_draftstart();
void bd_fifnotation();  // the feet-inch notation fields of bd_draft
void bd_dimparmstart();
void bd_panelstart();
void bd_wintaskstart();
void bd_mfcastart();
void bd_instfilestart();
void bd_chclassstart();
