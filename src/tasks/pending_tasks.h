// Task routine of function key 56 that the start-up registers, and what the input code
// reads of that task.
// pending: the model-list task is not built; it is one input request that accepts a
// function key or host command; the recall text is a plain record that nothing writes yet.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

void wl_task();

// The window-list task's recall text: 16-bit text and its length in characters.
struct WLRECALL_AREA {
  int32_t len;
  TEXT16 text[257];
};
extern WLRECALL_AREA WLRECALL;
