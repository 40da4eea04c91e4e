// Plot request files: a unique file name in the installation's request directory for
// each request list, and the text of a list written into it for the plot scheduler.
#pragma once

#include <cstdint>
#include <string>

#include "plot/pltreq.h"
#include "tavrin.h"  // pltu_reqfil

// Writes the request text of the list that starts at first into path (through a
// temporary file beside it, renamed into place). 0 when at least one request was written;
// 1 when the path is missing, the file cannot be written or the list is empty (the file
// then holds the header alone).
int32_t plt_wrreq(const char* path, const PRQ_REC* first);

// The request directory: the local root when it holds PLOT/REQUESTS, else the
// installation root, then "/PLOT/REQUESTS". False when no root can be found.
bool plt_reqdir(std::string& dir);

// The login name for request files and headers: found is false when the user has no
// password entry.
struct PLT_LOGIN {
  bool found;
  std::string name;
};
PLT_LOGIN plt_login();

// Test settings: while active, the login name and the time text of the header come from
// here instead of the password entry and the clock.
struct PLT_REQTEST {
  bool active;
  PLT_LOGIN login;
  std::string timetext;  // 24 characters in the clock's form
};
extern PLT_REQTEST plt_reqtest;

// Forgets both reservations (the files stay).
void plt_reqfilstart();
