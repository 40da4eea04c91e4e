// What display generation's model-window routines use of the window and view tasks and of
// the interactive geometry task: the view routines' structure callback, the text view
// callback with its words, and the view preparation of a re-created window.
// pending: the window, view and geometry tasks are not built: the text pick mode stays 0,
// there is no auxiliary text window, and the callbacks record their calls.
#pragma once

#include <cstdint>
#include <vector>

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

// The view routines' structure callback for a scope key (display request code 4).
void vw_structcb(const int32_t& key);
// The text view callback for a text picked in a text window.
void vw_txtcb(const ELEM_REF& elem);
// Prepares window wdoid's view for the view element `view`; status 0.
void ed_viewprep(const int32_t& wdoid, const ELEM_REF& view, int32_t& status);

// Calls recorded by the stand-ins: the keys of vw_structcb, the elements of vw_txtcb.
extern std::vector<int32_t> vw_structcb_log;
extern std::vector<ELEM_REF> vw_txtcb_log;

// Start values: every word 0, the logs empty.
void vw_txtstart();
