// What the pop-up checks read of the window manager, the list display, the screen-area
// table and the window-list task.
// pending: WMCA, LDCA, the packed screen-area records, WDOTAB and the current model page
// are not built; these words stand for what the checks read of them.
#pragma once

#include <cstdint>

constexpr int32_t EV_NAREA = 31;
constexpr int32_t EV_NWDO = 20;

struct EV_EXTCTX {
  // Screen areas 1-31: stack slot (0 = not in use), second packed word, on/off word.
  int32_t areaslot[EV_NAREA];
  int32_t areaword2[EV_NAREA];
  int32_t areaonoff[EV_NAREA];
  // List display: insignia, initialised bit and a current list record with its words 7, 8.
  int32_t ldcaready;
  int32_t ldcaw7, ldcaw8;
  // Window manager: insignia and initialised bit, multi-window bit, active window.
  int32_t wmcaready;
  int32_t wmcamulti;
  int32_t wmcaactive;
  // Multi-window mode (qmultm), current window (WMQCURWD), substitute window and the
  // window it stands for.
  int32_t multimode;
  int32_t curwdo;
  int32_t subst, substfor;
  // Session window list: main and second window ids and a third word per entry.
  int32_t nwdo;
  int32_t mainwdo[EV_NWDO], secwdo[EV_NWDO], third[EV_NWDO];
  int32_t curpage;  // current model page (1-based entry of the list)
  int32_t secview;  // 1 when the current model shows a secondary view (getvdt kind 1)
  // Screen areas handed out for open menus, and the rectangle (left, right, bottom, top)
  // laid out for the last one opened.
  int32_t nextarea;
  float menurect[4];
};
extern EV_EXTCTX ev_ext;
void ev_extstart();
