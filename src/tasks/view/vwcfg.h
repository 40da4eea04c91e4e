// Window configurations of the view task: the captured arrangement of the session windows,
// the check whether a layout can be reached, the rebuilding of the windows in a layout with
// the views they had, the closing of one window, and the picker of the layouts.
#pragma once

#include <cstdint>

// The captured configuration: layout code, position (1-based) of the window that owns the
// command-7 window (0 none), whether a command-8 window existed, position of the current
// window, the number of windows captured and, per position, the scope keys and views (size,
// angle, centre x, centre y) of the window and of its secondary window (key 0 none).
struct VWCFGREC {
  int32_t laycode;
  int32_t cmd7idx;
  int32_t cmd8flag;
  int32_t curidx;
  int32_t count;
  int32_t keys[4];
  int32_t seckeys[4];
  float views[4][4];
  float secviews[4][4];
};
extern VWCFGREC vw_cfgrec;
// Start values: nothing captured, current position 1.
void vw_cfgstart();

// Windows of a layout code: 1 one, 2 and 3 two, 4 and 5 three, 6 four, any other code 0.
int32_t vw_laywindows(int32_t code);

// The picker's structure: entry VW_PICKERSTR (0-based) of the message-area structure ids;
// its screen area while it is shown (0 none).
constexpr int32_t VW_PICKERSTR = 20;
extern int32_t vw_pickerarea;
int32_t vw_pickerstr();
// The picker's variant (2 with the close bar when the model set-up flag is 1 in
// multi-window mode, else 1), its unit (4 standard text heights), its window (x from, to,
// y from, to: the right lower corner of the drawing area) and its viewport (the window
// shrunk on small screens).
void vw_pickergeo(int32_t& variant, float& u, float* win, float* vp);
// Mode 1 shows the picker of the layouts in its screen area (status 1 when the area's
// viewport cannot be made); any other mode removes it (the structure is kept).
void vw_cfgpicker(const int32_t& mode, int32_t& status);
// Fills the captured configuration from the session windows; status of the first view
// query that fails, else 0.
void vw_capturecfg(int32_t& status);
// 1 when the windows were reduced for the layout, captured and deleted; 0 when the layout
// cannot be reached, and then nothing has changed.
int32_t vw_preplayout(const int32_t& code);
// Builds the windows of the layout: mode 1 with the captured views, mode 2 with the
// layout's start views. Status 0, or 3 when a step failed; then one window over the drawing
// area stands and the session window words describe it.
void vw_applylayout(const int32_t& mode, const int32_t& code, int32_t& status);
// Closes a session window and lays the others out again (mode as for vw_applylayout).
// Status 1 when nothing was closed (window 0, or no window with a key left to make
// current), else that of the capture or of the new layout.
void vw_closewin(const int32_t& mode, const int32_t& wdo, int32_t& status);
