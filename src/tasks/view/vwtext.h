// The window task's text-view words, which display generation's model-window routines
// read: the text pick mode and the auxiliary text window. Nothing in the engine opens an
// auxiliary text window, so the words keep their start values unless a caller sets them.
#pragma once

#include <cstdint>

// The text-view words: text pick mode (1 text windows take picks of texts), the auxiliary
// text window (id, active flag, saved model handle) and the text-window flag.
struct VW_TXTWORDS {
  int32_t pickmode;
  int32_t auxwdo;
  int32_t auxactive;
  int32_t auxmodel;
  int32_t txtwdoflag;
};
extern VW_TXTWORDS vw_txtwords;

// Start values: every word 0.
void vw_txtstart();
