// The overlay set of models in one view: the active-model change (prompt, choices,
// activation, membership, display priorities), the model table laid over the graphics
// area (rows, header, buttons, areas, edits, scrolling, arrangements, compaction) and the
// stored model sets of the view model.
//
//   evmdl.cpp     the change dialogue, activation, membership and priorities
//   evmdltab.cpp  the model table and its buttons
//   evmdlset.cpp  the stored model sets
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/wm.h"
#include "model/mdtab.h"
#include "tavrin.h"

// ---- the model table's shared area -------------------------------------------------

struct EV_MDLLIST {
  int32_t layout;    // 1 or 2: one of the two row layouts (start 1)
  int32_t shown;     // 1 table shown, 2 hidden
  int32_t built;     // 1 once the three structures have been built
  int32_t arrange;   // 4 full graphics area, 7 side strip, 3 half height
  int32_t side47;    // side of arrangements 4 and 7: 1 right, 0 left
  int32_t side3;     // half of arrangement 3: 0 lower, 1 upper
  int32_t firsthalf; // first half-page of rows in view (from 1)
  int32_t filter;    // 1: only members of the overlay set get rows
  int32_t rebuild;   // set by data management: the next show rebuilds the rows
  float chh;         // character height of the table's texts
  int32_t areas[3];  // screen areas of buttons (1), rows (2) and header (3); 0 none
};
extern EV_MDLLIST ev_mdllist_a;

// Values of a layout (fractions of the graphics area).
struct EV_MDLLAYOUT {
  int32_t rows;    // rows per page
  float bottom;    // bottom of the row band
  float top;       // top of the row band
  float firsty;    // y of the first row
  float sidew;     // width of the side strip
  float markx;     // x of the active-model marker
  float btnw;      // width of the button column
  float ruley;     // y of the header rule
};
const EV_MDLLAYOUT& ev_mdllayout();

// Structures of the table (message-area structures).
int32_t ev_mdlhdrstr();
int32_t ev_mdlrowstr();
int32_t ev_mdlbtnstr();

// Message numbers of the dialogue and the table.
enum : int32_t {
  EVM_CURMDL = 16004, EVM_STORE = 16005, EVM_STORED = 16006, EVM_ACTMDL = 16008,
  EVM_BADSLOT = 16009, EVM_PROMPT = 16014, EVM_PRIOSLOT = 16016, EVM_ACTSTAYS = 16017,
  EVM_PRIOASK = 16020, EVM_BADPRIO = 16021, EVM_RECALL = 16027, EVM_NOMODEL = 16028,
  EVM_NOTMEMBER = 16029, EVM_OVL1 = 16033, EVM_BTNFIRST = 16035, EVM_TITLEFIRST = 16043,
  EVM_ON = 16048, EVM_OFF = 16049, EVM_SW_ON = 16050, EVM_SW_OFF = 16051, EVM_MARKER = 16052,
  EVM_LISTED = 16053, EVM_OVL2 = 16054
};
// Shows a message by number.
inline void ev_mdlmsg(int32_t number) {
  pcmsg(&number);
}
// Pop-ups of the dialogue.
enum : int32_t { EVP_TABLE = 10016000, EVP_OVMODE = 10016001, EVP_SETS = 10016002 };

// ---- active-model change (evmdl.cpp) -------------------------------------------------

void ev_mdlloop(const int32_t& mode, int32_t& result);
void ev_mdlprompt(const int32_t& mode, int32_t& chosen, int32_t& state);
// One input of the prompt, read from the last input state: answered true with chosen set,
// or false when the prompt asks again. last, when given, receives the state of the input
// that answered: a dialogue the choice started (the stored sets) may have ended on an input
// of its own, whose state is passed on in place of the choice's.
bool ev_mdlanswer(const int32_t& state, int32_t& chosen, int32_t* last = nullptr);
void ev_mdlchoice(const int32_t& code, const int32_t& value, int32_t& chosen, int32_t& state);
void ev_setactive(const int32_t& mode, const int32_t& model, int32_t& status);
void ev_mdlview(const int32_t& mode);
void ev_mdlact(const int32_t& mode, const int32_t& model);
void ev_mdlattr(const int32_t& mode, int32_t& status);
void ev_mdlreprio(const int32_t& model);
void ev_viewprio(const ELEM_REF& element);
void ev_elstructs(const int32_t& key, const int32_t& max, int32_t& count, int32_t* structs,
                  int32_t& status);
void ev_wmstructs(const int32_t& token1, WM_DPFN token2, const int32_t& max, int32_t& count,
                  int32_t* structs, int32_t& status);
void ev_mdlwdos(const int32_t& model, const int32_t& max, int32_t& count, int32_t* windows,
                int32_t& status);
void ev_pickfld(const int32_t& value, int32_t& slot, int32_t& field);
// Reads one integer key-in; a key-in that gives no value counts as 0.
int32_t ev_mdlkeyint();

// ---- model table (evmdltab.cpp) -------------------------------------------------------

// Arrangement record passed to ev_mdlareas: arrangement, side flag of 4 and 7, side flag
// of 3, first half-page.
struct EV_MDLARR {
  int32_t arrange, side47, side3, firsthalf;
};

void ev_mdltable(const int32_t& mode, int32_t& status);
void ev_mdldisp(const int32_t& mode, int32_t& status);
void ev_mdlhead(const int32_t& mode, int32_t& status);
void ev_mdlbtns(const int32_t& mode, int32_t& status);
void ev_mdlpanel(const int32_t& mode, const int32_t& slot, const int32_t* entry, const char* name,
                 int32_t& status);
void ev_mdlinfo(const int32_t& slot, int32_t& row);
// Window and viewport as (x0, x1, y0, y1) in screen coordinates.
void ev_mdlareas(const int32_t& area, const EV_MDLARR& arr, float* window, float* viewport,
                 int32_t& status);
// The same in fractions of the graphics area (what ev_mdlareas converts at its end).
void ev_mdlareafr(const int32_t& area, const EV_MDLARR& arr, float* window, float* viewport,
                  int32_t& status);
void ev_mdlbutton(const int32_t& button, int32_t& status);
void ev_mdlfield(const int32_t& slot, const int32_t& field, int32_t& state);
void ev_mdlprio(const int32_t& slot, int32_t& state);
void ev_mdlscroll(const int32_t& button, int32_t& status);
void ev_mdlarrange(const int32_t& button, EV_MDLARR& arr, int32_t& status);
void ev_mdlcompact(int32_t& status);
// The kind of a slot in the table: 0 member, 1 model not a member, 2 empty but listed,
// 3 empty.
int32_t ev_mdlkind(const int32_t& slot);
// The entry record of a slot's model reference (6 words) and its 20-character name;
// false when the slot has no model reference in the model list.
bool ev_mdlentry(const int32_t& slot, int32_t* entry, char* name, ELEM_REF& ref);
// Lays the three areas out again while the table is shown (rows only with mode 2).
void ev_mdlrelay(const int32_t& mode);

// ---- stored model sets (evmdlset.cpp) -------------------------------------------------

void ev_mdllist(const int32_t& value, int32_t& state);
void ev_setstore(const int32_t& n, int32_t& status);
void ev_setrecall(const int32_t& n, int32_t& status);
void ev_setinact(const int32_t& page);
void ev_setdir(ELEM_REF& ref);
// Set n's element and its words (word 0 and the entries) when it is stored and sound: the
// directory is a live directory element, its word names a live set element and the count
// fits the set's block. False, words empty, otherwise.
bool ev_setread(const int32_t& n, ELEM_REF& ref, std::vector<int32_t>& words);
// Renumbers every stored set: newslot[s] (s 1-200) is the new slot of slot s, 0 unchanged.
void ev_setrenum(const int32_t* newslot);
// The set number of a pop-up item on a page, 0 when the item is no number.
int32_t ev_setofitem(const int32_t& page, const int32_t& item);

// Start values of EV_MDLLIST (the start-values step of blkall).
void bd_mdllist();
