// Widget creation and the operations on drawn widgets.
#include <algorithm>
#include <cstring>

#include "graphics/gica.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "ui/pndraw.h"

namespace {

// Creates the panel widgets and changes them after they are drawn. A creator takes a widget
// record, writes a labelled section into the panel's structure between pn_wbegin and pn_wend, and
// for kinds with items has that section execute a structure of the widget's own. Later operations
// do not redraw the section: they seek a label with pn_editat, step a fixed number of elements and
// replace what is there. The order of elements written at creation is therefore a contract with
// the highlighting, visibility, text and mark functions, and both sides must change together.
constexpr int32_t kHidden = 2;  // the name of the invisibility filter

// Writes no element at all for an empty text, so code that counts elements past such a text cannot
// rely on it. The length passed on is twice the number of units.
void text_at(float x, float y, const TEXT16* text, int32_t n) {
  if (n <= 0) return;
  gi_pxwtx(x, y, text, 2 * n);
}

// Visible takes the filter's name out of the set and hidden adds it. Either way exactly one
// element is written, which lets pn_setstate replace one with the other.
void nameset(bool visible) {
  const int32_t names[1] = {kHidden};
  if (visible)
    gi_pres(1, names);
  else
    gi_pads(1, names);
}

// Takes a widget record or reports why not.
PN_WIDGET* make(const int32_t& panel, const int32_t& id, int32_t kind, float x1, float y1, float x2,
                float y2, int32_t& status, PN_PANEL** out = nullptr) {
  PN_PANEL* p = pn_findpanel(panel);
  if (p == nullptr) {
    status = 2;
    return nullptr;
  }
  PN_WIDGET* w = pn_mkwidget(*p, id, kind, x1, y1, x2, y2);
  status = w == nullptr ? 1 : 0;
  // The panel is handed back even if the widget was refused; callers test the returned widget.
  if (out != nullptr) *out = p;
  return w;
}

// Unlinks and frees the newest widget of the panel (one just made).
void unmake(PN_PANEL& p, PN_WIDGET* w) {
  // It runs before labels or a value are allocated in the creators, so it depends on pn_mkwidget
  // leaving those pointers null.
  if (p.widgets == w) p.widgets = w->next;
  delete[] w->value;
  delete[] w->labels;
  delete w;
}

// A structure of the widget's own; false when the pool is empty.
bool own_structure(PN_WIDGET& w) {
  int32_t id = 0, st = 0;
  VIDget(id, st);
  // On failure the widget keeps its old str, and the caller has to drop it with unmake.
  if (st != 0) return false;
  w.str = id;
  gi_pemst(id);
  return true;
}

// The first edge colour is the third element after the widget's label, the one pn_hiwidget
// replaces. The second returns to the ink colour so that a highlight does not run on into later
// sections.
void exec_section(const PN_PANEL& p, const PN_WIDGET& w) {
  pn_wbegin(p, w);
  gi_psedci(pnca.ink_colr);
  gi_pexst(w.str);
  gi_psedci(pnca.ink_colr);
  pn_wend(w);
}

PN_WIDGET* of_kind(const int32_t& panel, const int32_t& widget, int32_t kind) {
  PN_WIDGET* w = pn_findwidget(panel, widget);
  return (w != nullptr && w->kind == kind) ? w : nullptr;
}

// An item is its label plus 1 unit in a menu, or plus 3 in a radio or choice box, where 2 units
// hold the mark. With 10-unit labels that is 11 or 13. Horizontal items step by this width,
// vertical ones by the height of 2.
void item_layout(const PN_WIDGET& w, float& b, float& xs, float& ys) {
  b = static_cast<float>(w.kind == PN_MENU ? w.itemw + 1 : w.itemw + 3);
  xs = w.dir == 0 ? b : 0.0f;
  ys = w.dir == 0 ? 0.0f : 2.0f;
}

// Gives 1 for marked, 0 for unmarked and -1 for kinds without marks. Choice items beyond
// PN_MAXSTATES have no stored state and show as unmarked.
int32_t mark_of(const PN_WIDGET& w, int32_t i) {
  if (w.kind == PN_RADIO) return w.selected == i ? 1 : 0;
  if (w.kind == PN_CHOICE) return (i <= PN_MAXSTATES && w.states[i - 1] != 0) ? 1 : 0;
  return -1;
}

// Draws the items of a menu, radio or choice box into its own structure.
void draw_items(PN_WIDGET& w) {
  // Rebuilds everything from the lower left corner and the stored labels, so it serves both
  // creation and pn_relayitems. Vertical items run from the top down: with 3 items and a lower
  // edge at 0, they start at 4, 2 and 0.
  float b, xs, ys;
  item_layout(w, b, xs, ys);
  w.ext[2] = w.ext[0] + static_cast<float>(w.nitems) * xs;
  w.ext[3] = w.ext[1] + static_cast<float>(w.nitems) * ys;
  gi_opnst(w.str);
  gi_pemst(w.str);
  gi_psplci(pnca.ink_colr);
  for (int32_t i = 1; i <= w.nitems; ++i)
    pn_drawitem(w.kind, i, w.ext[0] + static_cast<float>(i - 1) * xs,
                w.ext[3] - static_cast<float>(i) * ys, b, w.itemw,
                w.labels + static_cast<std::ptrdiff_t>(i - 1) * w.itemw, 1.0f, mark_of(w, i));
  gi_clsst();
}

}  // namespace

// Leaves the structure open in replace mode with the element pointer on the label. The caller then
// moves to an element and writes exactly one in its place, and must finish with pn_editend. The
// search runs forward, hence the return to element 0 first.
void pn_editat(const int32_t& label, const int32_t& str) {
  gi_opnst(str);
  gi_psedm(1);
  gi_psep(0);
  gi_pseplb(label);
}

void pn_editend() {
  // Insert mode has to come back before closing, because the creators open structures and expect
  // their elements to be added, not to overwrite others.
  gi_psedm(0);
  gi_clsst();
}

// Opens the panel's structure and leaves it open for the widget's elements until pn_wend. After
// the label come the name set as element 1 and the pick id as element 2, so the first element a
// creator writes is number 3. New sections go in right after the PN_WIDGETSEC label, ahead of
// older ones.
void pn_wbegin(const PN_PANEL& panel, const PN_WIDGET& widget) {
  gi_opnst(panel.str);
  gi_psep(0);
  gi_pseplb(PN_WIDGETSEC);
  gi_plb(widget.id);
  nameset((widget.flags & PN_WVISIBLE) != 0);
  gi_pspkid(widget.id);
}

// The negative id marks the end of the section; pn_settext and pn_underline count backwards from
// it.
void pn_wend(const PN_WIDGET& widget) {
  gi_plb(-widget.id);
  gi_clsst();
}

// Letters are 1.5 times normal size, so a title of 10 units is 15 wide and 2.5 high.
void pn_mktitle(const int32_t& panel, const int32_t& id, const float pos[2], const int32_t& n,
                const TEXT16* text, int32_t& status) {
  PN_PANEL* p = nullptr;
  const float x = pos[0], y = pos[1];
  PN_WIDGET* w = make(panel, id, PN_TEXT, x, y, x + 1.5f * n, y + 2.5f, status, &p);
  if (w == nullptr) return;
  pn_wbegin(*p, *w);
  // Must be the first element after pn_wbegin, since pn_hiwidget replaces it to highlight the
  // text.
  gi_pstxci(pnca.ink_colr);
  gi_pschh(1.5f);
  text_at((w->ext[0] + w->ext[2]) / 2, (w->ext[1] + w->ext[3]) / 2, text, n);
  // Returns to normal height so that sections further on are not enlarged.
  gi_pschh(1.0f);
  pn_wend(*w);
}

void pn_mktext(const int32_t& panel, const int32_t& id, const float pos[2], const int32_t& n,
               const TEXT16* text, int32_t& status) {
  PN_PANEL* p = nullptr;
  const float x = pos[0], y = pos[1];
  PN_WIDGET* w = make(panel, id, PN_TEXT, x, y, x + static_cast<float>(n), y + 2.0f, status, &p);
  if (w == nullptr) return;
  pn_wbegin(*p, *w);
  gi_pstxci(pnca.ink_colr);
  text_at((w->ext[0] + w->ext[2]) / 2, (w->ext[1] + w->ext[3]) / 2, text, n);
  pn_wend(*w);
}

namespace {
// The start values are inside out so that the first point replaces them; with no points they would
// remain, so callers require n of at least 1.
void bbox(int32_t n, const float* px, const float* py, float e[4]) {
  e[0] = e[1] = 1.0e10f;
  e[2] = e[3] = -1.0e10f;
  for (int32_t k = 0; k < n; ++k) {
    e[0] = std::min(e[0], px[k]);
    e[1] = std::min(e[1], py[k]);
    e[2] = std::max(e[2], px[k]);
    e[3] = std::max(e[3], py[k]);
  }
}
}  // namespace

void pn_mkline(const int32_t& panel, const int32_t& id, const int32_t& n, const float* px,
               const float* py, int32_t& status) {
  // Tested before the points so that an unknown panel gives 2 even when the points are bad as
  // well.
  if (pn_findpanel(panel) == nullptr) {
    status = 2;
    return;
  }
  if (n < 1 || px == nullptr || py == nullptr) {
    status = 1;
    return;
  }
  float e[4];
  bbox(n, px, py, e);
  PN_PANEL* p = nullptr;
  PN_WIDGET* w = make(panel, id, PN_LINE, e[0], e[1], e[2], e[3], status, &p);
  if (w == nullptr) return;
  pn_wbegin(*p, *w);
  gi_psplci(pnca.ink_colr);
  // The points are used as they are, in the panel's design units, not relative to a position.
  gi_ppl(n, px, py);
  gi_psplci(pnca.ink_colr);
  pn_wend(*w);
}

// Checks a list of end indexes, counted from 1, that cuts n points into pieces. It returns 0 and
// sets pieces once an entry equals n, and otherwise returns 1 with pieces unchanged. For n = 5 the
// list 2, 5 gives 2 pieces, while 3, 3, 5 fails at the repeated 3. Entries after the one equal to
// n are not looked at.
int32_t pn_mdcount(const int32_t& n, const int32_t* md, const int32_t& nmd, int32_t& pieces) {
  if (md == nullptr) return 1;
  int32_t last = 0;
  for (int32_t k = 0; k < nmd; ++k) {
    if (md[k] == n && n > last) {
      pieces = k + 1;
      return 0;
    }
    // An end index must rise and stay within the points.
    if (md[k] <= last || md[k] > n) return 1;
    last = md[k];
  }
  return 1;
}

void pn_mkdline(const int32_t& panel, const int32_t& id, const int32_t& n, const float* px,
                const float* py, const int32_t* md, const int32_t& nmd, int32_t& status) {
  if (pn_findpanel(panel) == nullptr) {
    status = 2;
    return;
  }
  int32_t pieces = 0;
  // pn_mdcount also finds where the list really ends, so pieces and not nmd is passed to the
  // drawing call.
  if (n < 1 || px == nullptr || py == nullptr || pn_mdcount(n, md, nmd, pieces) != 0) {
    status = 1;
    return;
  }
  float e[4];
  bbox(n, px, py, e);
  PN_PANEL* p = nullptr;
  PN_WIDGET* w = make(panel, id, PN_LINE, e[0], e[1], e[2], e[3], status, &p);
  if (w == nullptr) return;
  pn_wbegin(*p, *w);
  gi_psplci(pnca.ink_colr);
  gi_pxpls(pieces, md, px, py);
  gi_psplci(pnca.ink_colr);
  pn_wend(*w);
}

void pn_mkbutton(const int32_t& panel, const int32_t& id, const float pos[2], const int32_t& n,
                 const float* px, const float* py, const int32_t* md, const int32_t& nmd,
                 int32_t& status) {
  if (pn_findpanel(panel) == nullptr) {
    status = 2;
    return;
  }
  int32_t pieces = 0;
  // The limit of 200 is the size of the local arrays that hold the shifted points.
  if (n < 1 || n > 200 || px == nullptr || py == nullptr || pn_mdcount(n, md, nmd, pieces) != 0) {
    status = 1;
    return;
  }
  // The button is sized by the largest coordinates, with half a unit of margin around the figure.
  // At position 10, 5 with points reaching 4, 2 it extends to 15, 8, and the point 0, 0 is drawn
  // at 10.5, 5.5.
  float mx = px[0], my = py[0];
  for (int32_t k = 1; k < n; ++k) {
    mx = std::max(mx, px[k]);
    my = std::max(my, py[k]);
  }
  const float x = pos[0], y = pos[1];
  PN_PANEL* p = nullptr;
  PN_WIDGET* w = make(panel, id, PN_BUTTON, x, y, x + mx + 1, y + my + 1, status, &p);
  if (w == nullptr) return;
  float qx[200], qy[200];
  for (int32_t k = 0; k < n; ++k) {
    qx[k] = px[k] + x + 0.5f;
    qy[k] = py[k] + y + 0.5f;
  }
  pn_wbegin(*p, *w);
  // Edge colour and then line colour are elements 3 and 4 of the section, in the order pn_hiwidget
  // rewrites them.
  gi_psedci(pnca.ink_colr);
  gi_psplci(pnca.item_colr);
  gi_psici(pnca.box_colr);
  const float fx[4] = {w->ext[0], w->ext[2], w->ext[2], w->ext[0]};
  const float fy[4] = {w->ext[1], w->ext[1], w->ext[3], w->ext[3]};
  gi_pfa(4, fx, fy);
  gi_pxpls(pieces, md, qx, qy);
  gi_psedci(pnca.ink_colr);
  pn_wend(*w);
}

// Writes one item between labels i and -i into the open structure. The box colour and the text
// colour come directly after the label, where pn_hiitem replaces them. The item number is also the
// pick id. x and y are the lower left corner, b the box width and w the units of the label.
void pn_drawitem(const int32_t& kind, const int32_t& i, const float& x, const float& y,
                 const float& b, const int32_t& w, const TEXT16* label, const float& height,
                 const int32_t& mark) {
  gi_plb(i);
  gi_psici(pnca.box_colr);
  gi_pstxci(pnca.item_colr);
  gi_pspkid(i);
  const float fx[4] = {x, x + b, x + b, x};
  const float fy[4] = {y, y, y + 2, y + 2};
  gi_pfa(4, fx, fy);
  gi_pschh(height);
  if (kind == PN_MENU)
    text_at(x + b / 2, y + 1, label, w);
  else
    text_at(x + static_cast<float>(w) / 2 + 2.5f, y + 1, label, w);
  if (kind == PN_RADIO) {
    const float lx[2] = {x + 2, x + 2};
    const float ly[2] = {y + 2, y};
    gi_ppl(2, lx, ly);
  }
  if (kind == PN_RADIO || kind == PN_CHOICE) {
    // The star is written even when unmarked, in the box colour so that it does not show.
    // pn_itemmark then needs to change just this colour, which stands three elements before the
    // end label.
    gi_pstxci(mark == 1 ? pnca.item_colr : pnca.box_colr);
    const TEXT16 star[2] = {TEXT16::of('*'), TX_END};
    text_at(x + 1, y + 1, star, 1);
  }
  gi_pschh(1.0f);
  gi_plb(-i);
}

// Makes a menu, radio or choice box and returns null if the sizes, the record or the structure are
// refused. labels holds n x w units without separators and is copied. For a radio box on[0] is the
// selected item, and for a choice box on holds a flag per item.
PN_WIDGET* pn_mkitems(const int32_t& kind, PN_PANEL& panel, const int32_t& id, const float& x,
                      const float& y, const int32_t& dir, const int32_t& n, const int32_t& w,
                      const TEXT16* labels, const int32_t* on) {
  // The product is taken in 64 bits so that large arguments cannot wrap round below the limit.
  if (n < 0 || w < 0 || static_cast<int64_t>(n) * w > PN_LABELMAX) return nullptr;
  // The widget starts with no extent; draw_items sets the upper right corner from the items.
  PN_WIDGET* r = pn_mkwidget(panel, id, kind, x, y, x, y);
  if (r == nullptr) return nullptr;
  if (!own_structure(*r)) {
    unmake(panel, r);
    return nullptr;
  }
  r->nitems = n;
  r->dir = dir == 0 ? 0 : 1;
  r->itemw = w;
  // One more unit than needed holds the terminator and keeps the array valid when there are no
  // items.
  r->labels = new TEXT16[static_cast<std::size_t>(n) * w + 1];
  for (int32_t k = 0; k < n * w; ++k) r->labels[k] = labels != nullptr ? labels[k] : TX_BLANK;
  r->labels[n * w] = TX_END;
  if (on != nullptr) {
    if (kind == PN_RADIO) r->selected = on[0];
    if (kind == PN_CHOICE)
      for (int32_t i = 0; i < std::min(n, PN_MAXSTATES); ++i)
        r->states[i] = static_cast<int16_t>(on[i] != 0 ? 1 : 0);
  }
  // States and selection must be stored by now, since the marks are drawn from them.
  draw_items(*r);
  exec_section(panel, *r);
  return r;
}

namespace {
void mk_items(int32_t kind, const int32_t& panel, const int32_t& id, const float pos[2],
              const int32_t& dir, const int32_t& n, const int32_t& w, const TEXT16* labels,
              const int32_t* on, int32_t& status) {
  PN_PANEL* p = pn_findpanel(panel);
  if (p == nullptr) {
    status = 2;
    return;
  }
  status = pn_mkitems(kind, *p, id, pos[0], pos[1], dir, n, w, labels, on) ? 0 : 1;
}
}  // namespace

void pn_mkmenu(const int32_t& panel, const int32_t& id, const float pos[2], const int32_t& dir,
               const int32_t& n, const int32_t& w, const TEXT16* labels, int32_t& status) {
  mk_items(PN_MENU, panel, id, pos, dir, n, w, labels, nullptr, status);
}

void pn_mkradio(const int32_t& panel, const int32_t& id, const float pos[2], const int32_t& dir,
                const int32_t& n, const int32_t& w, const TEXT16* labels, const int32_t* on,
                int32_t& status) {
  mk_items(PN_RADIO, panel, id, pos, dir, n, w, labels, on, status);
}

void pn_mkchoice(const int32_t& panel, const int32_t& id, const float pos[2], const int32_t& dir,
                 const int32_t& n, const int32_t& w, const TEXT16* labels, const int32_t* on,
                 int32_t& status) {
  mk_items(PN_CHOICE, panel, id, pos, dir, n, w, labels, on, status);
}

void pn_mkgrid(const int32_t& panel, const int32_t& id, const float pos[2], const int32_t& cols,
               const int32_t& rows, const TEXT16* chars, const float* heights, int32_t& status) {
  PN_PANEL* p = nullptr;
  if (cols < 0 || rows < 0 || static_cast<int64_t>(cols) * rows > PN_LABELMAX) {
    // make has not run yet, so the panel is looked up here to give 2 precedence over 1.
    status = pn_findpanel(panel) == nullptr ? 2 : 1;
    return;
  }
  const float x = pos[0], y = pos[1];
  // Cells are 2 units square and repeat every 2.5. The grid is a menu by kind, so pn_hiitem works
  // on it, but its labels are not stored; that is what makes pn_relayitems pass it by.
  PN_WIDGET* w = make(panel, id, PN_MENU, x, y, x + 2.5f * cols, y + 2.5f * rows, status, &p);
  if (w == nullptr) return;
  if (!own_structure(*w)) {
    unmake(*p, w);
    status = 1;
    return;
  }
  w->nitems = rows * cols;
  gi_opnst(w->str);
  gi_psplci(pnca.ink_colr);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      // Items count along the rows from the top left: with 4 columns, the third cell of the second
      // row is item 7.
      const int32_t i = r * cols + c + 1;
      const TEXT16 ch[2] = {chars != nullptr ? chars[i - 1] : TX_BLANK, TX_END};
      pn_drawitem(PN_MENU, i, x + 2.5f * c, w->ext[3] - 2.0f - 2.5f * r, 2.0f, 1, ch,
                  heights != nullptr ? heights[i - 1] : 1.0f, -1);
    }
  gi_clsst();
  exec_section(*p, *w);
}

void pn_mkparm(const int32_t& panel, const int32_t& id, const float pos[2], const int32_t& l,
               const TEXT16* label, const int32_t& v, const TEXT16* value, int32_t& status) {
  PN_PANEL* p = nullptr;
  const int32_t ln = std::max(l, 0), vn = std::max(v, 0);
  const float x = pos[0], y = pos[1];
  // A label adds its own length and 3 units for the equals sign with its blanks. A label of 5 and
  // a value of 8 give a width of 16, with the value in the last 8 units. Without a label the value
  // fills the widget.
  const float width = static_cast<float>(vn + (ln > 0 ? ln + 3 : 0));
  PN_WIDGET* w = make(panel, id, PN_PARM, x, y, x + width, y + 2, status, &p);
  if (w == nullptr) return;
  w->cap = vn;
  w->value = new TEXT16[static_cast<std::size_t>(vn) + 1];
  // Reads v units from value without looking for a terminator, so the caller's array must be that
  // long.
  for (int32_t k = 0; k < vn; ++k) w->value[k] = value != nullptr ? value[k] : TX_BLANK;
  w->value[vn] = TX_END;
  const float x2 = w->ext[2];
  pn_wbegin(*p, *w);
  gi_pstxci(pnca.ink_colr);
  if (ln > 0) {
    text_at(x + static_cast<float>(ln) / 2, y + 1, label, ln);
    const TEXT16 eq[4] = {TX_BLANK, TEXT16::of('='), TX_BLANK, TX_END};
    text_at(x + static_cast<float>(ln) + 1.5f, y + 1, eq, 3);
  }
  // The line under the value shows the full capacity of the field, even while it is blank.
  const float lx[2] = {x2 - static_cast<float>(vn), x2};
  const float ly[2] = {y, y};
  gi_ppl(2, lx, ly);
  // The value text is always written, so it stays two elements before the end label.
  gi_pxwtx(x2 - static_cast<float>(vn) / 2, y + 1, w->value, 2 * vn);
  gi_pstxci(pnca.ink_colr);
  pn_wend(*w);
}

void pn_mkselect(const int32_t& panel, const int32_t& id, const float pos[2], const int32_t& n,
                 const int32_t& w, const TEXT16* labels, const int32_t* on, int32_t& status) {
  PN_PANEL* p = nullptr;
  if (n < 0 || w < 0 || static_cast<int64_t>(n) * w > PN_LABELMAX) {
    status = pn_findpanel(panel) == nullptr ? 2 : 1;
    return;
  }
  const float x = pos[0], y = pos[1];
  // The width is the label box of w + 1 units and the arrow of 2.
  PN_WIDGET* r = make(panel, id, PN_SELECT, x, y, x + static_cast<float>(w) + 3, y + 2, status, &p);
  if (r == nullptr) return;
  if (!own_structure(*r)) {
    unmake(*p, r);
    status = 1;
    return;
  }
  // Stored unchecked; pn_drawselect shows an empty box for a number outside the items.
  r->selected = on != nullptr ? on[0] : 0;
  r->itemw = w;
  r->nitems = n;
  r->labels = new TEXT16[static_cast<std::size_t>(n) * w + 1];
  for (int32_t k = 0; k < n * w; ++k) r->labels[k] = labels != nullptr ? labels[k] : TX_BLANK;
  r->labels[n * w] = TX_END;
  r->open = 0;
  // The list opens downward if all items fit above the design plane's 0. With the top edge at 6, 3
  // items end exactly at 0 and open downward, while 4 would reach -2 and open upward.
  r->opendown = (r->ext[3] - 2.0f * static_cast<float>(n) >= 0) ? 1 : 0;
  exec_section(*p, *r);
  pn_drawselect(1, *p, *r);
}

void pn_hiwidget(const int32_t& panel, const int32_t& widget, const int32_t& on, int32_t& status) {
  PN_PANEL* p = pn_findpanel(panel);
  PN_WIDGET* w = pn_findwidget(panel, widget);
  if (p == nullptr || w == nullptr) {
    status = 2;
    return;
  }
  const int32_t colr = on ? pnca.hi_colr : pnca.ink_colr;
  pn_editat(w->id, p->str);
  // Skips the name set and the pick id to reach the colour the creator wrote first. Which
  // attribute that is depends on the kind, so each case must match its creator.
  gi_posep(3);
  switch (w->kind) {
    case PN_TEXT:
    case PN_PARM:
      gi_pstxci(colr);
      break;
    case PN_LINE:
      gi_psplci(colr);
      break;
    case PN_BUTTON:
      gi_psedci(colr);
      // Writes the same line colour that pn_mkbutton put there, so the figure keeps its colour and
      // the edge alone changes.
      gi_posep(1);
      gi_psplci(pnca.item_colr);
      break;
    default:
      gi_psedci(colr);
      break;
  }
  pn_editend();
  status = 0;
}

void pn_hiitem(const int32_t& panel, const int32_t& widget, const int32_t& item, const int32_t& on,
               int32_t& status) {
  PN_WIDGET* w = pn_findwidget(panel, widget);
  if (w == nullptr) {
    status = 2;
    return;
  }
  if (w->kind == PN_MENU) {
    if (item < 1 || item > w->nitems) {
      status = 1;
      return;
    }
    pn_editat(item, w->str);
    // The two elements after the item's label are the box colour and the text colour, as written
    // by pn_drawitem.
    gi_posep(1);
    gi_psici(on ? pnca.hi_colr : pnca.box_colr);
    gi_posep(1);
    gi_pstxci(on ? pnca.ink_colr : pnca.item_colr);
    pn_editend();
    status = 0;
    return;
  }
  if (w->kind == PN_SCROLL) {
    // The status stays 2 unless the row is in view. The colour of an existing row is stored
    // regardless, and pn_drawrows uses it when the row scrolls in.
    status = 2;
    if (item < 1 || item > w->nrows) return;
    w->rowcolr[item - 1] = on ? pnca.hi_colr : pnca.ink_colr;
    const int32_t shown = item - w->rowoff;
    if (shown >= 1 && shown <= w->visrows) {
      pn_editat(109, w->str);
      // A row is a colour and a text element, so the third visible row has its colour at element 5
      // after label 109.
      gi_posep(2 * shown - 1);
      gi_pstxci(w->rowcolr[item - 1]);
      pn_editend();
      status = 0;
    }
    return;
  }
  status = 1;
}

void pn_setstate(const int32_t& panel, const int32_t& widget, const int32_t& visible,
                 int32_t& status) {
  PN_PANEL* p = pn_findpanel(panel);
  PN_WIDGET* w = pn_findwidget(panel, widget);
  if (p == nullptr || w == nullptr) {
    // An unknown panel or widget gives 1 here, not 2 as in the functions around it.
    status = 1;
    return;
  }
  status = 0;
  const bool now = (w->flags & PN_WVISIBLE) != 0;
  // Only bit 0 of visible counts, and a request for the present state edits nothing.
  if (now == ((visible & 1) != 0)) return;
  gi_deferupd(0, 0);
  if (visible & 1)
    w->flags |= PN_WVISIBLE;
  else
    w->flags &= ~PN_WVISIBLE;
  pn_editat(w->id, p->str);
  // The name set is the first element after the widget's label; see pn_wbegin.
  gi_posep(1);
  nameset((w->flags & PN_WVISIBLE) != 0);
  pn_editend();
}

void pn_settext(const int32_t& panel, const int32_t& widget, const int32_t& length,
                const TEXT16* text, int32_t& status) {
  PN_PANEL* p = pn_findpanel(panel);
  PN_WIDGET* w = of_kind(panel, widget, PN_PARM);
  if (p == nullptr || w == nullptr) {
    status = 2;
    return;
  }
  // Longer text is cut to the capacity and shorter text is padded with blanks: 3 units in a field
  // of 8 are followed by 5 blanks. The constant length keeps the centred text in place.
  const int32_t n = text == nullptr ? 0 : std::clamp(length, 0, w->cap);
  for (int32_t k = 0; k < w->cap; ++k) w->value[k] = k < n ? text[k] : TX_BLANK;
  w->value[w->cap] = TX_END;
  pn_editat(-w->id, p->str);
  // Steps back over the closing colour to the value text that pn_mkparm wrote.
  gi_posep(-2);
  gi_pxwtx(w->ext[2] - static_cast<float>(w->cap) / 2, (w->ext[1] + w->ext[3]) / 2, w->value,
           2 * w->cap);
  pn_editend();
  status = 0;
}

void pn_underline(const int32_t& panel, const int32_t& widget, int32_t& status) {
  PN_PANEL* p = pn_findpanel(panel);
  PN_WIDGET* w = of_kind(panel, widget, PN_TEXT);
  if (p == nullptr || w == nullptr) {
    status = 2;
    return;
  }
  gi_opnst(p->str);
  gi_psep(0);
  gi_pseplb(-w->id);
  // Steps back to the last element of the section, so that the line is inserted before the end
  // label and still belongs to the widget.
  gi_posep(-1);
  gi_psplci(pnca.ink_colr);
  const float lx[2] = {w->ext[0], w->ext[2]};
  const float ly[2] = {w->ext[1], w->ext[1]};
  gi_ppl(2, lx, ly);
  gi_clsst();
  status = 0;
}

// Counts back from the end label because the number of elements before the mark varies: an empty
// label writes none and a radio box adds a divider.
void pn_itemmark(const int32_t& str, const int32_t& item, const int32_t& on) {
  pn_editat(-item, str);
  gi_posep(-3);
  gi_pstxci(on ? pnca.item_colr : pnca.box_colr);
  pn_editend();
}

void pn_toggle(const int32_t& panel, const int32_t& widget, const int32_t& item, int32_t& status) {
  PN_WIDGET* w = pn_findwidget(panel, widget);
  if (w == nullptr) {
    status = 2;
    return;
  }
  status = 0;
  // An item out of range, or a widget kind without marks, is ignored with status 0.
  if (item < 1 || item > w->nitems) return;
  if (w->kind == PN_CHOICE) {
    if (item > PN_MAXSTATES) return;
    w->states[item - 1] = static_cast<int16_t>(w->states[item - 1] ? 0 : 1);
    pn_itemmark(w->str, item, w->states[item - 1]);
  } else if (w->kind == PN_RADIO) {
    // The old mark must be cleared before the new one is set. If the selected item is picked
    // again, the reverse order would leave it unmarked while selected still names it.
    if (w->selected >= 1 && w->selected <= w->nitems) pn_itemmark(w->str, w->selected, 0);
    pn_itemmark(w->str, item, 1);
    w->selected = item;
  }
}

void pn_setchoice(const int32_t& panel, const int32_t& widget, const int32_t& count,
                  const int32_t* items, const int32_t* states, int32_t& status) {
  PN_WIDGET* w = of_kind(panel, widget, PN_CHOICE);
  if (w == nullptr) {
    status = 2;
    return;
  }
  status = 0;
  for (int32_t k = 0; k < count && items != nullptr && states != nullptr; ++k) {
    const int32_t i = items[k];
    if (i < 1 || i > w->nitems || i > PN_MAXSTATES) {
      // A bad item number sets status 1, but the other entries are still applied.
      status = 1;
      continue;
    }
    const int16_t s = static_cast<int16_t>(states[k] != 0 ? 1 : 0);
    if (w->states[i - 1] == s) continue;
    w->states[i - 1] = s;
    pn_itemmark(w->str, i, s);
  }
}

void pn_setsel(const int32_t& panel, const int32_t& widget, const int32_t& item, int32_t& status) {
  PN_PANEL* p = pn_findpanel(panel);
  PN_WIDGET* w = of_kind(panel, widget, PN_SELECT);
  if (p == nullptr || w == nullptr) {
    status = 2;
    return;
  }
  if (item < 1 || item > w->nitems) {
    status = 1;
    return;
  }
  w->selected = item;
  // A new choice also closes the list, and drawing in mode 1 takes it off the panel.
  w->open = 0;
  pn_drawselect(1, *p, *w);
  status = 0;
}

// Mode 1 draws the closed box, with the selected label and the arrow, and mode 2 the open list.
// Both rewrite the widget's own structure and clear the panel's PN_OPENSEC section, which thus
// holds one list at most. The caller keeps w.open in step with the mode.
void pn_drawselect(const int32_t& mode, PN_PANEL& panel, PN_WIDGET& w) {
  gi_opnst(w.str);
  gi_pemst(w.str);
  gi_psplci(pnca.ink_colr);
  const float b = static_cast<float>(w.itemw + 1);
  const float x1 = w.ext[0], y1 = w.ext[1];
  auto label = [&](int32_t i) { return w.labels + static_cast<std::ptrdiff_t>(i - 1) * w.itemw; };
  if (mode == 1) {
    if (w.selected >= 1 && w.selected <= w.nitems)
      pn_drawitem(PN_MENU, w.selected, x1, y1, b, w.itemw, label(w.selected), 1.0f, -1);
    pn_drawarrow(w.opendown ? 102 : 101, x1 + b, y1);
  } else {
    for (int32_t i = 1; i <= w.nitems; ++i) {
      // Item 1 covers the closed box in either direction, and the others go down or up from there
      // in steps of 2.
      const float y = w.opendown ? w.ext[3] - 2.0f * static_cast<float>(i)
                                 : y1 + 2.0f * static_cast<float>(i - 1);
      pn_drawitem(PN_MENU, i, x1, y, b, w.itemw, label(i), 1.0f, -1);
    }
  }
  gi_clsst();
  gi_opnst(panel.str);
  gi_psep(0);
  gi_pdellb(PN_OPENSEC, -PN_OPENSEC);
  if (mode == 2) {
    gi_psep(0);
    // An open list is executed a second time from this section, under the widget's id and without
    // the name that hides it.
    gi_pseplb(PN_OPENSEC);
    const int32_t names[1] = {kHidden};
    gi_pres(1, names);
    gi_pspkid(w.id);
    gi_pexst(w.str);
  }
  gi_clsst();
}

// Derives the extent again from the lower left corner, which the caller may have moved, and
// redraws. A selection box keeps its open or closed state, and its extent is that of the closed
// box.
void pn_relayitems(PN_PANEL& panel, PN_WIDGET& w) {
  if (w.kind == PN_SELECT) {
    w.ext[2] = w.ext[0] + static_cast<float>(w.itemw) + 3;
    w.ext[3] = w.ext[1] + 2;
    pn_drawselect(w.open ? 2 : 1, panel, w);
    return;
  }
  if ((w.kind == PN_MENU || w.kind == PN_RADIO || w.kind == PN_CHOICE) && w.labels != nullptr)
    draw_items(w);
}
