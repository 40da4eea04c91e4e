// Layout of a list record, drawing of its title, items and page labels, paging, item edits
// in place and the pick of an item in the list view.
#include <algorithm>
#include <cstring>
#include <vector>

#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "graphics/graphics.h"
#include "graphics/wm.h"
#include "phigs/phigs.h"
#include "session/evinput.h"
#include "ui/cstab.h"
#include "ui/cvtext.h"
#include "ui/ldlist.h"
#include "ui/msgparm.h"
#include "ui/txcopy.h"

namespace {

LST_REC* cur() {
  return ld_ready() ? ldca.current : nullptr;
}

int32_t colr(int32_t k) {
  return ldca.palette != nullptr ? ldca.palette->colr[k - 1] : k;
}

int32_t perpage(const LST_REC* r) {
  return r->rows * r->perrow;
}

void recount_rows(LST_REC* r) {
  r->rows = r->pitch > 0 ? static_cast<int32_t>((r->firsty - r->bottom) / r->pitch) + 1 : 1;
  if (r->rows < 1) r->rows = 1;
}

// Writes the units of a text from (x, y). With a cell width, the text's columns are kept in
// the proportional font: each run of it that two or more blanks set apart starts at its own
// column's cell, so that rows and their header line up column by column; a run keeps its
// single blanks, so that a phrase stays one text.
void writeunits(const TEXT16* u, int32_t n, float x, float y, float cell) {
  TEXT16 run[CV_MAXUNITS + 1];
  int32_t bytes = 0;
  int32_t k = 0;
  while (k < n) {
    if (cell > 0)
      while (k < n && u[k] == TX_BLANK) ++k;
    const int32_t from = k;
    int32_t end = k;  // one past the run's last non-blank unit
    if (cell > 0) {
      while (k < n && !(u[k] == TX_BLANK && (k + 1 >= n || u[k + 1] == TX_BLANK))) {
        if (!(u[k] == TX_BLANK)) end = k + 1;
        ++k;
      }
    } else {
      end = k = n;
    }
    if (end == from) break;
    std::memcpy(run, u + from, sizeof(TEXT16) * static_cast<size_t>(end - from));
    run[end - from] = TX_END;
    tx_bytes(run, bytes);
    gi_pxwtx(x + static_cast<float>(from) * cell, y, run, bytes);
  }
}

// Draws width bytes of a text of the list's code set at (x, y), its columns kept in cells of
// the given width (none: 0).
void drawtext(const LST_REC* r, float x, float y, const char* text, int32_t width, float cell = 0) {
  if (width <= 0 || text == nullptr) return;
  int32_t out = 0, other = 0;
  cs_langcset(out, other);
  TEXT16 u[CV_MAXUNITS + 1];
  int32_t n = 0;
  if (r->cset == out) {
    // 16-bit text as it stands, up to its terminator within the width.
    const int32_t units = width / 2;
    while (n < units && n < CV_MAXUNITS) {
      std::memcpy(&u[n], text + 2 * n, 2);
      if (u[n].is_end()) break;
      ++n;
    }
  } else {
    char buf[LD_WIDTHMAX + 2];
    const int32_t w = width > LD_WIDTHMAX ? LD_WIDTHMAX : width;
    std::memcpy(buf, text, static_cast<size_t>(w));
    buf[w] = '\0';
    int32_t st = 0;
    cs_nat2ucs(3, r->cset, buf, u, st);
    while (n < CV_MAXUNITS && !u[n].is_end()) ++n;
  }
  writeunits(u, n, x, y, cell);
}

void translation(float dy, GiMx3 m) {
  int32_t err = 0;
  gi_ptr(0.0f, dy, err, m);
}

int32_t visible_upto(const LST_REC* r, int32_t i) {
  int32_t k = 0;
  for (int32_t j = 1; j <= i && j <= r->count; ++j)
    if (r->vis == nullptr || r->vis[j - 1] != 0) ++k;
  return k;
}

int32_t ceil_div(int32_t a, int32_t b) {
  return b <= 0 ? 0 : (a + b - 1) / b;
}

}  // namespace

void ld_geometry(LST_REC* rec, const float& chars, int32_t& status) {
  status = 0;
  if (rec == nullptr) {
    status = 3;
    return;
  }
  float w = 0, h = 0;
  dp_qgeowd2(w, h);
  rec->w = w;
  rec->h = h;
  int32_t a = 0, b = 0;
  float d[9] = {};
  gi_dfltscr(a, b, d);
  rec->cw = w / (chars + 5.0f);
  const float den = d[5] * d[8];
  rec->ch = den != 0 ? rec->cw * (d[2] - d[1]) / den : rec->cw;
  rec->pitch = 2.0f * rec->ch;
  rec->tch = rec->ch * 4.0f / 3.0f;
  rec->tpitch = 2.0f * rec->tch;
  rec->labelx = w - 17.0f * rec->cw;
  rec->topy = h - 4.0f * rec->ch;
  rec->left = 3.0f * rec->cw;
  rec->firsty = rec->topy - 3.0f * rec->ch;
  const float lim = 4.0f * rec->ch;
  rec->bottom = rec->firsty < lim ? rec->firsty : lim;
  recount_rows(rec);
  rec->rowcap = rec->cw > 0 ? static_cast<int32_t>(w / rec->cw) - 5 : 0;
  ldca.current = rec;
}

void ld_mktitle(const int32_t& lines, const int32_t& width, const char* text, int32_t& status) {
  LST_REC* r = cur();
  status = 0;
  if (r == nullptr) {
    status = 4;
    return;
  }
  if (lines < 0 || width < 0 || width > LD_WIDTHMAX || (lines > 0 && text == nullptr)) {
    status = 3;
    return;
  }
  auto* t = static_cast<LST_TITLE*>(gi_getclrp(1, static_cast<int32_t>(sizeof(LST_TITLE))));
  if (t == nullptr) {
    status = 5;
    return;
  }
  if (static_cast<float>(lines) * r->tpitch > r->h / 2.0f) {
    gi_freep(t);
    status = 3;
    return;
  }
  t->lines = lines;
  t->width = width;
  t->text = text;
  ld_placetitle(t, status);
}

void ld_placetitle(LST_TITLE* title, int32_t& status) {
  status = 0;
  LST_REC* r = cur();
  if (title == nullptr) {
    status = 5;
    return;
  }
  if (r == nullptr) {
    status = 4;
    return;
  }
  if (r->title != nullptr && r->title != title) {
    int32_t st = 0;
    if (r->title->strid != 0) {
      gi_pdst(r->title->strid);
      VIDret(r->title->strid, st);
    }
    gi_freep(r->title);
  }
  r->title = title;
  title->x = r->w / 2.0f;
  title->y = r->topy - 2.0f * r->tpitch;
  r->firsty = title->y - static_cast<float>(title->lines + 1) * r->tpitch;
  const float lim = 4.0f * r->ch;
  r->bottom = r->firsty < lim ? r->firsty : lim;
  recount_rows(r);
}

void ld_drawtitle(LST_REC* rec, int32_t& status) {
  status = 0;
  if (!ld_ready()) {
    status = 4;
    return;
  }
  if (rec == nullptr) {
    status = 3;
    return;
  }
  LST_TITLE* t = rec->title;
  if (t == nullptr) return;
  int32_t st = 0;
  if (t->strid == 0) {
    VIDget(t->strid, st);
    if (st != 0) {
      t->strid = 0;
      status = 5;
      return;
    }
  }
  gi_opnst(t->strid);
  gi_pemst(t->strid);
  int32_t font = 0, other = 0;
  cs_langcset(font, other);
  gi_pstxfn(phstat.wkid, font);
  gi_pstxci(colr(6));
  gi_pstxpr(1);
  gi_pstxal(1, 3);
  gi_pschh(rec->tch);
  gi_pschsp(0.0f);
  gi_pschxp(1.0f);
  // The title's cells are its characters' size, in the rows' proportion: a header's columns
  // then stand over the columns of its rows, the block starting at the rows' margin. Without
  // rows it is centred in the list.
  const float cell = rec->ch > 0 ? rec->cw * rec->tch / rec->ch : rec->cw;
  const float x0 = rec->width > 0 ? rec->left : t->x - static_cast<float>(t->width) * cell / 2.0f;
  for (int32_t i = 0; i < t->lines; ++i)
    drawtext(rec, x0, t->y - static_cast<float>(i) * rec->tpitch,
             t->text + static_cast<size_t>(i) * static_cast<size_t>(t->width), t->width, cell);
  gi_clsst();
  gi_pxpostv(gica.wkid, rec->vpid, t->strid, 0.5f);
}

void ld_drawrows(LST_REC* rec, int32_t& status) {
  status = 0;
  if (rec == nullptr) {
    status = 3;
    return;
  }
  if ((rec->flags & LD_REBUILD) != 0) {
    // Filter into a scratch table: a failing filter leaves the table in force untouched.
    const int32_t n = rec->count < 0 ? 0 : rec->count;
    auto* scratch = static_cast<int32_t*>(gi_getclrp(n > 0 ? n : 1, 4));
    if (scratch == nullptr) {
      status = 5;
      return;
    }
    for (int32_t i = 0; i < n; ++i) scratch[i] = 1;
    if ((rec->flags & LD_SEARCH) != 0 && rec->srchlen > 0 && rec->filter != nullptr) {
      int32_t fs = 0, len = rec->srchlen, cnt = n;
      rec->filter(len, rec->srch, cnt, rec->items, scratch, fs);
      if (fs != 0) {
        gi_freep(scratch);
        status = fs;
        return;
      }
    }
    gi_freep(rec->vis);
    rec->vis = scratch;
    rec->vissize = n;
    rec->flags &= ~LD_REBUILD;
  }
  int32_t st = 0;
  if (rec->itemstr != 0) {
    gi_deferupd(0, 0);
    gi_pxupostv(gica.wkid, rec->vpid, rec->itemstr);
    gi_pdst(rec->itemstr);
    VIDret(rec->itemstr, st);
    rec->itemstr = 0;
  }
  rec->viscount = visible_upto(rec, rec->count);
  const int32_t pp = perpage(rec);
  rec->held = ceil_div(rec->viscount, pp);
  if (rec->held < 1) rec->held = 1;
  rec->first = rec->fetch == nullptr ? 1 : ((rec->page - 1) / rec->held) * rec->held + 1;
  if (rec->first < 1) rec->first = 1;
  rec->last = rec->first + rec->held - 1;
  if (rec->page < rec->first) rec->page = rec->first;
  if (rec->page > rec->last) rec->page = rec->last;
  int32_t id = 0;
  VIDget(id, st);
  if (st != 0) {
    status = 5;
    return;
  }
  rec->itemstr = id;
  gi_opnst(id);
  gi_pemst(id);
  GiMx3 m;
  translation(static_cast<float>(rec->page - rec->first) * rec->h, m);
  gi_pslmt(m, 2);
  gi_pstxpr(1);
  gi_pstxal(1, 3);
  gi_pstxci(colr(6));
  gi_pschh(rec->ch);
  gi_pschsp(0.0f);
  gi_pschxp(1.0f);
  int32_t font = 0, other = 0;
  cs_langcset(font, other);
  gi_pstxfn(phstat.wkid, font);
  const float colw = static_cast<float>(rec->gap + rec->width) * rec->cw;
  int32_t i = 0;
  int32_t left = rec->viscount;
  for (int32_t p = 1; p <= rec->held; ++p) {
    ld_pagelabel(rec, rec->first + p - 1);
    const int32_t take = left < pp ? left : pp;
    left -= take;
    float x = rec->left;
    const float y0 = rec->firsty - static_cast<float>(p - 1) * rec->h;
    float y = y0;
    int32_t row = 0;
    for (int32_t k = 0; k < take; ++k) {
      i = ld_nextvis(rec, i);
      if (i == 0) break;
      const int32_t a = rec->attrs != nullptr ? rec->attrs[i - 1] : 0;
      gi_plb(i);
      gi_pstxci(a == -1 ? colr(5) : colr(6));
      if (a != -2)
        drawtext(rec, x, y, rec->items + static_cast<size_t>(i - 1) * rec->width, rec->width,
                 rec->cw);
      gi_plb(-i);
      if (++row >= rec->rows) {
        x += colw;
        y = y0;
        row = 0;
      } else {
        y -= rec->pitch;
      }
    }
  }
  gi_clsst();
  gi_pxpostv(gica.wkid, rec->vpid, id, 0.5f);
}

void ld_pagelabel(LST_REC* rec, const int32_t& page) {
  int32_t vals[2] = {page, rec->last};
  int32_t n = 3093, count = 1;
  if (page < rec->last || (rec->fetch != nullptr && (rec->flags & LD_ATEND) == 0)) {
    if (rec->fetch == nullptr) {
      n = 3091;
      count = 2;
    } else {
      n = 3092;
    }
  }
  std::vector<TEXT16> t(MP_RESULT + 1);
  ms_inttext16(n, count, vals, t.data());
  int32_t bytes = 0;
  tx_bytes(t.data(), bytes);
  gi_pxwtx(rec->labelx, rec->topy - static_cast<float>(page - rec->first) * rec->h, t.data(),
           bytes);
}

int32_t ld_nextvis(const LST_REC* rec, const int32_t& index) {
  for (int32_t j = (index < 0 ? 0 : index) + 1; j <= rec->count; ++j)
    if (rec->vis == nullptr || j > rec->vissize || rec->vis[j - 1] != 0) return j;
  return 0;
}

void ld_gopage(LST_REC* rec, int32_t page) {
  if (rec == nullptr) return;
  if (rec->fetch != nullptr && (page < rec->first || page > rec->last)) {
    if (page < 1) page = 1;
    if ((rec->flags & LD_ATEND) != 0 && page > rec->last) page = rec->last;
    if (page == rec->page) return;
    int32_t dir = page < rec->page ? -1 : 1;
    int32_t dist = page - rec->page;
    int32_t zero = 0, st = 0;
    rec->fetch(dir, dist, rec->rows, rec->perrow, zero, rec->page, rec->word, rec->count,
               rec->items, rec->attrs, st);
    if (st == -1)
      rec->flags |= LD_ATEND;
    else
      rec->flags &= ~LD_ATEND;
    rec->flags |= LD_REBUILD;
    int32_t ds = 0;
    ld_drawrows(rec, ds);
    return;
  }
  if (page < 1) page = 1;
  if (page > rec->last) page = rec->last;
  if (page == rec->page || rec->itemstr == 0) {
    rec->page = page;
    return;
  }
  gi_deferupd(0, 0);
  gi_opnst(rec->itemstr);
  gi_psep(1);
  // Element 1 is rewritten in place (replace mode): the same as deleting it and writing
  // the new one there, without moving the elements behind it.
  GiMx3 m;
  translation(static_cast<float>(page - rec->first) * rec->h, m);
  gi_psedm(1);
  gi_pslmt(m, 2);
  gi_psedm(0);
  gi_clsst();
  rec->page = page;
}

void ld_itempos(const LST_REC* rec, const int32_t& index, float& x, float& y) {
  const int32_t k = visible_upto(rec, index);
  const int32_t pp = perpage(rec);
  const int32_t q = ceil_div(k, pp) < 1 ? 1 : ceil_div(k, pp);
  const int32_t r = k - (q - 1) * pp;
  const int32_t c = ceil_div(r, rec->rows) < 1 ? 1 : ceil_div(r, rec->rows);
  const int32_t j = r - (c - 1) * rec->rows;
  x = rec->left + static_cast<float>(rec->gap + rec->width) * rec->cw * static_cast<float>(c - 1);
  y = rec->firsty - static_cast<float>(q - 1) * rec->h - static_cast<float>(j - 1) * rec->pitch;
}

void ld_settexts(const int32_t& n, const int32_t* indexes, const char* texts, int32_t& status) {
  LST_REC* r = cur();
  status = r == nullptr ? 4 : 0;
  if (r == nullptr || n <= 0 || indexes == nullptr || texts == nullptr) return;
  if (r->itemstr != 0) gi_opnst(r->itemstr);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i = indexes[k];
    if (i < 1 || i > r->count) {
      status = 3;
      break;
    }
    char* dst = r->items + static_cast<size_t>(i - 1) * r->width;
    std::memcpy(dst, texts + static_cast<size_t>(k) * r->width, static_cast<size_t>(r->width));
    // A hidden item has no text element; a filtered-out one is not drawn at all.
    const bool shown = r->attrs == nullptr || r->attrs[i - 1] != -2;
    const bool drawn = r->vis == nullptr || i > r->vissize || r->vis[i - 1] != 0;
    if (r->itemstr == 0 || !shown || !drawn) continue;
    // The item's elements between its labels (its colour and its runs of text) are written
    // anew.
    const int32_t a = r->attrs != nullptr ? r->attrs[i - 1] : 0;
    gi_psep(0);
    gi_pdellb(i, -i);
    gi_psep(0);
    gi_pseplb(i);
    gi_pstxci(a == -1 ? colr(5) : colr(6));
    float x = 0, y = 0;
    ld_itempos(r, i, x, y);
    drawtext(r, x, y, dst, r->width, r->cw);
  }
  if (r->itemstr != 0) gi_clsst();
}

void ld_setattr(const int32_t& n, const int32_t* indexes, const int32_t* values, int32_t& status) {
  LST_REC* r = cur();
  status = r == nullptr ? 4 : 0;
  if (r == nullptr || n <= 0 || indexes == nullptr || values == nullptr) return;
  if (r->attrs == nullptr) {
    status = 3;
    return;
  }
  if (r->itemstr != 0) gi_opnst(r->itemstr);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i = indexes[k];
    const int32_t v = values[k];
    if (i < 1 || i > r->count) {
      status = 3;
      break;
    }
    if (v != -2 && v != -1 && v != 0) {
      status = 3;
      continue;
    }
    const int32_t old = r->attrs[i - 1];
    r->attrs[i - 1] = v;
    const bool drawn = r->vis == nullptr || i > r->vissize || r->vis[i - 1] != 0;
    if (r->itemstr == 0 || !drawn) continue;
    if (v == -2) {
      if (old != -2) gi_pdellb(i, -i);
      continue;
    }
    gi_psep(0);
    gi_pseplb(i);
    if (old == -2) {
      // The hidden item gets its colour and text back in its place.
      gi_pstxci(v == -1 ? colr(5) : colr(6));
      float x = 0, y = 0;
      ld_itempos(r, i, x, y);
      drawtext(r, x, y, r->items + static_cast<size_t>(i - 1) * r->width, r->width, r->cw);
      continue;
    }
    gi_posep(1);
    gi_pdel();
    gi_pstxci(v == -1 ? colr(5) : colr(6));
  }
  if (r->itemstr != 0) gi_clsst();
}

namespace {

// How many of the positions 1 to limit are not among the n ascending positions gone.
int32_t kept(int32_t limit, const int32_t* gone, int32_t n) {
  if (limit <= 0) return 0;
  return limit - static_cast<int32_t>(std::upper_bound(gone, gone + n, limit) - gone);
}

// Closes up a table of limit entries of size bytes over the n ascending 1-based positions
// gone, moving each run of kept entries once.
void close_up(char* base, size_t size, int32_t limit, const int32_t* gone, int32_t n) {
  size_t to = 0;
  int32_t next = 1;
  for (int32_t g = 0; next <= limit; ++g) {
    const int32_t stop = g < n && gone[g] <= limit ? gone[g] : limit + 1;
    const auto len = static_cast<size_t>(stop - next);
    const auto from = static_cast<size_t>(next - 1);
    if (len > 0 && to != from) std::memmove(base + to * size, base + from * size, len * size);
    to += len;
    next = stop + 1;
  }
}

}  // namespace

void ld_delitems(const int32_t& n, const int32_t* indexes, int32_t& status) {
  LST_REC* r = cur();
  status = r == nullptr ? 4 : 0;
  if (r == nullptr) return;
  if (r->fetch != nullptr) {
    std::vector<int32_t> hide(n > 0 ? static_cast<size_t>(n) : 0, -2);
    ld_setattr(n, indexes, hide.data(), status);
    return;
  }
  if (n <= 0 || indexes == nullptr) {
    status = 3;
    return;
  }
  auto* work = static_cast<int32_t*>(gi_getmemp(n * 4));
  if (work == nullptr) {
    status = 5;
    return;
  }
  // Each index names a position at the time of its own removal: every later index above it
  // comes down by one. A later index therefore always names the first item still present at
  // or after the position it first named, so the items removed can be found on the sorted
  // list of original positions gone so far (the work array), and the tables are compacted
  // once at the end instead of being moved down once per index.
  int32_t removed = 0;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t w = indexes[k];
    int32_t* at = std::lower_bound(work, work + removed, w);
    const auto below = static_cast<int32_t>(at - work);
    if (w < 1 || w - below > r->count - removed) {
      status = 3;
      break;
    }
    int32_t o = w;
    while (at != work + removed && *at == o) {
      ++o;
      ++at;
    }
    std::memmove(at + 1, at, static_cast<size_t>(work + removed - at) * 4);
    *at = o;
    ++removed;
  }
  if (removed > 0) {
    const int32_t count = r->count;
    const auto w = static_cast<size_t>(r->width > 0 ? r->width : 0);
    if (r->attrs != nullptr)
      close_up(reinterpret_cast<char*>(r->attrs), 4, count, work, removed);
    if (r->items != nullptr && w > 0) close_up(r->items, w, count, work, removed);
    const int32_t visgone = r->vissize - kept(r->vissize, work, removed);
    if (r->vis != nullptr && r->vissize > 0)
      close_up(reinterpret_cast<char*>(r->vis), 4, r->vissize, work, removed);
    r->count = count - removed;
    if (r->vissize > 0) r->vissize -= visgone;
  }
  const int32_t firstidx = indexes[0];
  gi_freep(work);
  if (removed == 0) return;
  // Also after a partial change, so that labels and the table agree.
  const int32_t pp = perpage(r);
  const int32_t k = visible_upto(r, firstidx < 1 ? 1 : firstidx);
  r->page = ceil_div(k, pp) < 1 ? 1 : ceil_div(k, pp);
  int32_t ds = 0;
  ld_drawrows(r, ds);
}

void ld_pickitem(int32_t& inlist, int32_t& hit, int32_t& listid, int32_t& item, int32_t& column,
                 int32_t& status) {
  inlist = hit = listid = item = column = 0;
  status = 0;
  LST_REC* r = cur();
  if (r == nullptr || r->vpid == 0 || ev_locview != r->vpid) return;
  inlist = 1;
  const int32_t span = r->gap + r->width;
  if (span <= 0 || r->cw <= 0 || r->pitch <= 0) return;
  const float x = ev_locxyz[0], y = ev_locxyz[1];
  const float fc = (x - 3.0f * r->cw) / (static_cast<float>(span) * r->cw) + 1.0f;
  const float fr = (r->firsty + r->ch - y) / r->pitch + 1.0f;
  if (fc < 1.0f || fr < 1.0f) return;
  const int32_t c = static_cast<int32_t>(fc);
  const int32_t rr = static_cast<int32_t>(fr);
  const int32_t pp = perpage(r);
  int32_t cols = r->perrow, lastrows = r->rows;
  if (r->page >= r->last) {
    const int32_t m = r->viscount - (r->page - r->first) * pp;
    cols = m / r->rows + (m % r->rows != 0 ? 1 : 0);
    if (m % r->rows != 0) lastrows = m % r->rows;
    if (m <= 0) return;
  }
  if (c < 1 || c > cols || rr < 1 || rr > r->rows) return;
  if (c == cols && rr > lastrows) return;
  const int32_t nth = (r->page - r->first) * pp + (c - 1) * r->rows + rr;
  int32_t i = 0;
  for (int32_t k = 0; k < nth; ++k) {
    i = ld_nextvis(r, i);
    if (i == 0) return;
  }
  if (r->attrs != nullptr && r->attrs[i - 1] == -2) return;
  hit = 1;
  listid = r->hdr.id;
  item = i;
  column = static_cast<int32_t>(
      (x - (r->left + static_cast<float>(span) * static_cast<float>(c - 1) * r->cw)) / r->cw +
      1.0f);
}

void ld_areageo(int32_t& handled, int32_t& result, int32_t& list, int32_t& entry, int32_t& value,
                int32_t& status) {
  int32_t inlist = 0, hit = 0, st = 0;
  ld_pickitem(inlist, hit, list, entry, value, st);
  handled = inlist;
  result = hit;
  status = 0;
}

void ld_upastv(const int32_t& wkid, const int32_t& viewi) {
  pxupastv(&wkid, &viewi);
}
