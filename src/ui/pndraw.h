// Widgets: their creation in the panel's structure (each a section between labels id and
// -id after label 300000, item widgets, sliders and scroll areas with a structure of their
// own), the operations that change a drawn widget in place, and the bars, sliders and
// scroll areas. Statuses: 0 done, 1 refused, 2 panel or widget (of the kind) not found.
#pragma once

#include <cstdint>

#include "ui/pnrec.h"

constexpr int32_t PN_WIDGETSEC = 300000;
constexpr int32_t PN_OPENSEC = 400000;
constexpr int32_t PN_FRAMESEC = 200000;

// Opens the structure in replace mode with the element pointer at the label.
void pn_editat(const int32_t& label, const int32_t& str);
// Back to insert mode; closes the structure.
void pn_editend();
// Opens the panel structure after label 300000 and writes label id, the name-set element,
// pick id id; pn_wend writes label -id and closes.
void pn_wbegin(const PN_PANEL& panel, const PN_WIDGET& widget);
void pn_wend(const PN_WIDGET& widget);

void pn_mktitle(const int32_t& panel, const int32_t& id, const float pos[2], const int32_t& n,
                const TEXT16* text, int32_t& status);
void pn_mktext(const int32_t& panel, const int32_t& id, const float pos[2], const int32_t& n,
               const TEXT16* text, int32_t& status);
void pn_mkline(const int32_t& panel, const int32_t& id, const int32_t& n, const float* px,
               const float* py, int32_t& status);
void pn_mkdline(const int32_t& panel, const int32_t& id, const int32_t& n, const float* px,
                const float* py, const int32_t* md, const int32_t& nmd, int32_t& status);
void pn_mkbutton(const int32_t& panel, const int32_t& id, const float pos[2], const int32_t& n,
                 const float* px, const float* py, const int32_t* md, const int32_t& nmd,
                 int32_t& status);
void pn_mkmenu(const int32_t& panel, const int32_t& id, const float pos[2], const int32_t& dir,
               const int32_t& n, const int32_t& w, const TEXT16* labels, int32_t& status);
void pn_mkradio(const int32_t& panel, const int32_t& id, const float pos[2], const int32_t& dir,
                const int32_t& n, const int32_t& w, const TEXT16* labels, const int32_t* on,
                int32_t& status);
void pn_mkchoice(const int32_t& panel, const int32_t& id, const float pos[2], const int32_t& dir,
                 const int32_t& n, const int32_t& w, const TEXT16* labels, const int32_t* on,
                 int32_t& status);
void pn_mkgrid(const int32_t& panel, const int32_t& id, const float pos[2], const int32_t& cols,
               const int32_t& rows, const TEXT16* chars, const float* heights, int32_t& status);
void pn_mkparm(const int32_t& panel, const int32_t& id, const float pos[2], const int32_t& l,
               const TEXT16* label, const int32_t& v, const TEXT16* value, int32_t& status);
void pn_mkselect(const int32_t& panel, const int32_t& id, const float pos[2], const int32_t& n,
                 const int32_t& w, const TEXT16* labels, const int32_t* on, int32_t& status);
PN_WIDGET* pn_mkitems(const int32_t& kind, PN_PANEL& panel, const int32_t& id, const float& x,
                      const float& y, const int32_t& dir, const int32_t& n, const int32_t& w,
                      const TEXT16* labels, const int32_t* on);
// Item i's section at (x, y) with box width b in the open structure; mark -1 none, 0 off,
// 1 on; kind selects the menu form (2) or the marked form (radio 3, choice 5).
void pn_drawitem(const int32_t& kind, const int32_t& i, const float& x, const float& y,
                 const float& b, const int32_t& w, const TEXT16* label, const float& height,
                 const int32_t& mark);

void pn_hiwidget(const int32_t& panel, const int32_t& widget, const int32_t& on, int32_t& status);
void pn_hiitem(const int32_t& panel, const int32_t& widget, const int32_t& item, const int32_t& on,
               int32_t& status);
void pn_settext(const int32_t& panel, const int32_t& widget, const int32_t& length,
                const TEXT16* text, int32_t& status);
void pn_underline(const int32_t& panel, const int32_t& widget, int32_t& status);
void pn_toggle(const int32_t& panel, const int32_t& widget, const int32_t& item, int32_t& status);
void pn_setchoice(const int32_t& panel, const int32_t& widget, const int32_t& count,
                  const int32_t* items, const int32_t* states, int32_t& status);
void pn_itemmark(const int32_t& str, const int32_t& item, const int32_t& on);
void pn_setsel(const int32_t& panel, const int32_t& widget, const int32_t& item, int32_t& status);
void pn_drawselect(const int32_t& mode, PN_PANEL& panel, PN_WIDGET& widget);
void pn_relayitems(PN_PANEL& panel, PN_WIDGET& widget);
// 0 when an entry equals the count and the entries before it rise and stay within it, 1
// otherwise; pieces receives the entry's 1-based position.
int32_t pn_mdcount(const int32_t& n, const int32_t* md, const int32_t& nmd, int32_t& pieces);

// Scroll areas, sliders and bars.
void pn_mkscroll(const int32_t& panel, const int32_t& id, const float lowleft[2],
                 const float upright[2], const int32_t& cols, const int32_t& rowcap,
                 const int32_t& nrows, TEXT16* rows, const int32_t steps[2], const int32_t& owned,
                 int32_t& status);
void pn_setlist(const int32_t& panel, const int32_t& widget, const int32_t& nfield,
                const int32_t* widths, const TEXT16* titles, int32_t& status);
void pn_addrow(const int32_t& panel, const int32_t& widget, const int32_t& length,
               const TEXT16* text, int32_t& status);
void pn_delrow(const int32_t& panel, const int32_t& widget, const int32_t& row, int32_t& status);
void pn_setrow(const int32_t& panel, const int32_t& widget, const int32_t& row,
               const int32_t& length, const TEXT16* text, int32_t& status);
void pn_scrollto(const int32_t& panel, const int32_t& widget, const int32_t& column,
                 const int32_t& row, int32_t& status);
void pn_mkslider(const int32_t& panel, const int32_t& id, const float pos[2], const int32_t& dir,
                 const float span[2], const int32_t& step, const float& value, int32_t& status);
void pn_setslider(const int32_t& panel, const int32_t& widget, const float& value, int32_t& status);
void pn_setbar(PN_BAR& bar, const float& value);
void pn_drawbar(PN_BAR& bar);
void pn_drawarrow(const int32_t& code, const float& x, const float& y);
void pn_scrolllayout(PN_WIDGET& widget);
void pn_drawrows(PN_WIDGET& widget, const int32_t& coloff, const int32_t& rowoff);
