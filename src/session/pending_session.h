// Start-up stages of the interaction loop that are not built yet: the standard directory
// names, the user profile, event handling and the input devices.
// pending: pf_stddirs records nothing, profrd keeps the profile's start values, ev_init
// gives EV_STATE its start values and inp_setup keeps its six enable words.
#pragma once

#include <cstdint>

// The profile words that the start-up reads.
struct PF_START {
  char fracden[4];  // fraction denominator text
  int32_t fifflag;  // feet-inch-fraction flag
  char fifsym[3];   // foot, inch and fraction symbols
};
extern PF_START pf_start;

void pf_stddirs();
void profrd(int32_t& status);
void ev_init(int32_t& status);
void inp_setup(const int32_t* enable, int32_t& status);
extern int32_t inp_enable[6];

// The next call of the named stage ("ev_init", "inp_setup") reports status.
void ev_failstage(const char* stage, int32_t status);
// Start values of these words.
void pf_startvalues();
