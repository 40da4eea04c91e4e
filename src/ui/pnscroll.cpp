// Scroll areas, sliders and their bars.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/gica.h"
#include "graphics/giphigs.h"
#include "ui/pndraw.h"

namespace {

// Draws and updates bars, and builds scroll areas and sliders on top of them. A widget gets a
// structure of its own, filled once with labelled sections, and the panel's structure executes it;
// later changes edit those sections in place. For a scroll area pn_scrolllayout works out what
// fits and rebuilds the frame and bars, then pn_drawrows clamps the offsets, moves the thumbs and
// writes the visible text, so a change in the number of rows needs both calls in that order. Rows
// live in the buffer given at creation, which is used in place and not copied.
void fill(float x1, float y1, float x2, float y2) {
  const float fx[4] = {x1, x2, x2, x1};
  const float fy[4] = {y1, y1, y2, y2};
  gi_pfa(4, fx, fy);
}

// Gives null both for an unknown widget and for one of another kind, so a caller cannot tell the
// two apart in its status.
PN_WIDGET* of_kind(const int32_t& panel, const int32_t& widget, int32_t kind) {
  PN_WIDGET* w = pn_findwidget(panel, widget);
  return (w != nullptr && w->kind == kind) ? w : nullptr;
}

void ident(GiMx3 m) {
  gi_idmx3(m);
}

void trough_fill(const PN_BAR& bar) {
  if (bar.dir == 0)
    fill(bar.trough[0], bar.box[1], bar.trough[1], bar.box[3]);
  else
    fill(bar.box[0], bar.trough[0], bar.box[2], bar.trough[1]);
}

// Leaves 2 units at each end for the square arrow buttons: a horizontal box from 0 to 20 gets a
// trough from 2 to 18.
void set_trough(PN_BAR& bar) {
  if (bar.dir == 0) {
    bar.trough[0] = bar.box[0] + 2;
    bar.trough[1] = bar.box[2] - 2;
  } else {
    bar.trough[0] = bar.box[1] + 2;
    bar.trough[1] = bar.box[3] - 2;
  }
}

}  // namespace

// Writes into the structure the caller has open. The code serves as label and pick id and also
// chooses the triangle: 101 points up, 102 down, 103 left and any other value right.
void pn_drawarrow(const int32_t& code, const float& x, const float& y) {
  gi_plb(code);
  gi_pspkid(code);
  gi_psici(pnca.box_colr);
  fill(x, y, x + 2, y + 2);
  gi_psici(pnca.item_colr);
  float tx[3], ty[3];
  switch (code) {
    case 101:
      tx[0] = x + 0.5f, ty[0] = y + 0.5f, tx[1] = x + 1.5f, ty[1] = y + 0.5f, tx[2] = x + 1.0f,
      ty[2] = y + 1.5f;
      break;
    case 102:
      tx[0] = x + 0.5f, ty[0] = y + 1.5f, tx[1] = x + 1.5f, ty[1] = y + 1.5f, tx[2] = x + 1.0f,
      ty[2] = y + 0.5f;
      break;
    case 103:
      tx[0] = x + 0.5f, ty[0] = y + 1.0f, tx[1] = x + 1.5f, ty[1] = y + 0.5f, tx[2] = x + 1.5f,
      ty[2] = y + 1.5f;
      break;
    default:
      tx[0] = x + 0.5f, ty[0] = y + 0.5f, tx[1] = x + 0.5f, ty[1] = y + 1.5f, tx[2] = x + 1.5f,
      ty[2] = y + 1.0f;
      break;
  }
  gi_pfa(3, tx, ty);
  gi_plb(-code);
}

// Needs an open structure and a bar whose box, dir and trough are set. pn_setbar finds its
// elements by position, so the trough fill must directly follow label 105 or 106, and the thumb's
// matrix must directly follow 107 or 108. The two directions use different labels because both
// bars of a scroll area share one structure.
void pn_drawbar(PN_BAR& bar) {
  const bool h = bar.dir == 0;
  if (h) {
    pn_drawarrow(103, bar.box[0], bar.box[1]);
    pn_drawarrow(104, bar.box[2] - 2, bar.box[1]);
  } else {
    pn_drawarrow(102, bar.box[0], bar.box[1]);
    pn_drawarrow(101, bar.box[0], bar.box[3] - 2);
  }
  gi_psici(pnca.box_colr);
  const int32_t tl = h ? 105 : 106, th = h ? 107 : 108;
  gi_pspkid(tl);
  gi_plb(tl);
  trough_fill(bar);
  gi_plb(-tl);
  gi_pspkid(th);
  gi_plb(th);
  GiMx3 m;
  ident(m);
  // This identity matrix holds the place that pn_setbar overwrites with the thumb's real shift.
  gi_pslmt(m, 2);
  gi_pexst(pnca.icons[4]);
  gi_pslmt(m, 2);
  gi_plb(-th);
}

// Opens and closes the bar's structure itself, so no structure may be open when it is called, and
// pn_drawbar must have written the labels before.
void pn_setbar(PN_BAR& bar, const float& value) {
  float v = std::isfinite(value) ? value : 0.0f;
  // Capping at the range first and raising to 0 last makes the result 0 even if the range were
  // negative.
  v = std::min(v, bar.range);
  v = std::max(v, 0.0f);
  bar.value = v;
  const bool h = bar.dir == 0;
  pn_editat(h ? 105 : 106, bar.str);
  gi_posep(1);
  trough_fill(bar);
  // The search goes forward from the trough, which works because pn_drawbar writes the thumb
  // section after it.
  gi_pseplb(h ? 107 : 108);
  gi_posep(1);
  // A range of 0 keeps the thumb at the trough start.
  const float t = bar.range > 0
                      ? bar.trough[0] + (bar.trough[1] - 2 - bar.trough[0]) * v / bar.range
                      : bar.trough[0];
  // The thumb is 2 units long, so its start travels the trough length less 2. With a trough from 2
  // to 18, a range of 50 and a value of 25, it starts at 2 + 14 * 25 / 50 = 9.
  GiMx3 m;
  int32_t err = 0;
  if (h)
    gi_ptr(t, bar.box[1], err, m);
  else
    gi_ptr(bar.box[0], t, err, m);
  gi_pslmt(m, 2);
  pn_editend();
}

// Works out the visible columns and rows, then empties and rebuilds the widget's structure. Both
// bar values go back to 0 and the text sections are left empty, so pn_drawrows has to follow. The
// stored offsets and the bar steps are not touched.
void pn_scrolllayout(PN_WIDGET& w) {
  float* e = w.ext;
  // An area that is too small grows to the right and downward; its left and top edges stay.
  if (e[2] - e[0] < 8) e[2] = e[0] + 8;
  if (e[3] - e[1] < 8) e[1] = e[3] - 8;
  // A column takes 1 unit, with half a unit of margin on either side, and a row takes 2 units. For
  // an area 41 by 20 with 60 columns and 12 rows, W is 40 and H is 10; the horizontal bar lowers H
  // to 9, so the vertical bar is needed too, and 38 columns and 9 rows remain visible.
  const float W = (e[2] - e[0]) - 1;
  float H = (e[3] - e[1]) / 2;
  w.sflags &= ~(PN_SHBAR | PN_SVBAR);
  if (static_cast<float>(w.cols) > W) {
    w.sflags |= PN_SHBAR;
    H = ((e[3] - e[1]) - 2) / 2;
    w.viscols = static_cast<int32_t>(W);
  } else {
    w.viscols = w.cols;
  }
  if (static_cast<float>(w.nrows) > H) {
    w.sflags |= PN_SVBAR;
    w.viscols = static_cast<int32_t>(static_cast<float>(w.viscols) - 1.5f);
    w.visrows = static_cast<int32_t>(H);
  } else {
    w.visrows = w.nrows;
  }
  // The cut for the vertical bar can take a very small column count below 0.
  w.viscols = std::max(w.viscols, 0);
  w.visrows = std::max(w.visrows, 0);
  PN_BAR& hb = w.hbar;
  hb.str = w.str;
  hb.dir = 0;
  // Both ranges are set even when no bar is drawn, since pn_drawrows uses them as the limits of
  // the offsets.
  hb.range = static_cast<float>(w.cols - w.viscols);
  hb.value = 0;
  hb.box[0] = e[0];
  hb.box[1] = e[1];
  hb.box[2] = (w.sflags & PN_SVBAR) ? e[2] - 2 : e[2];
  hb.box[3] = e[1] + 2;
  set_trough(hb);
  PN_BAR& vb = w.vbar;
  vb.str = w.str;
  vb.dir = 1;
  vb.range = static_cast<float>(w.nrows - w.visrows);
  vb.value = 0;
  vb.box[0] = e[2] - 2;
  vb.box[1] = e[1];
  vb.box[2] = e[2];
  vb.box[3] = e[3];
  set_trough(vb);
  gi_opnst(w.str);
  gi_pemst(w.str);
  gi_pspkid(100);
  gi_psici(pnca.area_colr1);
  fill(e[0], e[1], e[2], e[3]);
  // Empty label pairs: pn_drawrows fills 100 with the header and field lines, and 109 with the
  // rows.
  gi_plb(100);
  gi_plb(-100);
  gi_pspkid(109);
  gi_plb(109);
  gi_plb(-109);
  if (w.sflags & PN_SHBAR) pn_drawbar(hb);
  if (w.sflags & PN_SVBAR) pn_drawbar(vb);
  gi_clsst();
}

// Takes offsets counted from 0 and clamps them, so callers may pass stale or out-of-range ones.
// The bars are moved before the structure is opened here, because pn_setbar opens the same
// structure.
void pn_drawrows(PN_WIDGET& w, const int32_t& coloff, const int32_t& rowoff) {
  int32_t c = std::max(std::min(coloff, static_cast<int32_t>(w.hbar.range)), 0);
  if (w.sflags & PN_SHBAR) pn_setbar(w.hbar, static_cast<float>(c));
  int32_t r = std::max(std::min(rowoff, static_cast<int32_t>(w.vbar.range)), 0);
  // The bar's value grows upward while rows count downward, so row offset 0 puts the thumb at the
  // top.
  if (w.sflags & PN_SVBAR) pn_setbar(w.vbar, w.vbar.range - static_cast<float>(r));
  const float right = (w.sflags & PN_SVBAR) ? w.vbar.box[0] : w.ext[2];
  w.coloff = c;
  w.rowoff = r;
  const float x1 = w.ext[0], y1 = w.ext[1], y2 = w.ext[3];
  // Text is placed by its centre; with 38 visible columns it covers 0.5 to 38.5 from the left
  // edge.
  const float cx = x1 + static_cast<float>(w.viscols) / 2 + 0.5f;
  gi_opnst(w.str);
  gi_psep(0);
  if (w.nfield > 0) {
    gi_pdellb(100, -100);
    gi_psep(0);
    gi_pseplb(100);
    const float bx[4] = {x1, x1, right, right};
    const float by[4] = {y2, y2 + 2, y2 + 2, y2};
    gi_ppl(4, bx, by);
    const float bottom = (w.sflags & PN_SHBAR) ? y1 + 2 : y1;
    int32_t p = 0;
    for (int32_t f = 0; f < w.nfield; ++f) {
      p += w.fwidth[f];
      // Draws a line at the end of a field if that falls inside the view. With widths 10 and 15
      // and a column offset of 5, the lines stand 5.5 and 20.5 units from the left edge.
      if (c < p && p - c < w.viscols) {
        const float x = static_cast<float>(p - c) + x1 + 0.5f;
        const float sx[2] = {x, x};
        const float sy[2] = {y2 + 2, bottom};
        gi_ppl(2, sx, sy);
      }
    }
    // The offset can pass the end of the fixed-size header, so the length is cut and nothing is
    // written beyond it.
    const int32_t avail = std::max(0, std::min(w.viscols, PN_HEADMAX - c));
    if (c < PN_HEADMAX) gi_pxwtx(cx, y2 + 1, w.header + c, 2 * avail);
  }
  gi_psep(0);
  gi_pdellb(109, -109);
  gi_psep(0);
  gi_pseplb(109);
  for (int32_t i = 0; i < w.visrows && r + i < w.nrows; ++i) {
    // Each row is exactly two elements, colour then text; pn_hiitem counts on this to find a row's
    // colour.
    gi_pstxci(w.rowcolr[r + i]);
    const TEXT16* row = w.rowtext + static_cast<int64_t>(r + i) * w.cols + c;
    gi_pxwtx(cx, y2 - 1 - 2.0f * static_cast<float>(i), row, 2 * std::min(w.viscols, w.cols - c));
  }
  gi_clsst();
}

void pn_mkscroll(const int32_t& panel, const int32_t& id, const float lowleft[2],
                 const float upright[2], const int32_t& cols, const int32_t& rowcap,
                 const int32_t& nrows, TEXT16* rows, const int32_t steps[2], const int32_t& owned,
                 int32_t& status) {
  PN_PANEL* p = pn_findpanel(panel);
  if (p == nullptr) {
    status = 2;
    return;
  }
  // A null buffer is accepted with no rows, but pn_addrow then refuses to add one.
  if (cols < 0 || rowcap < 0 || nrows < 0 || nrows > rowcap || (rows == nullptr && nrows > 0)) {
    status = 1;
    return;
  }
  PN_WIDGET* w = pn_mkwidget(*p, id, PN_SCROLL, lowleft[0], lowleft[1], upright[0], upright[1]);
  if (w == nullptr) {
    status = 1;
    return;
  }
  int32_t sid = 0, st = 0;
  VIDget(sid, st);
  if (st != 0) {
    // Taking the widget off this way relies on pn_mkwidget having put it at the head of the list.
    p->widgets = w->next;
    delete w;
    status = 1;
    return;
  }
  w->str = sid;
  gi_pemst(sid);
  w->nfield = 0;
  w->sflags = owned ? PN_SOWNED : 0;
  w->hbar.step = static_cast<float>(steps != nullptr ? steps[0] : 0);
  w->vbar.step = static_cast<float>(steps != nullptr ? steps[1] : 0);
  w->cols = cols;
  w->rowcap = rowcap;
  w->nrows = nrows;
  // The buffer must hold rowcap x cols units and stay valid as long as the widget uses it, because
  // pn_addrow, pn_delrow and pn_setrow write into it.
  w->rowtext = rows;
  w->rowcolr = new int32_t[static_cast<std::size_t>(rowcap) + 1];
  for (int32_t k = 0; k <= rowcap; ++k) w->rowcolr[k] = pnca.ink_colr;
  for (int32_t k = 0; k < PN_HEADMAX; ++k) w->header[k] = TX_BLANK;
  w->header[PN_HEADMAX] = TX_END;
  pn_scrolllayout(*w);
  pn_wbegin(*p, *w);
  gi_psedci(pnca.ink_colr);
  gi_pexst(w->str);
  gi_psedci(pnca.ink_colr);
  pn_wend(*w);
  pn_drawrows(*w, 0, 0);
  status = 0;
}

void pn_setlist(const int32_t& panel, const int32_t& widget, const int32_t& nfield,
                const int32_t* widths, const TEXT16* titles, int32_t& status) {
  if (pn_findpanel(panel) == nullptr) {
    status = 2;
    return;
  }
  // A widget that is missing or of another kind gives 1 here, and only a missing panel gives 2.
  PN_WIDGET* w = of_kind(panel, widget, PN_SCROLL);
  if (w == nullptr || nfield < 0 || (nfield > 0 && widths == nullptr)) {
    status = 1;
    return;
  }
  w->nfield = std::min(nfield, PN_FIELDMAX);
  // The sum is 64 bits wide because several large widths together could pass 32 bits.
  int64_t total = 0;
  for (int32_t k = 0; k < w->nfield; ++k) {
    w->fwidth[k] = std::max(widths[k], 0);
    total += w->fwidth[k];
  }
  for (int32_t k = 0; k < PN_HEADMAX; ++k) w->header[k] = TX_BLANK;
  const int64_t n = std::min<int64_t>(total, PN_HEADMAX);
  // Titles are one run of text laid out by the field widths; copying stops at the end unit and the
  // rest stays blank.
  for (int64_t k = 0; k < n && titles != nullptr && !titles[k].is_end(); ++k)
    w->header[k] = titles[k];
  pn_drawrows(*w, w->coloff, w->rowoff);
  status = 0;
}

namespace {
// Fills the whole slot, so a short text leaves nothing of the old row behind and a null text gives
// a blank row. The row counts from 0 and must lie below rowcap; the callers check that.
void put_row(PN_WIDGET& w, int32_t row, int32_t length, const TEXT16* text) {
  TEXT16* slot = w.rowtext + static_cast<int64_t>(row) * w.cols;
  const int32_t n = text == nullptr ? 0 : std::clamp(length, 0, w.cols);
  for (int32_t k = 0; k < w.cols; ++k) slot[k] = k < n ? text[k] : TX_BLANK;
}
}  // namespace

void pn_addrow(const int32_t& panel, const int32_t& widget, const int32_t& length,
               const TEXT16* text, int32_t& status) {
  PN_WIDGET* w = of_kind(panel, widget, PN_SCROLL);
  if (w == nullptr) {
    status = 2;
    return;
  }
  if (w->nrows >= w->rowcap || w->rowtext == nullptr) {
    status = 1;
    return;
  }
  put_row(*w, w->nrows, length, text);
  w->rowcolr[w->nrows] = pnca.ink_colr;
  ++w->nrows;
  // One more row can make the vertical bar necessary, which also narrows the visible columns.
  pn_scrolllayout(*w);
  pn_drawrows(*w, w->coloff, w->rowoff);
  status = 0;
}

void pn_delrow(const int32_t& panel, const int32_t& widget, const int32_t& row, int32_t& status) {
  PN_WIDGET* w = of_kind(panel, widget, PN_SCROLL);
  if (w == nullptr) {
    status = 2;
    return;
  }
  if (row < 1 || row > w->nrows) {
    status = 1;
    return;
  }
  // Colours move up with their rows so that highlighting stays with the text.
  for (int32_t r = row; r < w->nrows; ++r) {
    std::memmove(w->rowtext + static_cast<int64_t>(r - 1) * w->cols,
                 w->rowtext + static_cast<int64_t>(r) * w->cols,
                 static_cast<std::size_t>(w->cols) * sizeof(TEXT16));
    w->rowcolr[r - 1] = w->rowcolr[r];
  }
  --w->nrows;
  pn_scrolllayout(*w);
  // Scrolled to the end, the old row offset can now be too large, and pn_drawrows lowers it. With
  // 9 of 12 rows visible and offset 3, deleting one row gives offset 2.
  pn_drawrows(*w, w->coloff, w->rowoff);
  status = 0;
}

void pn_setrow(const int32_t& panel, const int32_t& widget, const int32_t& row,
               const int32_t& length, const TEXT16* text, int32_t& status) {
  PN_WIDGET* w = of_kind(panel, widget, PN_SCROLL);
  if (w == nullptr) {
    status = 2;
    return;
  }
  if (row < 1 || row > w->nrows) {
    status = 1;
    return;
  }
  put_row(*w, row - 1, length, text);
  // A row out of view needs no drawing, as pn_drawrows reads the buffer when it scrolls in. With
  // offset 3 and 9 visible rows, rows 4 to 12 are redrawn.
  if (row - w->rowoff >= 1 && row - w->rowoff <= w->visrows) pn_drawrows(*w, w->coloff, w->rowoff);
  status = 0;
}

void pn_scrollto(const int32_t& panel, const int32_t& widget, const int32_t& column,
                 const int32_t& row, int32_t& status) {
  PN_WIDGET* w = of_kind(panel, widget, PN_SCROLL);
  if (w == nullptr) {
    status = 2;
    return;
  }
  // Column and row count from 1. The test keeps the subtraction from overflowing; other values
  // outside the area are clamped, with status 0.
  pn_drawrows(*w, column > INT32_MIN ? column - 1 : 0, row > INT32_MIN ? row - 1 : 0);
  status = 0;
}

// span holds the length along the direction and then the largest value; the thickness is 2 units.
void pn_mkslider(const int32_t& panel, const int32_t& id, const float pos[2], const int32_t& dir,
                 const float span[2], const int32_t& step, const float& value, int32_t& status) {
  PN_PANEL* p = pn_findpanel(panel);
  if (p == nullptr) {
    status = 2;
    return;
  }
  const float x = pos[0], y = pos[1], len = pn_finite(span[0]);
  const bool h = dir == 0;
  PN_WIDGET* w = pn_mkwidget(*p, id, PN_SLIDER, x, y, h ? x + len : x + 2, h ? y + 2 : y + len);
  if (w == nullptr) {
    status = 1;
    return;
  }
  int32_t sid = 0, st = 0;
  VIDget(sid, st);
  if (st != 0) {
    p->widgets = w->next;
    delete w;
    status = 1;
    return;
  }
  w->str = sid;
  gi_pemst(sid);
  PN_BAR& b = w->bar;
  std::memcpy(b.box, w->ext, sizeof b.box);
  // A negative or non-finite range becomes 0, which keeps the thumb at the trough start.
  b.range = std::max(pn_finite(span[1]), 0.0f);
  b.step = static_cast<float>(step);
  b.value = 0;
  b.dir = h ? 0 : 1;
  b.str = sid;
  set_trough(b);
  gi_opnst(sid);
  pn_drawbar(b);
  gi_clsst();
  pn_wbegin(*p, *w);
  gi_psedci(pnca.ink_colr);
  gi_pexst(w->str);
  gi_psedci(pnca.ink_colr);
  pn_wend(*w);
  // Comes last because it edits the labels written by pn_drawbar and opens the structure again.
  pn_setbar(b, value);
  status = 0;
}

void pn_setslider(const int32_t& panel, const int32_t& widget, const float& value,
                  int32_t& status) {
  PN_WIDGET* w = of_kind(panel, widget, PN_SLIDER);
  if (w == nullptr) {
    status = 2;
    return;
  }
  pn_setbar(w->bar, value);
  status = 0;
}
