// pending: see pending_session.h.
#include "session/pending_session.h"

#include <cstring>
#include <string_view>

#include "session/evstate.h"

int32_t inp_enable[6];

namespace {
int32_t fail_evinit = 0, fail_inpsetup = 0;
// Returns the status and clears it, so a failure that was set hits one call and the next one
// succeeds.
int32_t take(int32_t& w) {
  const int32_t s = w;
  w = 0;
  return s;
}
}  // namespace

void ev_stagestart() {
  std::memset(inp_enable, 0, sizeof inp_enable);
  fail_evinit = fail_inpsetup = 0;
}

// An unknown stage name changes nothing; status 0 withdraws a failure set before.
void ev_failstage(const char* stage, int32_t status) {
  const std::string_view s(stage);
  if (s == "ev_init") fail_evinit = status;
  if (s == "inp_setup") fail_inpsetup = status;
}

void ev_init(int32_t& status) {
  status = take(fail_evinit);
  if (status == 0) ev_statestart();
}

void inp_setup(const int32_t* enable, int32_t& status) {
  status = take(fail_inpsetup);
  // enable must hold six words; after a failure inp_enable keeps its old contents.
  if (status == 0) std::memcpy(inp_enable, enable, sizeof inp_enable);
}
