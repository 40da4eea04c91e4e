// Panel placement in a screen area, the view window, the frame, moving, showing,
// iconising and the display priority of panels.
#include <algorithm>
#include <cmath>

#include "display/screen/dparea.h"
#include "graphics/giphigs.h"
#include "graphics/vm.h"
#include "tavrin.h"
#include "ui/pndraw.h"
#include "ui/pnpanel.h"

namespace {

void geometry(float& xmin, float& xmax, float& ymin, float& ymax) {
  qrygeo(&xmin, &xmax, &ymin, &ymax);
}

void layout(PN_PANEL& p) {
  // The extent is held as x, y, x, y, while the area takes both x values first, as the window
  // does.
  const float rect[4] = {p.ext[0], p.ext[2], p.ext[1], p.ext[3]};
  dp_arealay(2, p.area, p.win, rect);
}

// savsize rather than icons[2] is tested because pn_iconify clears the latter while the panel is
// an icon. A panel without a size icon is centred in its window; others hang from the top left
// corner.
bool centred(const PN_PANEL& p) {
  return !(p.flags & PN_ICONISED) && p.savsize == 0;
}

void anchored_window(PN_PANEL& p) {
  p.win[0] = 0;
  p.win[1] = (p.ext[2] - p.ext[0]) * p.scale;
  // The top edge stays fixed and the bottom follows the height: 20 units high, shown in 0.1 at
  // scale 100, gives a window from 10 to 20.
  p.win[2] = p.dsize[1] - (p.ext[3] - p.ext[1]) * p.scale;
  p.win[3] = p.dsize[1];
}

void icon_at(const PN_PANEL& p, int32_t k) {
  float pt[2];
  pn_iconpos(p, k, pt);
  // The label pair lets pn_frame clear the icon with the rest of the frame, and the pick
  // identifier tells which icon was hit.
  gi_plb(PN_FRAMEPICK + k);
  gi_pspkid(PN_FRAMEPICK + k);
  GiMx3 m;
  int32_t err = 0;
  gi_ptr(pt[0], pt[1], err, m);
  gi_pslmt(m, 2);
  gi_pexst(pnca.icons[k]);
  gi_plb(-(PN_FRAMEPICK + k));
}

}  // namespace

// Gives the centre of an icon, measured from the panel's lower left corner in screen units. The
// 0.01 is half the 0.02 cell that build_icon draws, so the icon touches both edges of its corner:
// in a panel 0.5 x 0.3, icon 2 lies at (0.49, 0.01).
void pn_iconpos(const PN_PANEL& p, const int32_t& icon, float point[2]) {
  const float w = p.ext[2] - p.ext[0], h = p.ext[3] - p.ext[1];
  switch (icon) {
    case 0:
      point[0] = 0.01f, point[1] = h - 0.01f;
      break;
    case 1:
      point[0] = 0.01f, point[1] = 0.01f;
      break;
    case 2:
      point[0] = w - 0.01f, point[1] = 0.01f;
      break;
    default:
      point[0] = w - 0.01f, point[1] = h - 0.01f;
      break;
  }
}

// Redraws the frame from p.win, p.ext and the scale, so these must be up to date before the call.
// The frame is drawn in screen units, and the transformation set here turns them into panel units.
void pn_frame(PN_PANEL& p) {
  gi_opnst(p.str);
  gi_psep(0);
  gi_pseplb(PN_FRAMESEC);
  gi_posep(-1);
  gi_pdel();  // the global transformation before label 200000
  float dx, dy;
  if (centred(p)) {
    // This equals the window's lower left corner: 40 units in a window 50 wide run from -5 to 45,
    // and dx is -5.
    dx = (p.dsize[0] - (p.win[1] - p.win[0])) / 2;
    dy = (p.dsize[1] - (p.win[3] - p.win[2])) / 2;
  } else {
    dx = 0;
    dy = p.dsize[1] - (p.win[3] - p.win[2]);
  }
  GiMx3 m;
  int32_t err = 0;
  gi_pbltm(0, 0, pn_finite(dx), pn_finite(dy), 0, p.scale, p.scale, err, m);
  gi_psgmt(m);
  // The old frame between the two labels goes first; the pointer then stands at the opening label,
  // and the new elements land inside the pair.
  gi_psep(0);
  gi_pdellb(PN_FRAMESEC, -PN_FRAMESEC);
  const float w = p.ext[2] - p.ext[0], h = p.ext[3] - p.ext[1];
  if (p.icons[0] == 1 || p.icons[3] == 1 || p.titlelen > 0) {
    gi_plb(PN_FRAMEPICK + 100);
    gi_pspkid(PN_FRAMEPICK + 100);
    gi_psici(pnca.box_colr);
    // The title bar leaves 0.02 free at an end that carries a corner icon.
    const float x1 = p.icons[0] == 1 ? 0.02f : 0.0f, x2 = w - (p.icons[3] == 1 ? 0.02f : 0.0f);
    const float fx[4] = {x1, x2, x2, x1};
    const float fy[4] = {h - 0.02f, h - 0.02f, h, h};
    gi_pfa(4, fx, fy);
    if (p.titlelen > 0) {
      gi_pschh(0.01f);
      gi_pstxci(pnca.item_colr);
      gi_pxwtx((x1 + x2) / 2, h - 0.01f, p.title, 2 * p.titlelen);
      // Goes back to the ink colour, so that the title's colour does not reach elements behind it.
      gi_pstxci(pnca.ink_colr);
    }
    gi_plb(-(PN_FRAMEPICK + 100));
  }
  for (int32_t k = 0; k < 4; ++k)
    if (p.icons[k] == 1) icon_at(p, k);
  gi_clsst();
}

void pn_setextent(const int32_t& panel, const float lowleft[2], const float upright[2],
                  int32_t& status) {
  PN_PANEL* pp = pn_findpanel(panel);
  if (pp == nullptr) {
    status = 2;
    return;
  }
  PN_PANEL& p = *pp;
  status = 0;
  float mw, mh;
  if ((p.flags & PN_HASMIN) && p.scale > 0) {
    mw = p.minsz[0] / p.scale;
    mh = p.minsz[1] / p.scale;
  } else {
    // A hundredth per title character plus 0.04 for two corner icons: 12 characters need 0.16.
    mw = static_cast<float>(p.titlelen) * 0.01f + 0.04f;
    mh = 0.04f;
  }
  const float e[4] = {pn_finite(lowleft[0]), pn_finite(lowleft[1]), pn_finite(upright[0]),
                      pn_finite(upright[1])};
  std::copy(e, e + 4, p.ext);
  if (!(p.flags & PN_ICONISED)) {
    // A panel that is too small grows to the right and downwards, so its top left corner stays
    // put. Icons are exempt, being lower than the minimum height.
    p.ext[2] = std::max(p.ext[2], p.ext[0] + mw);
    p.ext[1] = std::min(p.ext[1], p.ext[3] - mh);
  }
  const float sw = (p.ext[2] - p.ext[0]) * p.scale, sh = (p.ext[3] - p.ext[1]) * p.scale;
  if (centred(p)) {
    // The surplus is split evenly: 40 units shown in 50 give a window from -5 to 45.
    p.win[0] = -(sw - p.dsize[0]) / 2;
    p.win[1] = (sw - p.dsize[0]) / 2 + p.dsize[0];
    p.win[2] = -(sh - p.dsize[1]) / 2;
    p.win[3] = (sh - p.dsize[1]) / 2 + p.dsize[1];
  } else {
    p.win[0] = 0;
    p.win[1] = sw;
    p.win[2] = p.dsize[1] - sh;
    p.win[3] = p.dsize[1];
  }
  // The area and the frame both read p.win, so it is computed before either call.
  layout(p);
  pn_frame(p);
  if (p.flags & PN_ICONISED) return;
  for (PN_WIDGET* w = p.widgets; w != nullptr; w = w->next) {
    if (w->gravity != 1 && w->gravity != 2) continue;
    const bool items =
        w->kind == PN_MENU || w->kind == PN_RADIO || w->kind == PN_CHOICE || w->kind == PN_SELECT;
    if (w->kind == PN_SCROLL) {
      // A scroll widget is stretched, with its top and left edges staying; menus and the like are
      // moved whole. With the bottom anchor at 2 and a window bottom of -10, the lower edge comes
      // to -8.
      w->ext[1] = p.win[2] + w->anchor[1];
      if (w->gravity == 1) w->ext[2] = p.win[1] - w->anchor[0];
      pn_scrolllayout(*w);
      pn_drawrows(*w, w->coloff, w->rowoff);
    } else if (items && w->labels != nullptr) {  // a grid keeps its place
      if (w->gravity == 1) {
        const float shift = (p.win[1] - w->anchor[0]) - w->ext[2];
        w->ext[0] += shift;
        w->ext[2] += shift;
      }
      const float dy = (p.win[2] + w->anchor[1]) - w->ext[1];
      w->ext[1] += dy;
      w->ext[3] += dy;
      pn_relayitems(p, *w);
    }
  }
}

void pn_place(PN_PANEL& p) {
  int32_t area = 0, st = 0;
  // Each call takes a new area, so a panel that is already posted has to give up its old one
  // first. Without a free area the panel is left unplaced.
  dp_areavpset(1, pnca.area_colr1, 1, pnca.area_colr2, area, st);
  if (st != 0) return;
  p.area = area;
  float xmin, xmax, ymin, ymax;
  geometry(xmin, xmax, ymin, ymax);
  float* e = p.ext;
  // An extent that overruns the screen in either direction while spanning it is cut to the screen.
  // Otherwise it is shifted and keeps its size: on a screen 0 to 1, 0.8 to 1.2 becomes 0.6 to 1.0.
  const bool wide = e[0] <= xmin && e[2] >= xmax && (e[0] < xmin || e[2] > xmax);
  const bool tall = e[1] <= ymin && e[3] >= ymax && (e[1] < ymin || e[3] > ymax);
  if (wide || tall) {
    e[0] = std::max(e[0], xmin);
    e[1] = std::max(e[1], ymin);
    e[2] = std::min(e[2], xmax);
    e[3] = std::min(e[3], ymax);
  }
  const float w = e[2] - e[0], h = e[3] - e[1];
  if (e[0] < xmin) {
    e[0] = xmin;
    e[2] = std::min(e[0] + w, xmax);
  }
  if (e[2] > xmax) {
    e[2] = xmax;
    e[0] = std::max(e[2] - w, xmin);
  }
  if (e[1] < ymin) {
    e[1] = ymin;
    e[3] = std::min(e[1] + h, ymax);
  }
  if (e[3] > ymax) {
    e[3] = ymax;
    e[1] = std::max(e[3] - h, ymin);
  }
  // Proportions; an extent without width or height keeps its scale.
  if (e[2] - e[0] > 0 && e[3] - e[1] > 0 && p.scale > 0) {
    const float sx = p.dsize[0] / (e[2] - e[0]), sy = p.dsize[1] / (e[3] - e[1]);
    // Height is the tighter direction here, so the width shrinks to match. With 40 x 20 units at
    // scale 80 and an extent of 0.5 x 0.2, sy is 100, f is 0.8 and the width becomes 0.4.
    if (sy > sx && p.scale != sy && sy > 0) {
      const float f = p.scale / sy;
      p.scale = sy;
      const float width = (e[2] - e[0]) * f;
      // Exact comparison works because a clamped edge was assigned from xmin itself. A panel at
      // the left border keeps that edge; others keep their right one.
      if (e[0] == xmin)
        e[2] = std::min(e[0] + width, xmax);
      else
        e[0] = std::max(e[2] - width, xmin);
    } else if (sy < sx && p.scale != sx && sx > 0) {
      const float f = p.scale / sx;
      p.scale = sx;
      const float height = (e[3] - e[1]) * f;
      if (e[1] == ymin)
        e[3] = std::min(e[1] + height, ymax);
      else
        e[1] = std::max(e[3] - height, ymin);
    }
  }
  const float ll[2] = {e[0], e[1]}, ur[2] = {e[2], e[3]};
  pn_setextent(p.id, ll, ur, st);
  gi_postvw(1, p.area, p.str, 1.0f);
  // A newly posted area could cover message panels, so those marked PN_ABOVE are put back in front
  // of it.
  if (!(p.flags & PN_ABOVE))
    for (PN_PANEL* q = pnca.panels; q != nullptr; q = q->next)
      if (q != &p && (q->flags & PN_ABOVE) && q->area != 0) pn_vpprio(2, q->area, p.area, st);
}

void pn_move(const int32_t& panel, const float lowleft[2], int32_t& status) {
  PN_PANEL* p = pn_findpanel(panel);
  if (p == nullptr) {
    status = 2;
    return;
  }
  const float w = p->ext[2] - p->ext[0], h = p->ext[3] - p->ext[1];
  p->ext[0] = pn_finite(lowleft[0], p->ext[0]);
  p->ext[1] = pn_finite(lowleft[1], p->ext[1]);
  p->ext[2] = p->ext[0] + w;
  p->ext[3] = p->ext[1] + h;
  // The size is unchanged, so window, frame and widgets still hold and only the area needs the new
  // position.
  layout(*p);
  status = 0;
}

void pn_setvis(const int32_t& panel, const int32_t& shown, int32_t& status) {
  PN_PANEL* p = pn_findpanel(panel);
  if (p == nullptr) {
    status = 2;
    return;
  }
  status = 0;
  const bool now = (p->flags & PN_SHOWN) != 0;
  // Showing a shown panel again would take a second area, so an unchanged state ends here.
  if (now == (shown != 0)) return;
  if (shown) {
    p->flags |= PN_SHOWN;
    pn_place(*p);
    return;
  }
  p->flags &= ~PN_SHOWN;
  int32_t st = 0;
  gi_postvw(2, p->area, p->str, 1.0f);
  dp_areavp(p->area, st);
  p->area = 0;
  pnca.editpanel = pnca.editwidget = 0;
}

void pn_iconify(PN_PANEL& p) {
  if (!(p.flags & PN_ICONISED)) {
    p.flags |= PN_ICONISED;
    float icon[4];
    // saved holds whichever extent is not in use: the icon's place while the panel is open, the
    // open extent while it is an icon. It is all zero before the first time, and a place at the
    // bottom of the screen is made up: 10 title characters give a width of 0.16.
    if (!(p.saved[2] + p.saved[3] > 0)) {
      float xmin, xmax, ymin, ymax;
      geometry(xmin, xmax, ymin, ymax);
      icon[0] = p.ext[0];
      icon[1] = ymin;
      icon[3] = ymin + 0.02f;
      icon[2] = p.ext[0] + static_cast<float>(p.titlelen + 2) * 0.01f + 0.04f;
    } else {
      std::copy(p.saved, p.saved + 4, icon);
    }
    std::copy(p.ext, p.ext + 4, p.saved);
    std::copy(icon, icon + 4, p.ext);
    p.savmove = p.icons[1];
    p.savsize = p.icons[2];
    p.icons[1] = p.icons[2] = 0;
  } else {
    p.flags &= ~PN_ICONISED;
    // The swap also remembers where the icon stood, so the next iconising returns it there.
    for (int k = 0; k < 4; ++k) std::swap(p.ext[k], p.saved[k]);
    p.icons[1] = p.savmove;
    p.icons[2] = p.savsize;
  }
  anchored_window(p);
  layout(p);
  pn_frame(p);
}

void pn_vpprio(const int32_t& mode, const int32_t& a, const int32_t& b, int32_t& status) {
  if (!dp_validarea(a) || !dp_validarea(b)) {
    status = 1;
    return;
  }
  status = 0;
  if (a == b) return;
  int32_t st = 0;
  if (mode == 2) {
    // The view order and the area list are changed together to keep them in step. Modes other than
    // 2 and 3 change nothing and still give status 0.
    VMSETPRI(a, 3, b, st);
    dp_areamove(2, a, b);
  } else if (mode == 3) {
    VMSETPRI(a, 4, b, st);
    dp_areamove(3, a, b);
  }
}

int32_t pn_raise(PN_PANEL& p) {
  int32_t raised = 0;
  for (PN_PANEL* q = pnca.panels; q != nullptr; q = q->next) {
    // Panels without an area are not on the screen and have no order to compare.
    if (q == &p || q->area == 0 || p.area == 0) continue;
    int32_t before = 0, st = 0;
    vm_qvporder(p.area, q->area, before, st);
    if (st == 0 && before == 1) {
      pn_vpprio(2, p.area, q->area, st);
      raised = 1;
    }
  }
  return raised;
}
