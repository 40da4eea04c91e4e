// The plot panel work area: the state of a request being collected between the callbacks
// of the request list, the request choices, the request editor and submission and the
// plotter list. One instance for the session; it keeps its contents between runs of the
// panel.
#pragma once

#include <cstdint>

constexpr int32_t PLTW_ROWS = 129;     // chosen rows: the base model and 128 overlays
constexpr int32_t PLTW_LISTED = 300;   // listed rows kept until a submission
constexpr int32_t PLTW_SLOTLEN = 272;  // bytes of a model slot
constexpr int32_t PLTW_ROWTEXT = 40;   // bytes of a saved row text

// The panel's list switch: the request list is entered only at this value.
constexpr int32_t PLTW_REQLIST = 9045;
// Its fixed value: commands 106 and 108 run the preview and the queue status list.
constexpr int32_t PLTW_FIXED = 9016;

struct PLTWORK {
  int32_t copies;               // copies last keyed in
  int32_t overlay;              // 0 a picked row is a base model, 1 further rows are overlays
  int32_t obatch;               // 1 while overplot requests are held in memory
  int32_t nnamed;               // 1 once the new-plot request file has a name
  int32_t onamed;               // 1 once the overplot request file has a name
  int32_t kind;                 // next request: 1 new plot, 0 overplot
  int32_t cmode;                // comment: 0 keyed in, 1 shown and sent, 2 none
  int32_t placed;               // 1 when the base model has an edited placement
  int32_t rows[PLTW_ROWS];      // [0] the base model's list row (0 none), then its overlays
  int32_t fromrec;              // 1 when the editor took the placement from the plot record
  int32_t listvp;               // viewport of the request list
  int32_t listed[PLTW_LISTED];  // rows that went into a request; 0 ends the table
  int32_t ncopies;              // copies of the new-plot requests collected
  int32_t ocopies;              // copies of the overplot requests collected
  int32_t ocount;               // overplot requests collected
  int32_t noverlays;            // overlay models of the base model (0 to 128)
  double place[6];              // load x, load y, angle (degrees), scale, height, width
  char comment[100];            // comment of the next request (80 characters used)
  int32_t sheetkind;            // 0 no draft view, 1 the sheet switch, 2 a named draft view
  char sheetname[48];           // C text
  char ofile[20];               // overplot request file name, blank while none
  char saved[PLTW_ROWS][PLTW_ROWTEXT];  // status column of each chosen row before its mark
  char plotter[80];
  char group[20];                       // C text
  char subgroup[20];                    // C text
  char format[40];                      // C text, at most 20 characters
  char slots[PLTW_ROWS][PLTW_SLOTLEN];  // [0] the base model's name and a zero; overlays
                                        // blank-padded
  // Beside the table: the panel's list switch (set by the installation's set-up file and
  // the menus of the plotter list and the queue status list) and whether the
  // request editor runs for the request list (then the placement stays here only).
  int32_t listswitch;
  int32_t forlist;
  int32_t settingread;  // 1 once the installation's setting of the list switch was read
};
extern PLTWORK pltwork;

// Start values of the session: every word 0, every text blank (C texts empty), the list
// switch at its fixed value.
void plt_workstart();
// Sets the panel's list switch: PLTW_REQLIST (commands 106 and 108 run the local and the
// host request list) or PLTW_FIXED (the preview and the queue status list); any other value
// leaves it as it is.
void plt_setlistsw(const int32_t& value);
// Reads the installation's setting of the list switch, PROFILE/plot_panel: set-up lines
// (keyword = value); LIST_SWITCH = REQUESTS sets it to PLTW_REQLIST, LIST_SWITCH = FIXED to
// PLTW_FIXED; other lines and a missing file change nothing. The plot panel reads it once,
// at its first run.
void plt_rdlistsw();
// The values the request list starts from (the panel gives them before each run).
void plt_worklist();
