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
