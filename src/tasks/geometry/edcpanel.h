// The command panel of the geometry task (mode 4): the desk calculator's variables, stored
// equations and angle mode in a panel that stays on the screen while the user works.
#pragma once

#include <cstdint>

#include "session/evstate.h"

// Panel state, one per session.
struct CPANEL {
  int32_t panel;    // id of the open panel
  int32_t state;    // 0 not open, 1 open and shown, 2 open but hidden
  int32_t place;    // placement in use: 1 or 0
  int32_t msgcode;  // message item shown last (9000 + code), 0 none
  int32_t pending;  // variable 1-20 chosen to receive a value, 0 none
  int32_t eqpage;   // 1-2, three equations a page
  int32_t varpage;  // 1-2, ten variables a page
  int32_t copy;     // 1 while the next item picked goes to the command line
  float place1[4];  // lower left and upper right of the two places
  float place2[4];
};
extern CPANEL cpanel;

// Start values: not open.
void ed_cpanelstart();

// Mode 4: opens the panel, or shows it again when hidden. Status 0; 1 the panel cannot be
// opened.
void ed_companel(int32_t& status);
// The panel's event routine (the panel manager's callback): result.state is the event kind.
// Its status (report) is always 0 on return.
void ed_cpevent(EV_STATE& result, int32_t& panel, int32_t& item, int32_t& value, int32_t& status);
// The two placements from the screen area; the pages reset.
void ed_cpplace();
// Shows message item 9000 + code (text: the calculator's message for codes 8 and 9) and
// hides the one shown before. Status 0.
void ed_cpmsg(const int32_t& code, const char* text, int32_t& status);
// Sets every variable 1-20 that is not 0.0 to 0.0 and shows it.
void ed_cpclear(int32_t& status);
// The value in width characters, fixed notation where it fits, else a mantissa, the
// exponent letter and the exponent; text holds width + 2 characters and ends with a NUL.
void ed_numfmt(const double& value, const char& letter, const int32_t& width, char* text);
