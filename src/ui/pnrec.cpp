/*
 * Holds the shared panel record pnca and creates, finds, changes and queries the panels and
 * widgets that hang from it. Panels form one linked list, each with its own list of widgets, and
 * almost every call starts by searching these by id. pn_areastart clears the record and must come
 * before pn_init, which fills in colours, directory and icon structures. Setters change the
 * records without redrawing, so their effect shows when the placement or event code next reads
 * them.
 */
#include "ui/pnrec.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "graphics/gica.h"
#include "graphics/giphigs.h"
#include "ui/pmparse.h"

PNCA pnca;

void pn_areastart() {
  std::memset(&pnca, 0, sizeof pnca);
  // Freed before the record is zeroed, since the pointer to the buffer is lost after that.
  delete[] pm_cur.rowbuf;
  std::memset(&pm_cur, 0, sizeof pm_cur);
}

namespace {

void closed_box(float x1, float y1, float x2, float y2) {
  // A polyline does not close itself, so the first corner is repeated as the fifth point.
  const float px[5] = {x1, x2, x2, x1, x1};
  const float py[5] = {y1, y1, y2, y2, y1};
  gi_ppl(5, px, py);
}

void line(float x1, float y1, float x2, float y2) {
  const float px[2] = {x1, x2};
  const float py[2] = {y1, y2};
  gi_ppl(2, px, py);
}

void three(float x1, float y1, float x2, float y2, float x3, float y3) {
  const float px[3] = {x1, x2, x3};
  const float py[3] = {y1, y2, y3};
  gi_ppl(3, px, py);
}

// Icons 0 to 3 are the panel's corner icons, drawn in a cell from -0.5 to 0.5 around the origin so
// that a shift alone puts them in place. Icon 4 is a plain filled square of 2 x 2 without that
// scaling.
void build_icon(int32_t k) {
  const int32_t id = pnca.icons[k];
  gi_opnst(id);
  if (k == 4) {
    gi_psici(pnca.item_colr);
    const float px[4] = {0, 2, 2, 0};
    const float py[4] = {0, 0, 2, 2};
    gi_pfa(4, px, py);
    gi_clsst();
    return;
  }
  gi_pspkid(k);
  gi_psplci(pnca.item_colr);
  GiMx3 m;
  int32_t err = 0;
  // Reduces the unit cell to 0.02, the size pn_iconpos and the title bar count on; a stroke ending
  // at 0.4 ends at 0.008.
  gi_psc(0.02f, 0.02f, err, m);
  gi_pslmt(m, 2);  // replace
  const float fx[4] = {-0.5f, 0.5f, 0.5f, -0.5f};
  const float fy[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
  gi_pfa(4, fx, fy);
  switch (k) {
    case 0:
      closed_box(-0.4f, -0.1f, 0.4f, 0.1f);
      break;
    case 1:
      line(-0.4f, 0, 0.4f, 0);
      line(0, -0.4f, 0, 0.4f);
      three(-0.3f, -0.1f, -0.4f, 0, -0.3f, 0.1f);
      three(-0.1f, -0.3f, 0, -0.4f, 0.1f, -0.3f);
      three(0.3f, -0.1f, 0.4f, 0, 0.3f, 0.1f);
      three(-0.1f, 0.3f, 0, 0.4f, 0.1f, 0.3f);
      break;
    case 2:
      closed_box(-0.4f, -0.2f, 0.2f, 0.4f);
      closed_box(0, -0.4f, 0.4f, 0);
      break;
    default:
      closed_box(-0.1f, -0.1f, 0.1f, 0.1f);
      break;
  }
  gi_clsst();
}

}  // namespace

void pn_init(const char* directory) {
  pnca.panels = nullptr;
  int32_t st = 0;
  PALREC* p = GIGETPAL(1, st);
  // Without a palette the colours keep what the record already holds. They are read before the
  // loop below because build_icon puts item_colr into the structures.
  if (p != nullptr) {
    pnca.item_colr = p->colr[8];
    pnca.box_colr = p->colr[7];
    pnca.ink_colr = p->colr[5];
    pnca.hi_colr = p->colr[4];
    pnca.outl_colr = p->colr[0];
    pnca.area_colr1 = p->colr[8];
    pnca.area_colr2 = p->colr[2];
    gi_freepal(p);
  }
  pnca.editpanel = pnca.editwidget = 0;
  pnca.postpanel = pnca.postwidget = 0;
  std::memset(pnca.dir, 0, sizeof pnca.dir);
  // Two bytes are kept back for the slash and the terminator; the zero fill above terminates a
  // name that was cut. A null directory leaves just "/".
  if (directory != nullptr) std::strncpy(pnca.dir, directory, sizeof pnca.dir - 2);
  std::strcat(pnca.dir, "/");
  for (int32_t k = 0; k < 5; ++k) {
    int32_t id = 0, s = 0;
    VIDget(id, s);
    // An icon without an identifier is marked 0 and the others are still built.
    if (s != 0) {
      pnca.icons[k] = 0;
      continue;
    }
    pnca.icons[k] = id;
    gi_pemst(id);
    build_icon(k);
  }
}

namespace {
// The ids of the widgets made in each panel: an id not listed was never made there, so
// pn_mkwidget need not walk the panel's list for it. A removed widget's id stays listed
// and costs only that walk; a panel's entry goes when the panel is made or deleted.
std::unordered_map<const PN_PANEL*, std::unordered_set<int32_t>>& made_ids() {
  static std::unordered_map<const PN_PANEL*, std::unordered_set<int32_t>> ids;
  return ids;
}
}  // namespace

void pn_forgetids(const PN_PANEL& panel) {
  made_ids().erase(&panel);
}

PN_PANEL* pn_newpanel() {
  auto* p = new PN_PANEL;
  // The allocator may return the address of a deleted panel, and ids left under it would belong to
  // the old one.
  pn_forgetids(*p);
  // Zeroing sets the meaning of a fresh panel: no widgets, no area, no structure, nothing saved.
  std::memset(p, 0, sizeof *p);
  p->flags = PN_SHOWN | PN_PICKABLE | PN_EDITABLE;
  return p;
}

PN_PANEL* pn_findpanel(const int32_t& panel) {
  for (PN_PANEL* p = pnca.panels; p != nullptr; p = p->next)
    if (p->id == panel) return p;
  return nullptr;
}

PN_WIDGET* pn_findwidget(const int32_t& panel, const int32_t& widget) {
  PN_PANEL* p = pn_findpanel(panel);
  if (p == nullptr) return nullptr;
  for (PN_WIDGET* w = p->widgets; w != nullptr; w = w->next)
    if (w->id == widget) return w;
  return nullptr;
}

// Adds a widget at the front of the panel's list, or returns null when a widget with this id is
// still there. An id that was removed may be made again. The fields beyond id, kind, extent and
// flags start at zero and are for the caller to fill.
PN_WIDGET* pn_mkwidget(PN_PANEL& panel, const int32_t& id, const int32_t& kind, const float& x1,
                       const float& y1, const float& x2, const float& y2) {
  std::unordered_set<int32_t>& made = made_ids()[&panel];
  if (made.count(id) != 0)
    for (PN_WIDGET* w = panel.widgets; w != nullptr; w = w->next)
      if (w->id == id) return nullptr;
  made.insert(id);
  auto* w = new PN_WIDGET;
  std::memset(w, 0, sizeof *w);
  w->id = id;
  w->kind = kind;
  w->ext[0] = pn_finite(x1);
  w->ext[1] = pn_finite(y1);
  w->ext[2] = pn_finite(x2);
  w->ext[3] = pn_finite(y2);
  w->flags = PN_WVISIBLE | PN_WPICKABLE;
  w->next = panel.widgets;
  panel.widgets = w;
  return w;
}

// Lines past PN_MAXERR are dropped without notice. The line is blank-filled first and the text
// copied without its terminator, so each line is PN_ERRW characters wide; null text still uses up
// a blank line.
void pn_errline(const char* text) {
  if (pnca.nerr >= PN_MAXERR) return;
  char* line = pnca.err[pnca.nerr++];
  std::memset(line, ' ', PN_ERRW);
  line[PN_ERRW] = '\0';
  if (text == nullptr) return;
  const std::size_t n = strnlen(text, PN_ERRW);
  std::memcpy(line, text, n);
}

void pn_settitle(PN_PANEL& panel, const int32_t& length, const TEXT16* text) {
  // A length out of range is brought to 0 or PN_TITLEMAX. The terminator goes at index n, so the
  // title array needs one unit more than that maximum.
  int32_t n = length < 0 ? 0 : (length > PN_TITLEMAX ? PN_TITLEMAX : length);
  for (int32_t k = 0; k < n; ++k) panel.title[k] = text[k];
  panel.title[n] = TX_END;
  panel.titlelen = n;
}

void pn_seticons(const int32_t& panel, const int32_t& icon, const int32_t& value, int32_t& status) {
  PN_PANEL* p = pn_findpanel(panel);
  if (p == nullptr || icon < 0 || icon > 3) {
    status = 2;
    return;
  }
  p->icons[icon] = value;
  // The saved copies are refreshed too, because centring goes by savsize and pn_iconify restores
  // both icons from them.
  p->savmove = p->icons[1];
  p->savsize = p->icons[2];
  status = 0;
}

void pn_setmin(const int32_t& panel, const float& w, const float& h, int32_t& status) {
  PN_PANEL* p = pn_findpanel(panel);
  if (p == nullptr) {
    status = 2;
    return;
  }
  p->minsz[0] = pn_finite(w);
  p->minsz[1] = pn_finite(h);
  // The minimum is in panel units, and the flag makes pn_setextent divide it by the scale: 30
  // units at scale 100 are 0.3 of screen space.
  p->flags |= PN_HASMIN;
  status = 0;
}

namespace {
void setbit(uint32_t& word, uint32_t bit, int32_t value) {
  // Only the lowest bit of the value counts: 1 and 3 set the flag, 0 and 2 clear it.
  if (value & 1)
    word |= bit;
  else
    word &= ~bit;
}
}  // namespace

void pn_setpflag(const int32_t& panel, const int32_t& value, int32_t& status) {
  PN_PANEL* p = pn_findpanel(panel);
  if (p == nullptr) {
    status = 2;
    return;
  }
  setbit(p->flags, PN_EDITABLE, value);
  status = 0;
}

void pn_setppick(const int32_t& panel, const int32_t& value, int32_t& status) {
  PN_PANEL* p = pn_findpanel(panel);
  if (p == nullptr) {
    status = 2;
    return;
  }
  setbit(p->flags, PN_PICKABLE, value);
  status = 0;
}

void pn_setpick(const int32_t& panel, const int32_t& widget, const int32_t& value,
                int32_t& status) {
  PN_WIDGET* w = pn_findwidget(panel, widget);
  if (w == nullptr) {
    status = 1;
    return;
  }
  setbit(w->flags, PN_WPICKABLE, value);
  status = 0;
}

void pn_setgravity(const int32_t& panel, const int32_t& widget, const int32_t& gravity,
                   int32_t& status) {
  PN_WIDGET* w = pn_findwidget(panel, widget);
  if (w == nullptr || (gravity != 1 && gravity != 2)) {
    status = 1;
    return;
  }
  w->gravity = gravity;
  status = 0;
}

void pn_postpick(const int32_t& panel, const int32_t& widget, int32_t& status) {
  // A single pick can be pending; a second is refused until postpanel is 0 again, which deleting
  // that panel also brings about.
  if (pnca.postpanel != 0 || pn_findwidget(panel, widget) == nullptr) {
    status = 1;
    return;
  }
  pnca.postpanel = panel;
  pnca.postwidget = widget;
  status = 0;
}

namespace {
PN_WIDGET* of_kind(const int32_t& panel, const int32_t& widget, int32_t kind) {
  PN_WIDGET* w = pn_findwidget(panel, widget);
  // A missing widget and one of another kind give the same null, so status 2 of the queries built
  // on this covers both.
  return (w != nullptr && w->kind == kind) ? w : nullptr;
}
}  // namespace

void pn_gettext(const int32_t& panel, const int32_t& widget, int32_t& length, TEXT16* text,
                int32_t& status) {
  PN_WIDGET* w = pn_findwidget(panel, widget);
  if (w == nullptr) {
    status = 2;
    return;
  }
  // length comes in as the room for text and goes out as the number of units. The terminator is
  // written on top of that: a capacity of 8 passes with length 8 but fills nine units.
  if (w->kind != PN_PARM || length < w->cap || text == nullptr) {
    status = 1;
    return;
  }
  for (int32_t k = 0; k < w->cap; ++k) text[k] = w->value[k];
  text[w->cap] = TX_END;
  length = w->cap;
  status = 0;
}

void pn_qextent(const int32_t& panel, float lowleft[2], float upright[2], float& w, float& h,
                int32_t& status) {
  PN_PANEL* p = pn_findpanel(panel);
  if (p == nullptr) {
    status = 2;
    return;
  }
  // While the panel is an icon, ext holds the icon's place, so the open extent is taken from
  // saved.
  const float* e = (p->flags & PN_ICONISED) ? p->saved : p->ext;
  lowleft[0] = e[0];
  lowleft[1] = e[1];
  upright[0] = e[2];
  upright[1] = e[3];
  w = p->dsize[0];
  h = p->dsize[1];
  status = 0;
}

void pn_qarea(const int32_t& panel, int32_t& area, int32_t& status) {
  PN_PANEL* p = pn_findpanel(panel);
  if (p == nullptr) {
    status = 2;
    return;
  }
  area = p->area;
  status = 0;
}

void pn_qwidget(const int32_t& panel, const int32_t& widget, float lowleft[2], float upright[2],
                int32_t& status) {
  PN_WIDGET* w = pn_findwidget(panel, widget);
  if (w == nullptr) {
    status = 2;
    return;
  }
  lowleft[0] = w->ext[0];
  lowleft[1] = w->ext[1];
  upright[0] = w->ext[2];
  upright[1] = w->ext[3];
  status = 0;
}

void pn_qkind(const int32_t& panel, const int32_t& widget, int32_t& kind, int32_t& status) {
  PN_WIDGET* w = pn_findwidget(panel, widget);
  if (w == nullptr) {
    status = 2;
    return;
  }
  kind = w->kind;
  status = 0;
}

void pn_qradio(const int32_t& panel, const int32_t& widget, int32_t& item, int32_t& status) {
  PN_WIDGET* w = of_kind(panel, widget, PN_RADIO);
  if (w == nullptr) {
    status = 2;
    return;
  }
  item = w->selected;
  status = 0;
}

void pn_qchoice(const int32_t& panel, const int32_t& widget, const int32_t& count, int32_t* states,
                int32_t& status) {
  PN_WIDGET* w = of_kind(panel, widget, PN_CHOICE);
  if (w == nullptr) {
    status = 2;
    return;
  }
  // The count must match the number of items exactly, not merely be large enough.
  if (count != w->nitems || states == nullptr) {
    status = 1;
    return;
  }
  // Only PN_MAXSTATES states are stored; items beyond them are reported as 0.
  for (int32_t k = 0; k < count; ++k) states[k] = k < PN_MAXSTATES ? w->states[k] : 0;
  status = 0;
}

void pn_qselect(const int32_t& panel, const int32_t& widget, int32_t& item, int32_t& status) {
  PN_WIDGET* w = of_kind(panel, widget, PN_SELECT);
  if (w == nullptr) {
    status = 2;
    return;
  }
  item = w->selected;
  status = 0;
}

void pn_qslider(const int32_t& panel, const int32_t& widget, float& value, int32_t& status) {
  PN_WIDGET* w = of_kind(panel, widget, PN_SLIDER);
  if (w == nullptr) {
    status = 2;
    return;
  }
  value = w->bar.value;
  status = 0;
}

void pn_qscroll(const int32_t& panel, const int32_t& widget, int32_t& column, int32_t& row,
                int32_t& status) {
  PN_WIDGET* w = of_kind(panel, widget, PN_SCROLL);
  if (w == nullptr) {
    status = 2;
    return;
  }
  // Offsets are stored from 0 and reported from 1, so an unscrolled widget gives column 1 and row
  // 1.
  column = w->coloff + 1;
  row = w->rowoff + 1;
  status = 0;
}

void pn_qlastpick(int32_t& row, int32_t& column, int32_t& status) {
  // Read from the shared record, so the answer is not tied to a panel or widget.
  row = pnca.lastrow;
  column = pnca.lastcol;
  status = 0;
}
