// The pop-up bar handler of the window-event chain: picks on the bar and on open pull-down
// menus, the built-in pop-up actions (command panel, hard copy, fit, rectangle zoom, saved
// view, recall text), and the hard copy.
#pragma once

#include <cstdint>

// The pop-up whose pull-down menu the handler keeps open (kinds 1 and 3), 0 none.
extern int32_t ev_popopen;
void ev_popevtstart();

// The rectangle zoom of the pop-up bar: prompts for and waits for two corners. True when a
// function key ended it; that event stays in EV_INPUT.
bool ev_zoomrect();
void ev_homeview();
// Mode 0 removes the hard-copy pop-up from the bar, 1 shows it when the plot set-up has
// entries, 2 runs the hard copy.
void ev_hardcopy(const int32_t& mode, int32_t& status);
// The first characters of the two data-management path texts, blank-filled.
void ev_hcnames(char* text1, char* text2, const int32_t& len1, const int32_t& len2);
// The two 256-character path texts (blank-padded).
extern char dm_pathtx[2][256];

constexpr int32_t EV_POPMENU0 = 100000;  // pull-down menu of record k: structure 100000 + k
constexpr int32_t EV_HCPOP = 10003007;
