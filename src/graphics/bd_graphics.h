// PHSTAT, the shared area of PHIGS state that the whole system reads, and its start values.
#pragma once

#include <cstdint>

struct PHSTAT {
  int32_t curtype;      // workstation type index of the open workstation (window mode)
  int32_t openwk;       // id of the open workstation
  int32_t wktype[10];   // workstation type reported by pqwkc for type index k (wktype[k-1])
  int32_t elcount;      // element counter of the counted wrappers
  int32_t elcntsw;      // counting is on while non-zero
  int32_t idxword;      // type index of the last workstation opened
  int32_t modmode;      // last modification mode given to gi_setdus (0, 1, 2)
  float dsp_raster[2];  // screen width and height in device units (pixels)
  float dsp_metres[2];  // display width and height in metres
  int32_t svrgn;        // raster handle saved by cp_psvrgn
  void* auxwdo[2];      // the two auxiliary window records, null when absent
  int32_t lasterr;      // last PHIGS error when it was 5, 205, 209 or 250, else 0
  int32_t devword;      // screen diagonal in whole inches (giqdev returns its address)
  int32_t ctablen;      // colour-table length of the workstation, 0 without colour table
  int32_t wdomode;      // window mode 1, 2 or 3 (zelwdo)
  int32_t immupd;       // 2 while the workstation runs in quick update
  int32_t wkid;         // 1 the screen workstation, 2 during a hardcopy
  int32_t wktypeidx;    // type index returned by gi_pqwkc after the open
  int32_t fbo;          // frame-buffer option (setfbo); 1 or 2 draws the function-key box
  // Session window state (the words the window manager reads so far).
  int32_t ses_curwdo;  // current window word
  int32_t ses_nslots;  // session slots in use
  int32_t ses_multi;   // multi-window switch, 1 on
  int32_t ses_cfg;      // configuration word: the layout's configuration, 0 none
  int32_t ses_laycode;  // layout code of the current layout, 0 none
  int32_t ses_secwdo;   // secondary-view window, 0 none
  int32_t ses_slot[4][4];  // per slot: main window, its model key, second window, its key
  int32_t ses_auxwdo;   // auxiliary window (layout code 7), 0 none
  int32_t ses_auxorg;   // window that was current when the auxiliary window was made
  int32_t ses_ovwdo;    // overview window (layout code 8), 0 none
  int32_t ses_secopt;   // display option: 1 while the current window is a secondary one
  int32_t strchanged;   // the string device of the window library changed
  float strecho[6];     // string device echo area: x from, x to, y from, y to, z from, z to
  int32_t strdev;       // string-device word
  char strinit[80];     // initial string of the string device (blank-padded)
  // Input echo.
  int32_t locdev;    // locator device number, 0 no locator
  int32_t csrtype;   // configured cursor type
  int32_t echoword;  // current echo word 0-6
  // Texts: 1 while the workstation draws slanted text through the text skew extension.
  int32_t txt_skewok;
};
extern PHSTAT phstat;

// Every word 0 except the display size: 1024 by 768 device units, 0.345 by 0.259 metres.
void bd_phstat();

// Start values of the other areas of the graphics interface: the viewport manager, the
// screen geometry, the error file and unit table, the update filter; and of the words of
// neighbouring packages the graphics interface uses until those packages own them.
void gi_areastart();
