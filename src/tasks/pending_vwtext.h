// What display generation's model-window routines use of the window and geometry tasks:
// the text-view words and the view preparation of a re-created window.
// pending: the window and geometry tasks are not built: the text pick mode stays 0, there
// is no auxiliary text window, and the view preparation does nothing.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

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

// Prepares window wdoid's view for the view element `view`; status 0.
void ed_viewprep(const int32_t& wdoid, const ELEM_REF& view, int32_t& status);

// Start values: every word 0.
void vw_txtstart();
