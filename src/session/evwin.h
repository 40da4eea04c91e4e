// The graphics-window handler of the window-event chain: positions, strokes, view keys,
// dials and picks in the window manager's windows, the button-4 drag flag, and the
// interactive icon operations (move, stretch, configuration drag) with their own waits.
#pragma once

#include <cstdint>

#include "graphics/wm.h"
#include "session/evinput.h"

// Mode 0: takes a button-4 press or release outside every window (clears the flag); mode 1
// sets the flag; mode 2: status 1 when it is clear.
void evtsyn(const int32_t& mode, const int32_t& unused, int32_t& handled, int32_t& status);
extern int32_t ev_b4drag;

void ev_winloc(const int32_t& wdoid, int32_t& pick, int32_t& key, int32_t& handled,
               int32_t& result, int32_t& status);
// Status 3: icon flag off, record missing or corners refused; 4 WMCA not ready.
void ev_wdomove(WDO_REC* wdo, EV_INPUT& in, int32_t& status);
void ev_wdosize(WDO_REC* wdo, EV_INPUT& in, int32_t& status);
void ev_confdrag(CONFIG* cfg, EV_INPUT& in, int32_t& status);
void ev_wdoshift(WDO_REC* wdo, const float& llx, const float& lly, const float& llz,
                 const float& urx, const float& ury, const float& urz, int32_t& status);

// The wait of the icon operations (workstation, time-out); ev_waitcls unless a test puts
// its own in place.
using EV_ICONWAIT = void (*)(const int32_t& wk, const float& timeout);
extern EV_ICONWAIT ev_iconwait;
constexpr float EV_ICONTIMEOUT = 200.0f;

// A model's pick routine, reached through the model record of the picked structure: the
// record's second routine, the model token, then (window id, pick flag, key flag,
// handled, result, status). Null: the pick is taken with result 0.
using EV_MDLPICK = void (*)(WM_DPFN pp, const int32_t& token, const int32_t& wdoid,
                            int32_t& pick, int32_t& key, int32_t& handled, int32_t& result,
                            int32_t& status);
extern EV_MDLPICK ev_mdlpick;
