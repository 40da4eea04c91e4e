// The window-event dispatcher and the event-class dispatcher: one device event along the
// chain of window-event handlers into EV_STATE, and its acceptance under a prompt mask.
#pragma once

#include <cstdint>

#include "ui/text16.h"

// A window-event handler: (pick flag, key flag, handled, result, status).
using EV_HANDLER = void (*)(int32_t& pick, int32_t& key, int32_t& handled, int32_t& result,
                            int32_t& status);

// Words of the window-event dispatcher.
struct EV_GWIN {
  int32_t w[6];         // cleared by the event-handling start-up
  int32_t one;          // 1 from the event-handling start-up
  float timeout;        // time-out of the wait, seconds (1000.0)
  float limit2;         // second limit (1000.0)
  int32_t workstate;    // last value given to the window library's ordinal 1
  int32_t wk;           // workstation of the waits
  int32_t popshown;     // 1 while pop-up 10003009 is shown for a key-in request
  int32_t dbkeyin;      // double-byte key-in flag (set by the dispatcher from the mask)
  int32_t modeopen;     // open flag of pop-up 10003014
  int32_t modevalue;    // its remembered value
  int32_t keypadstate;  // 1 after button 4 opened the key pad, 2 after it closed it
  char mask[11];        // prompt mask of the current request
};
extern EV_GWIN ev_gwin;
void ev_gwinstart();

// The handler chain in its order (tests may put handlers of their own in its place).
constexpr int EV_NCHAIN = 5;
extern EV_HANDLER ev_chain[EV_NCHAIN];
void ev_chainstart();

void ev_gwindisp(const int32_t& pick, const int32_t& key, const int32_t& other);
void ev_winstate(const int32_t& state);
void ev_statevt(const int32_t& kind);
void ev_nop(int32_t& pick, int32_t& key, int32_t& handled, int32_t& result, int32_t& status);
void ev_exit(const int32_t& word);

// The first handlers of the chain; see the definitions.
void ev_gwinevt(int32_t& pick, int32_t& key, int32_t& handled, int32_t& result, int32_t& status);
void popevt(int32_t& pick, int32_t& key, int32_t& handled, int32_t& result, int32_t& status);
void ev_areaevt(int32_t& pick, int32_t& key, int32_t& handled, int32_t& result, int32_t& status);
void ev_arealoc(int32_t& handled, int32_t& result, int32_t& status);
void ev_areapick(int32_t& handled, int32_t& result, int32_t& status);
void ev_keycode(const int32_t& device, const int32_t& code, int32_t& status);
void fk_findcode(const int32_t& code, int32_t& slot, int32_t& key, int32_t& status);
void ev_keynotify(const int32_t& mode, const char* text);
void ev_keypad(const int32_t& mode, const float& x, const float& y, float& llx, float& lly,
               float& urx, float& ury, int32_t& code);

// The event-class dispatcher and pop-up 10003014.
void ev_dispatch(const char* mask, int32_t& state);
void ev_modechoice(int32_t& status);
void ev_modepopup(int32_t& state);
void ev_popclose();
void ev_dispval(int32_t& value);
// The handler that receives the value of host command 121; status 0.
void ev_hostvalue(const int32_t& value, int32_t& status);

constexpr int32_t EV_MODEPOP = 10003014;
constexpr int32_t EV_KEYINPOP = 10003009;

// Menu-line item at screen x: status 0 and the choice code and value of EV_STATE.
void ev_menuline(const float& x, int32_t& status);

// The key pad: its screen area (0 none) and its placement, written when it opens.
struct EV_KEYPAD {
  int32_t area;
  float ll[2], ur[2];
};
extern EV_KEYPAD ev_kpad;
// The key pad's structure: this entry of the message area's structure table (msgarea.strids).
constexpr int32_t EV_KPADSTR = 27;
void ev_kpadstart();
// Cell codes, row by row from the top, column by column from the left (0 empty).
extern const int32_t ev_padcodes[6][6];

// Shows (mode 1) or hides (mode 0) a screen area: the area record's visibility field and its
// view's activity, then its viewport priority by stack slot (slots 0 and 1: 1 for an area
// whose first field is 1, else 2; higher slots from ev_vwpri[0] or [1], by slot). Other
// modes, and areas outside 1-31, do nothing.
void ev_setvwrep(const int32_t& mode, const int32_t& area);
// Viewport priorities of the screen areas by stack slot (slot k at [t][k - 1]); table 0 for
// areas whose first field is 1, table 1 for the others. Start values 1 and 2.
extern int32_t ev_vwpri[2][30];

// The description text (at most 80 16-bit characters) of a context record element (type
// 20600), kept as its property 300. get: text receives 80 units, blank-filled; put: text
// of n units (more than 80: status 12), the property replaced or created. Status 103 for
// an element of another type.
struct ELEM_REF;
void ev_getvwtxt(const ELEM_REF& e, TEXT16* text, int32_t& status);
void ev_putvwtxt(const ELEM_REF& e, const TEXT16* text, const int32_t& n, int32_t& status);
