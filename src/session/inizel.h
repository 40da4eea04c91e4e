// Start-up and shut-down steps (inizel1-3 and logoff are exported, see tavrin.h) and the
// stages of the interaction loop itself.
#pragma once

#include <cstdint>

// The session's identity and start directory.
struct INI_SESSION {
  char startdir[256];  // current directory when inizel1 ran, blank-padded
  uint32_t user;       // session user id
  uint32_t group;      // session group id
  char title[38];      // window title field, blank-padded
};
extern INI_SESSION ini_session;

// Modes 0 and 2 read the ids from the system; other modes take them as given (a negative
// given id is not recorded).
void ini_userid(const int32_t& mode, int32_t& group, int32_t& user);
void ini_signals();
void ini_tasks(int32_t& status);
// Shows a start-up failure text through the window library (its zero byte counted).
void ini_failtext(const char* text);

// Operation 0 sets bit (0..31) and starts the model store, 1 stamps the models in scope
// and clears bit (the word becomes 1 when empty), 2 returns the word in status. A bit
// outside 0..31 gives status -1 for operations 0 and 1.
void ini_appword(const int32_t& operation, const int32_t& bit, int32_t& status);

// Start values of the session words.
void ini_sessionstart();
