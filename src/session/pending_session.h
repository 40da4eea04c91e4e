// Start-up stages of the interaction loop that are not built yet: event handling and the
// input devices.
// pending: ev_init gives EV_STATE its start values and inp_setup keeps its six enable
// words.
#pragma once

#include <cstdint>

void ev_init(int32_t& status);
void inp_setup(const int32_t* enable, int32_t& status);
extern int32_t inp_enable[6];

// The next call of the named stage ("ev_init", "inp_setup") reports status.
void ev_failstage(const char* stage, int32_t status);
// Start values of these words.
void ev_stagestart();
