// The draft list of the plot preview and the draft view window: a model's drafts and their
// draft views listed to choose one, which is then shown alone in a window over the whole
// graphics area while every other session window is invisible.
#pragma once

#include <cstdint>
#include <vector>

#include "model/mdtab.h"
#include "ui/text16.h"

constexpr int32_t DWG_ROWTEXT = 40;  // 16-bit units of a row text

// The static area of the draft list. The row tables live for one call of plt_dwglist.
struct DWGLSTCA {
  int32_t entry;    // root entry of the draft list (15)
  int32_t viewmsg;  // message of the row of the model's current view (9176)
  int32_t cset;     // code set of the row texts (131, 16-bit text)
  std::vector<ELEM_REF>* refs;  // element of each row
  std::vector<int32_t>* marks;  // 0 pickable, -1 header
  std::vector<TEXT16>* texts;   // DWG_ROWTEXT units per row
  int32_t capacity;             // rows the tables hold: 100, grown by 50
  int32_t rows;                 // rows in use
  ELEM_REF draft;               // chosen draft (offset 0 for none)
  ELEM_REF view;                // chosen view
};
extern DWGLSTCA dwglstca;

// Start values of the area.
void plt_dwgstart();

// Lists the drafts of the current model (model 227 for a user model in overlay mode).
// Status 1 a row was picked (draft and view set; draft offset 0 for row 1), 5 the list's end
// menu ended it, 6 a function key, -1 the model has no draft list.
void plt_dwglist(ELEM_REF& draft, ELEM_REF& view, int32_t& status);
void plt_dwgfill(int32_t& rowcap, int32_t& rows, int32_t& page, int32_t& word, int32_t& width,
                 int32_t& several, int32_t& gap, int32_t& count, char*& items, int32_t*& attrs,
                 int32_t& status);
void plt_dwgpick(int32_t& item, int32_t& column, int32_t& page, int32_t& word, int32_t& status);
void plt_dwgfree(int32_t& page, int32_t& word, int32_t& count, char*& items, int32_t*& attrs,
                 int32_t& status);

// The fit of the draft view window: extent (xmin, ymin, xmax, ymax) into an area of w by h
// inches at p units per inch; scale (before the units), centre and the message to show
// (24024 fitted, 24025 at the smallest scale, 24026 at the largest).
struct DV_FIT {
  float scale;
  float cx, cy;
  int32_t message;
};
DV_FIT plt_dvfit(double xmin, double ymin, double xmax, double ymax, float w, float h, double p);

// The draft view window: mode 1 opens it on the view, mode 0 closes it again.
void drftvu(const int32_t& mode, const ELEM_REF& view);
// Mode 0 makes the session's windows (and their companion and extra windows) invisible,
// any other mode visible. Status 0.
void plt_wdovis(const int32_t& mode, int32_t& status);
