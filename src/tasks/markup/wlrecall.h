// The window-list task's recall text, which the input code shows again on request and the
// event-class dispatcher clears.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// The window-list task's recall text: 16-bit text and its length in characters.
struct WLRECALL_AREA {
  int32_t len;
  TEXT16 text[257];
};
extern WLRECALL_AREA WLRECALL;
