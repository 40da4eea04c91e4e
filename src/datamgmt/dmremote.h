// The remote library requests' common services: the message numbers of a status
// (rdmmsg, exported, tavrin.h), and the failure report and server line that go to the
// session report file.
#pragma once

#include <cstdint>

#include "tavrin.h"  // rdmmsg

// Appends to the session report file: two newlines, "Remote access error from function: "
// with the title, the long text of the transaction code and, when the last transaction's
// reason differs from it, the reason's long text. Nothing when the file cannot be opened.
void dm_remerr(const char* title, const int32_t& code);
// Appends a newline and "Server: <name> Version: <version>".
void dm_srvident(const char* server, const char* version);
