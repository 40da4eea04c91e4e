// Panel manager: the panel and widget records, the manager's shared state, its start-up,
// look-ups of panels and widgets, and the small property and query operations.
// Statuses: 0 done, 1 refused, 2 panel or widget not found (or not of the kind).
#pragma once

#include <cstdint>

#include "ui/text16.h"

constexpr int32_t PN_MAXERR = 15;         // lines of the panel error list
constexpr int32_t PN_ERRW = 50;           // characters of an error line
constexpr int32_t PN_TITLEMAX = 100;      // units of a panel title
constexpr int32_t PN_MAXSTATES = 32;      // item states kept for a choice box
constexpr int32_t PN_LABELMAX = 1600;     // units of an item widget's labels
constexpr int32_t PN_FIELDMAX = 32;       // field widths of a scroll area
constexpr int32_t PN_HEADMAX = 300;       // units of a scroll area's header
constexpr int32_t PN_FRAMEPICK = 200001;  // first pick id of the frame

// Widget kinds.
enum : int32_t {
  PN_TEXT = 1,
  PN_MENU = 2,
  PN_RADIO = 3,
  PN_PARM = 4,
  PN_CHOICE = 5,
  PN_LINE = 6,
  PN_BUTTON = 7,
  PN_SLIDER = 8,
  PN_SCROLL = 9,
  PN_SELECT = 10
};

// Panel flag bits.
constexpr uint32_t PN_SHOWN = 1u, PN_PICKABLE = 2u, PN_EDITABLE = 4u, PN_ABOVE = 8u,
                   PN_ICONISED = 16u, PN_HASMIN = 32u, PN_LISTPOP = 64u;
// Widget flag bits.
constexpr uint32_t PN_WVISIBLE = 1u, PN_WPICKABLE = 2u;
// Scroll-area flag bits.
constexpr uint32_t PN_SOWNED = 1u, PN_SHBAR = 2u, PN_SVBAR = 4u;

// A bar of a slider or scroll area.
struct PN_BAR {
  int32_t str;      // structure holding the bar (the widget's own structure)
  float box[4];     // x1, y1, x2, y2
  float range;      // largest value
  float value;      // 0 to range
  float step;       // one arrow's move (scroll area: 0 or less one page)
  int32_t dir;      // 0 horizontal, 1 vertical
  float trough[2];  // part of the box between the arrow buttons
};

struct PN_WIDGET {
  PN_WIDGET* next;
  int32_t id;
  int32_t kind;
  int32_t str;      // own structure, 0 none
  int32_t gravity;  // 0 upper left, 1 lower right, 2 lower left
  float ext[4];     // x1, y1, x2, y2 in design units
  float anchor[2];  // distance kept from the right edge (or left x), and from the bottom
  uint32_t flags;   // bit 0 visible, bit 1 pickable
  // parameter
  int32_t cap;    // value capacity
  TEXT16* value;  // cap units and a terminator
  // menu, radio, choice, selection
  int32_t nitems;
  int32_t dir;  // 0 horizontal, 1 vertical
  int32_t itemw;
  TEXT16* labels;    // nitems x itemw units
  int32_t selected;  // radio and selection box: the selected item (0 none)
  int16_t states[PN_MAXSTATES];
  int32_t opendown;  // selection box: 1 the list opens downward
  int32_t open;      // selection box: 1 open
  // slider: bar; scroll area: hbar and vbar
  PN_BAR bar;
  PN_BAR hbar, vbar;
  int32_t nfield;
  int32_t fwidth[PN_FIELDMAX];
  TEXT16 header[PN_HEADMAX + 1];
  int32_t cols, nrows, rowcap, viscols, visrows, coloff, rowoff;
  uint32_t sflags;
  TEXT16* rowtext;   // rowcap x cols units
  int32_t* rowcolr;  // rowcap colour indexes
};

struct EV_STATE;
// Callback of a panel: (result area, panel id, widget id, value, report flag).
using PN_CALLBACK = void (*)(EV_STATE& result, int32_t& panel, int32_t& widget, int32_t& value,
                             int32_t& report);

struct PN_PANEL {
  PN_PANEL* next;
  int32_t id;
  int32_t area;  // screen area = viewport id = view index, 0 while hidden
  int32_t str;
  float ext[4];    // x1, y1, x2, y2 in screen coordinates
  float win[4];    // x from, x to, y from, y to of the design plane
  float dsize[2];  // design width and height
  float scale;     // design units per screen unit
  float saved[4];  // the other extent (normal or iconised)
  float minsz[2];
  uint32_t flags;
  int32_t icons[4];  // close, move, size, icon
  int32_t savmove, savsize;
  int32_t titlelen;
  TEXT16 title[PN_TITLEMAX + 1];
  PN_WIDGET* widgets;
  PN_CALLBACK callback;
};

// Panel manager state.
struct PNCA {
  PN_PANEL* panels;
  int32_t item_colr, box_colr, ink_colr, hi_colr, outl_colr, area_colr1, area_colr2;
  int32_t editpanel, editwidget;  // active edit field, 0 none
  int32_t nerr;
  char err[PN_MAXERR][PN_ERRW + 1];
  char dir[258];                  // panel directory and "/"
  int32_t icons[5];               // close, move, size, icon, slider thumb
  int32_t postpanel, postwidget;  // posted pick, 0 none
  int32_t lastrow, lastcol;       // last text pick
  float listanchor[2];
};
extern PNCA pnca;

// Start values (no panels, nothing posted); the panel records are not freed.
void pn_areastart();

void pn_init(const char* directory);
PN_PANEL* pn_newpanel();
// Forgets the widget ids made in the panel (when it is deleted).
void pn_forgetids(const PN_PANEL& panel);
PN_PANEL* pn_findpanel(const int32_t& panel);
PN_WIDGET* pn_findwidget(const int32_t& panel, const int32_t& widget);
PN_WIDGET* pn_mkwidget(PN_PANEL& panel, const int32_t& id, const int32_t& kind, const float& x1,
                       const float& y1, const float& x2, const float& y2);
void pn_errline(const char* text);
void pn_settitle(PN_PANEL& panel, const int32_t& length, const TEXT16* text);
void pn_seticons(const int32_t& panel, const int32_t& icon, const int32_t& value, int32_t& status);
void pn_setmin(const int32_t& panel, const float& w, const float& h, int32_t& status);
void pn_setpflag(const int32_t& panel, const int32_t& value, int32_t& status);
void pn_setppick(const int32_t& panel, const int32_t& value, int32_t& status);
void pn_setstate(const int32_t& panel, const int32_t& widget, const int32_t& visible,
                 int32_t& status);
void pn_setpick(const int32_t& panel, const int32_t& widget, const int32_t& value, int32_t& status);
void pn_setgravity(const int32_t& panel, const int32_t& widget, const int32_t& gravity,
                   int32_t& status);
void pn_postpick(const int32_t& panel, const int32_t& widget, int32_t& status);
void pn_gettext(const int32_t& panel, const int32_t& widget, int32_t& length, TEXT16* text,
                int32_t& status);
void pn_qextent(const int32_t& panel, float lowleft[2], float upright[2], float& w, float& h,
                int32_t& status);
void pn_qarea(const int32_t& panel, int32_t& area, int32_t& status);
void pn_qwidget(const int32_t& panel, const int32_t& widget, float lowleft[2], float upright[2],
                int32_t& status);
void pn_qkind(const int32_t& panel, const int32_t& widget, int32_t& kind, int32_t& status);
void pn_qradio(const int32_t& panel, const int32_t& widget, int32_t& item, int32_t& status);
void pn_qchoice(const int32_t& panel, const int32_t& widget, const int32_t& count, int32_t* states,
                int32_t& status);
void pn_qselect(const int32_t& panel, const int32_t& widget, int32_t& item, int32_t& status);
void pn_qslider(const int32_t& panel, const int32_t& widget, float& value, int32_t& status);
void pn_qscroll(const int32_t& panel, const int32_t& widget, int32_t& column, int32_t& row,
                int32_t& status);
void pn_qlastpick(int32_t& row, int32_t& column, int32_t& status);

// A float that is finite, else the fallback.
inline float pn_finite(double v, float fallback = 0.0f) {
  return (v == v && v < 3.0e38 && v > -3.0e38) ? static_cast<float>(v) : fallback;
}
