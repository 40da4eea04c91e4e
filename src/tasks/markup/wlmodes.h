// The markup task's settings and modes: its option words (WLOPTS), its own environment
// (colour, colour-bar state, line attributes, text parameters), the user's environment
// saved while the markup environment is in force, the numbered task modes that switch
// between them, the colour operations and the hook of model event 7 that draws a shown
// markup model over the windows' drawings, and the hook of model event 6 that keeps the
// task's element references on the markup model's elements across a compaction.
#pragma once

#include <cstdint>

// The markup model's handle: page 0, system slot 217.
constexpr int32_t WL_MARKUP = 217;

// Option words of the task.
struct WLOPTS {
  int32_t action;        // wl_action: item of menu 600017, 1 to 5
  int32_t dispchoice;    // wl_dispchoice: item of menu 600001, 1 shown, 2 hidden
  int32_t closechoice;   // wl_closechoice: item of menu 600002, 0 no close pending
  int32_t tool;          // wl_tool: item of menu 600004, 0 to 7
  int32_t shape;         // wl_shape: item of menu 600007, 1 to 6
  int32_t chgtool;       // wl_chgtool: item of the change tool's menu
  int32_t findkinds[3];  // wl_findkinds: area fills, texts, polylines on
  int32_t finddir;       // wl_finddir: 1 forwards, -1 backwards
  int32_t found[2];      // wl_found: the element the find tool showed last
  int32_t grpkind;       // wl_grpkind: item of menu 600014
  int32_t movecount;     // wl_movecount
  int32_t copycount;     // wl_copycount
  int32_t mwswitch;      // wl_mwswitch: pop-up 10600000
  int32_t fillswitch;    // wl_fillswitch: pop-up 10600001
  int32_t styleswitch;   // wl_styleswitch: pop-up 10600003
  int32_t smallsel;      // wl_smallsel: pop-up 10600005
  int32_t largesel;      // wl_largesel: pop-up 10600004
  int32_t cbarswitch;    // wl_cbarswitch: pop-up 10600002
  int32_t arrowswitch;   // wl_arrowswitch: pop-up 10600006
};
extern WLOPTS wl_opts;

// The task's own colour-bar state: the words it keeps for the display's colour-bar words
// while the markup environment is in force.
struct WL_CBAR {
  int32_t colour;    // current colour
  int32_t ncolours;  // number of colours
  int32_t page;      // current page
  int32_t shown;     // colour bar shown
  int32_t layout;    // layout word
  int32_t extended;  // extended colour area open
};

// The task's settings, set up at the first run and kept until the program ends.
struct WL_SETTINGS {
  int32_t colour;       // markup colour
  WL_CBAR cbar;         // colour-bar state
  int32_t lineattr[6];  // width, byte 2, byte 3, non-geometry font, geometry font, width byte
  int32_t textblk[14];  // text parameter block
  float small;          // SMALL text height
  float large;          // LARGE text height
  int32_t styleon;      // text style word 13 when on
  int32_t styleoff;     // ... when off
  double fillreal[6];   // fill values (reals)
  int32_t fillint[5];   // fill values (integers)
  int32_t fillcopy;     // the task's copy of the fill switch
  int32_t arrowcopy;    // the task's copy of the arrow switch
  char name[24];        // markup name, blank-padded
  int32_t grouprec;     // 1 once the user's group and subgroup are recorded
};
extern WL_SETTINGS wl_set;

// The user's environment saved on entering mode 6 and put back on leaving mode 3.
struct WL_SAVED {
  int32_t model;
  int32_t colour;
  WL_CBAR cbar;  // the display's colour-bar words (extended unused)
  int32_t lineattr[6];
  int32_t textblk[14];
  int32_t dpflag;
};
extern WL_SAVED wl_saved;

// Program-wide words of the task.
struct WL_STATE {
  int32_t loaded;     // 1 while slot 217 holds a markup model
  int32_t shown;      // 0 none yet, 1 shown, 2 hidden
  int32_t phase;      // set-up phase: 0 after start-up, 1 after mode 2 was left, 2 set up
  int32_t dispshown;  // the display's colour-bar shown flag
  char group[16];     // warm-start state block: group, subgroup, markup name
  char subgroup[16];
  char mdlname[24];
};
extern WL_STATE wl_state;

// Start values of every word above (the settings as before the first run).
void wl_optstart();

void wl_entermode(const int32_t& n, int32_t& status);
void wl_leavemode(const int32_t& n, int32_t& status);
void wl_enterstate(const int32_t& n, int32_t& status);
void wl_enterpanel(const int32_t& n, int32_t& status);
void wl_leavestate(const int32_t& n, int32_t& status);
void wl_leavepanel(const int32_t& n, int32_t& status);
void wl_defaults(const int32_t& k, int32_t& status);
// Makes c the current colour, the markup colour and the colour bar's current colour;
// status 1 (nothing changed) for a colour below 0 or above the colour count.
void wl_setcolor(const int32_t& colour, int32_t& status);
// The 1-based index of the colour (k, r, g, b) in the current model's colour table.
// Status 2 for a value outside 0 to 100; 4 when no entry matches, when the model has no
// attribute control element, or when the table's counts do not fit its data block.
void wl_findcolor(const int32_t& r, const int32_t& g, const int32_t& b, const int32_t& k,
                  int32_t& index, int32_t& status);
// Moves the colour bar's page marker from the user's page to the task's (1) or back (2).
void wl_structs(const int32_t& k);
// The hook of model event 6 (the writer's move report: model handle; the old offsets; the new
// ones): the markup queue's entries and the find tool's element follow the markup model's
// moved elements, and forget those that are gone.
void wl_movehook(const int32_t& c1, int32_t* a1, const int32_t& c2, int32_t* a2, const int32_t& c3,
                 int32_t* a3);
// The hook of model event 7 (a window's models have been displayed).
void wl_disphook(const int32_t& c1, int32_t* a1, const int32_t& c2, int32_t* a2, const int32_t& c3,
                 int32_t* a3);
// The start-up step of the task: enter modes 1, 2 and 5, leave mode 1, stopping at the
// first non-zero status.
void wl_startup(int32_t& status);
