// Panel files and panel lifetime: opening, the panel structure, deletion, the message
// panel and the list pop-up.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/instroot.h"
#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/gica.h"
#include "graphics/giphigs.h"
#include "graphics/giview.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/cvtext.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"
#include "ui/pmparse.h"
#include "ui/pndraw.h"
#include "ui/pnpanel.h"

namespace {

// Lookups walk the list from this end, so the panel linked last is met first.
void link_front(PN_PANEL* p) {
  p->next = pnca.panels;
  pnca.panels = p;
}

void unlink(PN_PANEL* p) {
  // q points at the link leading to the current panel, so the head and a later member come out by
  // the same assignment. A panel that is not in the list leaves it unchanged.
  for (PN_PANEL** q = &pnca.panels; *q != nullptr; q = &(*q)->next)
    if (*q == p) {
      *q = p->next;
      return;
    }
}

void add_cannot(const std::string& path) {
  pn_errline("Error, cannot read panel Resource File:");
  pn_errline(path.c_str());
}

// Native text to 16-bit units, blank-padded to w.
void to_units(const char* text, TEXT16* out, int32_t w) {
  TEXT16 t[CV_MAXUNITS + 1];
  t[0] = TX_END;
  int32_t st = 0;
  cs_nat2ucs(2, 0, text, t, st);
  int32_t k = 0;
  // Exactly w units are written and no terminator follows them: "CLOSE" with w = 5 fills five
  // units and nothing more.
  for (; k < w && k < CV_MAXUNITS && !t[k].is_end(); ++k) out[k] = t[k];
  for (; k < w; ++k) out[k] = TX_BLANK;
}

}  // namespace

// Writes the text attributes first, then label 0, then pairs of labels n and -n between which
// other methods later put their elements. An element takes the attributes set ahead of it, so this
// order decides what the later drawing inherits. str is set only once an identifier has been
// obtained; status 1 means no structure was opened.
void pn_mkstruct(int32_t& str, int32_t& status) {
  int32_t id = 0, st = 0;
  VIDget(id, st);
  if (st != 0) {
    status = 1;
    return;
  }
  str = id;
  gi_opnst(id);
  gi_pemst(id);
  gi_psplci(pnca.outl_colr);
  int32_t font = 0, other = 0;
  cs_langcset(font, other);
  gi_pstxfn(phstat.wkid, font);
  gi_pschh(1.0f);
  float h = 0, w = 0, g = 0;
  dp_qtxtsz(1, h, w, g);
  // Spacing and expansion are ratios to the character height; a height of 0 gives 0 and 1 instead
  // of a division by zero.
  gi_pschsp(h > 0 ? g / h : 0.0f);
  gi_pschxp(h > 0 ? w / h : 1.0f);
  gi_pstxpr();
  gi_pstxal(2, 3);
  gi_pstxci(pnca.ink_colr);
  gi_psln(1);
  gi_psedfg(1);
  gi_psedt(1);
  gi_psis(1);
  gi_plb(0);
  const int32_t name1[1] = {1};
  gi_pads(1, name1);
  gi_plb(PN_WIDGETSEC);
  gi_plb(-PN_WIDGETSEC);
  gi_plb(PN_OPENSEC);
  gi_plb(-PN_OPENSEC);
  GiMx3 m;
  gi_idmx3(m);
  // pn_frame reaches this matrix by going to the frame label and stepping back one element, so
  // nothing may be put between the two.
  gi_psgmt(m);
  gi_plb(PN_FRAMESEC);
  gi_plb(-PN_FRAMESEC);
  gi_clsst();
  status = 0;
}

void pn_readfile(PN_PANEL& panel, const char* name, int32_t& status) {
  pnca.nerr = 0;
  char cut[9] = {0};
  // At most eight characters are taken, up to the first blank; a null name gives an empty one,
  // which is never handed to the parser.
  for (int32_t k = 0; k < 8 && name != nullptr && name[k] != '\0' && name[k] != ' '; ++k)
    cut[k] = name[k];
  float size[2] = {panel.dsize[0], panel.dsize[1]};
  char lang[8] = {0};
  int32_t llen = 0, st = 0;
  ms_setlang(lang, llen, st);
  if (st != 0 || lang[0] == '\0') std::strcpy(lang, "En_US");
  char root[ROOT_AREA] = {0};
  int32_t rlen = 0, rst = 0;
  csqzel(root, &rlen, &rst);
  const std::string tries[3] = {std::string(pnca.dir), std::string(root) + "/" + lang + "/PANELS",
                                std::string(root) + "/En_US/PANELS"};
  status = 2;
  // Status 2 moves on to the next directory; success or a different parser status ends the search.
  for (int32_t t = 0; t < 3 && status == 2; ++t) {
    std::string dir = tries[t];
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    std::string path;
    // The name comes from the caller: only a plain file name under the directory.
    if (cut[0] != '\0' && sys_joinchecked(dir, cut, path) == 0)
      status = pn_parse(path.c_str(), panel.id, size);
    else
      path = dir + "/" + cut;
    // A miss in the first directory, the one from pn_init, adds no line; misses in the two system
    // directories do.
    if (status == 2 && t > 0) add_cannot(path);
  }
  if (status == 0) {
    // Drops the lines of directories that failed before this one, so a panel found on a later try
    // brings up no message panel.
    pnca.nerr = 0;
    panel.dsize[0] = size[0];
    panel.dsize[1] = size[1];
    for (PN_WIDGET* w = panel.widgets; w != nullptr; w = w->next) {
      // Gravity 1 keeps the distance to the right edge: in a panel 40 wide, a right edge at 38
      // gives anchor 2, and pn_setextent puts that edge at 48 when the window ends at 50.
      // anchor[1] is the height above the bottom for both gravities.
      if (w->gravity == 1) {
        w->anchor[0] = panel.dsize[0] - w->ext[2];
        w->anchor[1] = w->ext[1];
      } else if (w->gravity == 2) {
        w->anchor[0] = w->ext[0];
        w->anchor[1] = w->ext[1];
      }
    }
    const float ew = panel.ext[2] - panel.ext[0], eh = panel.ext[3] - panel.ext[1];
    const float sx = ew > 0 ? pn_finite(panel.dsize[0] / ew) : 0.0f;
    const float sy = eh > 0 ? pn_finite(panel.dsize[1] / eh) : 0.0f;
    // The scale is in panel units per screen unit, and the larger ratio lets the panel fit both
    // ways: 40 x 20 units in 0.5 x 0.5 give 80 and 40, so 80 is used.
    panel.scale = std::max(sx, sy);
    if (!(panel.scale > 0)) panel.scale = 1.0f;
    pn_place(panel);
  }
  if (pnca.nerr > 0) {
    const int32_t n = pnca.nerr;
    // pn_errline stops at PN_MAXERR lines, which bounds n for this array. The message panel has
    // its own status, so the caller still receives that of the reading.
    TEXT16 lines[PN_MAXERR * PN_ERRW];
    for (int32_t k = 0; k < n; ++k) to_units(pnca.err[k], lines + k * PN_ERRW, PN_ERRW);
    int32_t ms = 0;
    pn_msgpanel(n, PN_ERRW, lines, ms);
  }
}

void pn_open(const char* name, const float lowleft[2], const float upright[2], PN_CALLBACK callback,
             int32_t& panel, int32_t& status) {
  PN_PANEL* p = pn_newpanel();
  p->ext[0] = pn_finite(lowleft[0]);
  p->ext[1] = pn_finite(lowleft[1]);
  p->ext[2] = pn_finite(upright[0]);
  p->ext[3] = pn_finite(upright[1]);
  p->callback = callback;
  link_front(p);
  int32_t st = 0;
  pn_mkstruct(p->str, st);
  if (st != 0) {
    status = 1;
    panel = p->id;
    unlink(p);
    delete p;
    return;
  }
  // The structure identifier doubles as the panel id. It must be set, and the panel linked, before
  // the file is read, because pn_place ends up looking the panel up by id.
  p->id = p->str;
  pn_readfile(*p, name, status);
  panel = p->id;
  if (status != 0) {
    int32_t ds = 0;
    pn_delete(panel, ds);
  }
}

// Releases one widget and returns its successor, so that a caller can walk a list while freeing
// it. It does not unlink: the caller must drop its own pointer to the widget.
PN_WIDGET* pn_freewidget(PN_WIDGET* w) {
  if (w == nullptr) return nullptr;
  PN_WIDGET* next = w->next;
  if (w->str != 0) {
    int32_t st = 0;
    gi_pdst(w->str);
    VIDret(w->str, st);
  }
  if (w->kind == PN_SCROLL) {
    delete[] w->rowcolr;
    // Row text without PN_SOWNED belongs to someone else and is left alone; the row colours are
    // freed for each scroll widget.
    if (w->sflags & PN_SOWNED) delete[] w->rowtext;
  }
  delete[] w->value;
  delete[] w->labels;
  delete w;
  return next;
}

void pn_delete(const int32_t& panel, int32_t& status) {
  PN_PANEL* p = pn_findpanel(panel);
  if (p == nullptr) {
    status = 2;
    return;
  }
  unlink(p);
  // A hidden panel has area 0 and so has no view to take down.
  if (p->area != 0) {
    int32_t st = 0;
    gi_postvw(2, p->area, p->str, 1.0f);
    dp_areavp(p->area, st);
  }
  for (PN_WIDGET* w = p->widgets; w != nullptr;) w = pn_freewidget(w);
  if (p->str != 0) {
    int32_t st = 0;
    gi_pdst(p->str);
    VIDret(p->str, st);
  }
  if (pnca.postpanel == p->id) pnca.postpanel = pnca.postwidget = 0;
  // The widget ids are filed under the panel's address, so they go before that address is freed.
  pn_forgetids(*p);
  delete p;
  pnca.editpanel = pnca.editwidget = 0;
  status = 0;
}

void pn_delwidget(const int32_t& panel, const int32_t& widget, int32_t& status) {
  PN_PANEL* p = pn_findpanel(panel);
  if (p == nullptr) {
    status = 2;
    return;
  }
  for (PN_WIDGET** q = &p->widgets; *q != nullptr; q = &(*q)->next) {
    if ((*q)->id != widget) continue;
    PN_WIDGET* w = *q;
    *q = w->next;
    pn_freewidget(w);
    if (pnca.editpanel == panel && pnca.editwidget == widget) pnca.editpanel = pnca.editwidget = 0;
    gi_opnst(p->str);
    // Deleting between the labels leaves the labels themselves, with the pointer on the first. The
    // next three calls remove that label, step on to the closing one and remove it too.
    gi_psep(0);
    gi_pdellb(widget, -widget);
    gi_pdel();
    gi_posep(1);
    gi_pdel();
    gi_clsst();
    status = 0;
    return;
  }
  status = 2;
}

// The widget and value are not looked at, so any event reported to a message panel deletes it.
void pn_msgclose(EV_STATE&, int32_t& panel, int32_t&, int32_t&, int32_t& report) {
  int32_t st = 0;
  pn_delete(panel, st);
  report = 0;
}

namespace {
// A new panel at the front with its structure; null when no structure id is left.
PN_PANEL* new_built(int32_t& status) {
  PN_PANEL* p = pn_newpanel();
  int32_t st = 0;
  pn_mkstruct(p->str, st);
  if (st != 0) {
    status = st;
    delete p;
    return nullptr;
  }
  p->id = p->str;
  // Linked only after the structure exists, so the failure path above has nothing to unlink.
  link_front(p);
  status = 0;
  return p;
}

void lines_after_label0(const PN_PANEL& p, int32_t n, int32_t w, const TEXT16* lines, float x,
                        float ytop, bool centred_each) {
  gi_opnst(p.str);
  // The label search runs forward from the element pointer, hence the return to 0 first.
  gi_psep(0);
  gi_pseplb(0);
  for (int32_t k = 0; k < n; ++k) {
    const TEXT16* line = lines + static_cast<int64_t>(k) * w;
    int32_t len = w;
    if (centred_each) {
      len = 0;
      for (int32_t j = 0; j < w && !line[j].is_end(); ++j)
        if (!(line[j] == TX_BLANK)) len = j + 1;
    }
    // The middle moves right by half a unit for each unit of length, so lines of different length
    // share a left edge: a length of 10 gives x = 6.
    const float lx = centred_each ? static_cast<float>(len) / 2 + 1 : x;
    gi_pxwtx(lx, ytop - 2.0f * static_cast<float>(k), line, 2 * len);
  }
  gi_clsst();
}
}  // namespace

void pn_msgpanel(const int32_t& n, const int32_t& w, const TEXT16* lines, int32_t& status) {
  PN_PANEL* p = new_built(status);
  if (p == nullptr) return;
  p->flags |= PN_ABOVE;
  p->callback = pn_msgclose;
  // Lines are two units apart. For n = 2 and w = 30 the panel is 31 x 7.5, with lines at heights 6
  // and 4 and the button at 0.5.
  const float dw = static_cast<float>(w + 1), dh = 2.0f * static_cast<float>(n) + 3.5f;
  p->dsize[0] = dw;
  p->dsize[1] = dh;
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  qrygeo(&xmin, &xmax, &ymin, &ymax);
  // Both sizes use the screen width, so one panel unit is a hundredth of it in either direction
  // and the text keeps its proportions.
  const float W = (xmax - xmin) * dw / 100, H = (xmax - xmin) * dh / 100;
  p->ext[0] = (xmax + xmin - W) / 2;
  p->ext[1] = (ymax + ymin - H) / 2;
  p->ext[2] = p->ext[0] + W;
  p->ext[3] = p->ext[1] + H;
  p->scale = W > 0 ? dw / W : 1.0f;
  if (lines != nullptr) lines_after_label0(*p, n, w, lines, dw / 2, dh - 1.5f, false);
  TEXT16 close[6];
  to_units("CLOSE", close, 5);
  const float pos[2] = {(dw - 6) / 2, 0.5f};
  int32_t st = 0;
  pn_mkmenu(p->id, 99, pos, 0, 1, 5, close, st);
  pn_place(*p);
}

void pn_close(const int32_t& lines, const int32_t& length, const TEXT16* texts, int32_t& status) {
  status = 0;
  if (lines < 1 || length < 1 || texts == nullptr) {
    status = 1;
    return;
  }
  pn_msgpanel(lines, length, texts, status);
}

void pn_msgbox(const int32_t& lines, const int32_t& length, const TEXT16* texts, int32_t& status) {
  pn_close(lines, length, texts, status);
}

void pn_listpanel(const int32_t& n, const int32_t& w, const TEXT16* lines, const TEXT16* title,
                  int32_t& panel, int32_t& status) {
  PN_PANEL* p = new_built(status);
  if (p == nullptr) return;
  p->flags |= PN_LISTPOP;
  p->savmove = 1;
  if (title != nullptr && !title[0].is_end()) {
    int32_t len = 0;
    while (len < PN_TITLEMAX && !title[len].is_end()) ++len;
    pn_settitle(*p, len, title);
  }
  int32_t longest = 1;
  for (int32_t k = 0; k < n && lines != nullptr; ++k) {
    const TEXT16* line = lines + static_cast<int64_t>(k) * w;
    for (int32_t j = 0; j < w && !line[j].is_end(); ++j)
      if (!(line[j] == TX_BLANK)) longest = std::max(longest, j + 1);
  }
  // One unit of margin is added on each side of the longest line, trailing blanks not counted.
  const float dw = static_cast<float>(longest + 2), dh = 2.0f * static_cast<float>(n) + 3;
  p->dsize[0] = dw;
  p->dsize[1] = dh;
  const EV_INPUT* ev = &ev_input;
  // After a pick the pop-up goes to the picked point; otherwise the anchor of the previous one is
  // used again.
  if (ev->cls == 5 && ev->depth > 0) {
    int32_t mode = 0, view = ev->viewidx;
    float x = ev->pickpt[0], y = ev->pickpt[1], z = ev->pickpt[2], xo = 0, yo = 0, zo = 0;
    xo = pnca.listanchor[0];
    yo = pnca.listanchor[1];
    cvtwc(&mode, &view, &x, &y, &z, &xo, &yo, &zo);
    pnca.listanchor[0] = pn_finite(xo);
    pnca.listanchor[1] = pn_finite(yo);
  }
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  qrygeo(&xmin, &xmax, &ymin, &ymax);
  float W = (xmax - xmin) * dw / 100, H = (xmax - xmin) * dh / 100;
  // Under half the screen width, the panel fits on one side of the anchor. On a screen 0 to 1 the
  // limit is 0.49: if 0.01 + 0.49 to the right overruns, the anchor lies beyond 0.5 and the left
  // side has room.
  const float lim = (xmax - xmin) / 2 - 0.01f;
  if (W > lim && W > 0) {
    H = H * lim / W;
    W = lim;
  }
  const float ax = pnca.listanchor[0], ay = pnca.listanchor[1];
  p->ext[0] = ax + 0.01f;
  p->ext[3] = ay - 0.01f;
  p->ext[1] = p->ext[3] - H;
  p->ext[2] = p->ext[0] + W;
  if (p->ext[2] > xmax) {
    p->ext[2] = ax - 0.01f;
    p->ext[0] = p->ext[2] - W;
  }
  if (p->ext[1] < ymin) {
    p->ext[1] = ay + 0.01f;
    p->ext[3] = p->ext[1] + H;
  }
  p->scale = W > 0 ? dw / W : 1.0f;
  if (lines != nullptr) lines_after_label0(*p, n, w, lines, 0, dh - 3.5f, true);
  pn_frame(*p);
  pn_place(*p);
  panel = p->id;
}
