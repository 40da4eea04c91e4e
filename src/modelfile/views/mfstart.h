// Setting up models in the session: strmod, mdlstp and initct (exported, tavrin.h), the
// start of a window's model, the main view by name, the redraw mode word and the
// model-started mark.
#pragma once

#include <cstdint>

// "0" until the first model was started in this session, then "1".
extern char mf_startedmark;
// 0 while strmod runs, 1 after.
extern int32_t mf_startedword;
void mf_startstart();

// The redraw mode word is the text display mode of the display state (DSPSTAT's txt_mode):
// mode 0 stores value into it; any other mode returns it.
int32_t mf_stepflag(const int32_t& mode, const int32_t& value);
// Makes the view element with the 4-character name the main view of the current model;
// status 1 when there is none.
void mf_curview(const char* name, int32_t& status);
// Starts the model of a scope key in the current window (mode 1: as if the model changed).
void mf_startwin(const int32_t& mode, const int32_t& ovwdo, const int32_t& key, int32_t& status);
// Flag word of the current function-key box record: its id (1 or 2), 0 when none.
int32_t mf_mdlflag(int32_t& flag);
// Registers the unit conversion of the current model for model event 1.
void mf_registerunitcvt();

// Shows the current model's view information in the message area (messages 25046, 25047,
// 25049 and the window's drawing context): the view's name and scale, the current layer,
// and the current window's scale and angle. The calls are counted.
void mf_viewinfo();
extern int32_t mf_viewinfocalls;
// Start values: no calls.
void mf_msgviewstart();
