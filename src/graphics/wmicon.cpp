/*
 * Builds window icons as PHIGS structures and keeps them posted in their windows. WMMKICNS draws
 * one structure for each standard icon into a queue. To place one, add_at copies the standard
 * record from wmca.icnq and gives the copy a small structure that translates to the hang point and
 * executes the standard drawing. wm_posticon then refers to that structure from the window's icon
 * root, which it creates at the first posting. Removal runs the other way: the reference leaves
 * the root, the record leaves the window's queue, then its structure and memory are given back.
 */
#include <cstring>
#include <initializer_list>

#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giview.h"
#include "graphics/wm.h"
#include "phigs/phigs.h"
#include "ui/cstab.h"
#include "ui/msgparm.h"

namespace {

using Mx = float (*)[4];
// Records hold matrices as flat runs of 16 floats, while the gi calls take rows of four; this only
// changes the pointer type and copies nothing.
Mx mx(float* p) {
  return reinterpret_cast<Mx>(p);
}

// Corners of a square of side 1 centred on the origin. Scaling by an icon size therefore gives a
// square of that side with the hang point in its middle.
const float kSqX[4] = {-0.5f, 0.5f, 0.5f, -0.5f};
const float kSqY[4] = {-0.5f, -0.5f, 0.5f, 0.5f};

void square() {
  const int32_t npl = 1, ends[1] = {4};
  gi_pfas(npl, ends, kSqX, kSqY);
}

void line(float x1, float y1, float x2, float y2) {
  const float x[2] = {x1, x2}, y[2] = {y1, y2};
  gi_ppl(2, x, y);
}

// Takes x, y pairs, so the list must have an even number of values. Points after the eighth are
// dropped to stay within the arrays; the longest list used here has five.
void poly(std::initializer_list<float> xy) {
  float x[8], y[8];
  int32_t n = 0;
  for (auto it = xy.begin(); it != xy.end() && n < 8; it += 2, ++n) {
    x[n] = *it;
    y[n] = *(it + 1);
  }
  gi_ppl(n, x, y);
}

void fill4(float y0, float y1) {
  const float x[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, y[4] = {y0, y0, y1, y1};
  gi_pfa(4, x, y);
}

void text2(float x, float y, const char* t) {
  gi_pxawr(x, y, 0.0f, 0.0f, t, 1);
}

void text3(float x, float y, float z, const char* t) {
  gi_patr3(x, y, z, 0.0f, 0.0f, 0.0f, 1, t);
}

// The drawing of a standard icon, in icon units, after the line colour and the scale.
void drawing(int32_t type) {
  switch (type) {
    case ICN_MOVE:
      square();
      line(-0.4f, 0.0f, 0.4f, 0.0f);
      line(0.0f, -0.4f, 0.0f, 0.4f);
      poly({-0.3f, -0.1f, -0.4f, 0.0f, -0.3f, 0.1f});
      poly({0.3f, -0.1f, 0.4f, 0.0f, 0.3f, 0.1f});
      poly({-0.1f, -0.3f, 0.0f, -0.4f, 0.1f, -0.3f});
      poly({-0.1f, 0.3f, 0.0f, 0.4f, 0.1f, 0.3f});
      break;
    case ICN_SIZE:
      square();
      poly({-0.4f, -0.2f, 0.2f, -0.2f, 0.2f, 0.4f, -0.4f, 0.4f, -0.4f, -0.2f});
      poly({0.0f, -0.4f, 0.4f, -0.4f, 0.4f, 0.0f, 0.0f, 0.0f, 0.0f, -0.4f});
      break;
    case ICN_SEE:
      square();
      // The colour is changed after square() has put in its fill, so the square keeps the earlier
      // colour and the band takes this one.
      gi_psici(wm_colr(wmca.defpal, 10));
      fill4(0.4f, 0.5f);
      line(0.0f, 0.4f, 0.0f, 0.35f);
      gi_pxcrcl(0.0f, 0.25f, 0.1f);
      break;
    case ICN_NOSEE:
      square();
      gi_psici(wm_colr(wmca.defpal, 10));
      fill4(-0.25f, 0.5f);
      line(0.0f, -0.25f, 0.0f, -0.3f);
      gi_pxcrcl(0.0f, -0.4f, 0.1f);
      break;
    case ICN_VWOR3D: {
      const char* names[3] = {"X", "Y", "Z"};
      for (int k = 0; k < 3; ++k) {
        float x[2] = {0, 0}, y[2] = {0, 0}, z[2] = {0, 0};
        // The table picks the coordinate to change: for k = 1 only y[1] becomes 0.25, which draws
        // the Y axis, and its label goes further out at 0.4.
        float* end[3] = {x, y, z};
        end[k][1] = 0.25f;
        gi_ppl3(2, x, y, z);
        text3(k == 0 ? 0.4f : 0.0f, k == 1 ? 0.4f : 0.0f, k == 2 ? 0.4f : 0.0f, names[k]);
      }
      break;
    }
    case ICN_VWOR2D:
      poly({0.0f, 0.25f, 0.0f, 0.0f, 0.25f, 0.0f});
      text2(0.4f, 0.0f, "X");
      text2(0.0f, 0.4f, "Y");
      break;
    default:
      square();
      break;
  }
}

// The icon's structure: its translation to the hang point, then the standard structure.
int32_t build_instance(ICONREC* icn, int32_t stdstr) {
  int32_t st = 0;
  VIDget(icn->str_id, st);
  if (st != 0) {
    // A zero id tells drop_instance that there is no structure to delete or id to return.
    icn->str_id = 0;
    return 4;
  }
  gi_opnst(icn->str_id);
  // The translation has to come before the execute element, since traversal applies a matrix only
  // to what follows it.
  gi_pslmt3(mx(icn->mdl_mx), 2);
  gi_pexst(stdstr);
  gi_clsst();
  return 0;
}

// For records not yet linked into a window's queue; nothing is unlinked here.
void drop_instance(ICONREC* icn) {
  if (icn->str_id != 0) {
    int32_t st = 0;
    gi_pdst(icn->str_id);
    VIDret(icn->str_id, st);
  }
  gi_freep(icn);
}

ICONREC* find_icon(SLLQUE* q, int32_t type) {
  return reinterpret_cast<ICONREC*>(SLLFIND(q, type));
}

// A window icon of the type placed at hang point hp; status, the record in out.
int32_t add_at(WDO_REC* wdo, int32_t type, const float* hp, bool use_hp) {
  // Status 4 means there is no standard icon of this type, 5 that there is no memory for the copy.
  ICONREC* std = find_icon(&wmca.icnq, type);
  if (std == nullptr) return 4;
  auto* icn = static_cast<ICONREC*>(gi_getmemp(static_cast<int32_t>(sizeof(ICONREC))));
  if (icn == nullptr) return 5;
  std::memcpy(icn, std, sizeof(ICONREC));
  // The copied header still belongs to the standard queue, so it is initialised again before the
  // record is linked into the window's own.
  SLLINITEL(&icn->hdr);
  icn->hdr.id = type;
  // The copy must never own the standard icon's structure.
  icn->str_id = 0;
  if (use_hp) {
    for (int k = 0; k < 3; ++k) icn->hang_pt[k] = hp[k];
  } else {
    wm_hangpt(icn->hang_pt, wdo->vwpt_ll[0], wdo->vwpt_ll[1], wdo->vwpt_ll[2], wdo->vwpt_ur[0],
              wdo->vwpt_ur[1], wdo->vwpt_ur[2], type, icn->icon_size[0], icn->icon_size[1],
              icn->icon_size[2]);
  }
  int32_t err = 0;
  // This overwrites the scale matrix copied from the standard record. Nothing is lost, because the
  // standard structure carries its own scale.
  gi_ptr3(icn->hang_pt[0], icn->hang_pt[1], icn->hang_pt[2], err, mx(icn->mdl_mx));
  int32_t st = err;
  if (st == 0) st = build_instance(icn, std->str_id);
  if (st == 0) st = wm_posticon(1, wdo, icn);
  // wm_posticon fails for mode 1 only before it writes into a structure, so no root refers to the
  // structure being dropped here.
  if (st != 0) {
    drop_instance(icn);
    return st;
  }
  SLLINSHD(&wdo->icons, &icn->hdr);
  return 0;
}

}  // namespace

// Gives a cleared record with an identity matrix and a structure id of its own, or null with the
// reason in status: 4 not ready, 5 no memory, 100 no id.
ICONREC* WMGTIR(int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return nullptr;
  }
  auto* icn = static_cast<ICONREC*>(gi_getclrp(1, static_cast<int32_t>(sizeof(ICONREC))));
  if (icn == nullptr) {
    status = 5;
    return nullptr;
  }
  SLLINITEL(&icn->hdr);
  std::memcpy(icn->insig, "ICONREC", 8);
  icn->flags = 0;
  wm_idmx4(icn->mdl_mx);
  int32_t id = 0;
  VIDget(id, status);
  if (status != 0) {
    gi_freep(icn);
    status = 100;
    return nullptr;
  }
  icn->str_id = id;
  return icn;
}

// The record must already be out of its queue and out of the icon root, since both its structure
// and its memory go away here.
void WMRTIR(ICONREC* icn, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  if (icn == nullptr) {
    status = 3;
    return;
  }
  status = 0;
  if (icn->str_id != 0) {
    VIDret(icn->str_id, status);
    gi_pdst(icn->str_id);
    if (status != 0) {
      gi_fatal("\nWMRTIR - error returning str id, dar icon record\n");
      int32_t dst = 0;
      // daricnrc still needs the record, so it is freed only after this call.
      daricnrc(icn, 1, dst);
    }
  }
  gi_freep(icn);
}

int32_t WMMKICNS(SLLQUE* queue) {
  const PALREC* pal = wmca.defpal;
  for (int32_t type = 1; type <= 7; ++type) {
    int32_t st = 0;
    ICONREC* icn = WMGTIR(st);
    // Icons finished before a failure stay linked in the queue; the caller gets the status of the
    // one that failed.
    if (icn == nullptr) return st;
    icn->hdr.id = type;
    // The drawings are about one unit across, so this factor is also the icon's size. At 0.03 an
    // arrow tip at 0.4 lies 0.012 from the centre.
    const float s = type >= 5 && type <= 6 ? 0.07f : type == 7 ? 0.02f : 0.03f;
    const int32_t lc = type >= 5 && type <= 6 ? 18 : 10;
    gi_opnst(icn->str_id);
    gi_psedci(wm_colr(pal, 10));
    gi_psici(wm_colr(pal, 8));
    gi_psedt(1);
    gi_psedfg(1);
    gi_psis(1);
    gi_psln(1);
    if (type == ICN_VWOR3D || type == ICN_VWOR2D) {
      icn->flags |= 4;  // rotate_ok
      gi_pstxci(wm_colr(pal, 18));
      gi_psatch(0.008f);
      gi_psatal(2, 3);
    }
    gi_psplci(wm_colr(pal, lc));
    int32_t err = 0;
    gi_psc3(s, s, s, err, mx(icn->mdl_mx));
    // Attributes and scale are stored ahead of the drawing because they affect only later elements
    // of the structure.
    gi_pslmt3(mx(icn->mdl_mx), 2);
    drawing(type);
    gi_clsst();
    icn->icon_size[0] = icn->icon_size[1] = icn->icon_size[2] = s;
    SLLINSHD(queue, &icn->hdr);
  }
  return 0;
}

// size is 0 for no size icon, 1 for the icon and 2 for the icon with stretching. Windows with a
// nonzero config_id are refused, as is any scroll value but 0.
void WMSETICN(const int32_t& wdoid, const int32_t& move, const int32_t& size, const int32_t& see,
              const int32_t& scroll, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  if ((move != 0 && move != 1) || size < 0 || size > 2 || (see != 0 && see != 1) || scroll != 0) {
    status = 3;
    return;
  }
  WDO_REC* w = wm_findwdo(wdoid);
  if (w == nullptr || w->config_id != 0) {
    status = 3;
    return;
  }
  int32_t st = 0;
  const bool has_move = (w->flags & WDO_MOVE) != 0;
  if (has_move != (move == 1)) {
    st = move == 1 ? wm_addicon(w, ICN_MOVE) : wm_remicon(w, ICN_MOVE);
    // The exclusive or is a plain set or clear here, as this branch runs only when the flag
    // differs from the request. A failed icon change leaves the flag alone.
    if (st == 0) w->flags ^= WDO_MOVE;
  }
  const bool want = size != 0;
  const bool has_size = (w->flags & WDO_WDOSZ) != 0;
  int32_t sst = 0;
  if (has_size != want) {
    sst = want ? wm_addicon(w, ICN_SIZE) : wm_remicon(w, ICN_SIZE);
    st = sst;
  }
  // This also runs when the icon itself does not change, so going from size 1 to 2 just adds
  // WDO_STRETCH. A failed add or removal leaves both size flags as they were.
  if (sst == 0) {
    w->flags = want ? (w->flags | WDO_WDOSZ) : (w->flags & ~WDO_WDOSZ);
    w->flags = size == 2 ? (w->flags | WDO_STRETCH) : (w->flags & ~WDO_STRETCH);
  }
  status = st;
}

// Gives the point an icon is drawn around. For corners at x 0 and 1 and a width of 0.03, the move
// icon is centred at 0.015 and the size icon at 0.985, so each touches its corner from inside.
void wm_hangpt(float result[3], const float& llx, const float& lly, const float& llz,
               const float& urx, const float& ury, const float& urz, const int32_t& type,
               const float& w, const float& h, const float& d) {
  const float zm = (llz + urz) / 2.0f;
  switch (type) {
    case ICN_MOVE:
      result[0] = llx + w / 2;
      result[1] = lly + h / 2;
      result[2] = zm;
      break;
    case ICN_SIZE:
      result[0] = urx - w / 2;
      result[1] = lly + h / 2;
      result[2] = zm;
      break;
    case ICN_SEE:
    case ICN_NOSEE:
      result[0] = urx - w / 2;
      result[1] = ury - h / 2;
      result[2] = zm;
      break;
    case ICN_VWOR3D:
    case ICN_VWOR2D:
      // The axes start at the hang point and their labels reach outward, so a whole icon size is
      // left to the corner instead of half: 0.93 for a size of 0.07 and a corner at 1.
      result[0] = urx - w;
      result[1] = ury - h;
      result[2] = urz - d;
      break;
    case ICN_ACTIVE:
      result[0] = llx + w / 2;
      result[1] = ury - h / 2;
      result[2] = zm;
      break;
    default:
      result[0] = result[1] = result[2] = 0.0f;
      break;
  }
}

int32_t wm_addicon(WDO_REC* wdo, const int32_t& type) {
  if (!wm_ready()) return 4;
  return add_at(wdo, type, nullptr, false);
}

int32_t wm_addcfgicn(WDO_REC* wdo, const int32_t& type, const float& x, const float& y) {
  if (!wm_ready()) return 4;
  const float hp[3] = {x, y, (wdo->vwpt_ll[2] + wdo->vwpt_ur[2]) / 2.0f};
  return add_at(wdo, type, hp, true);
}

// If the reference cannot be taken out of the root, the icon stays linked and whole, so the root
// never points at a deleted structure.
int32_t wm_remicon(WDO_REC* wdo, const int32_t& type) {
  if (!wm_ready()) return 4;
  ICONREC* icn = find_icon(&wdo->icons, type);
  if (icn == nullptr) return 4;
  int32_t st = wm_posticon(2, wdo, icn);
  if (st != 0) return st;
  SLLREMEL(&wdo->icons, &icn->hdr);
  WMRTIR(icn, st);
  return st;
}

void wm_wdomx(const WDO_REC* wdo, int32_t& err, GiMx4 m) {
  auto* w = const_cast<WDO_REC*>(wdo);
  if (wdo->mode == 2) {
    gi_pcom3(mx(w->view_mapping_mx), mx(w->view_or_mx), err, m);
    return;
  }
  // Other modes keep 3 by 3 matrices at the start of the same fields. They are composed as such
  // and then widened; on an error m is left unset.
  GiMx3 a, b, c;
  std::memcpy(a, w->view_mapping_mx, sizeof a);
  std::memcpy(b, w->view_or_mx, sizeof b);
  gi_pcom(a, b, err, c);
  if (err == 0) gi_mxcopy1(c, m);
}

int32_t wm_posticon(const int32_t& mode, WDO_REC* wdo, ICONREC* icn) {
  if (!wm_ready()) return 4;
  const int32_t type = icn->hdr.id;
  const bool drag = type == ICN_CFGDRAG;
  // The first posting creates the root and puts the icon in at once, so the insertion code further
  // down is not reached.
  if (mode == 1 && wdo->icon_root == 0) {
    int32_t root = 0, st = 0;
    VIDget(root, st);
    if (st != 0) return 100;
    GiMx4 m, inv;
    int32_t err = 0;
    // Hang points come from the window's viewport corners, not from its model, so the root begins
    // with a matrix derived from the window's own view.
    wm_wdomx(wdo, err, m);
    gi_bldvwmx(m, inv);
    gi_opnst(root);
    gi_psgmt3(inv);
    if (wdo->mode != 2) {
      GiMx4 sc;
      // A z factor of 0 flattens everything under the root in windows that are not in mode 2.
      gi_psc3(1.0f, 1.0f, 0.0f, err, sc);
      gi_pslmt3(sc, 2);
    }
    const int32_t one = 1;
    gi_pads(1, &one);
    // Ordinary icons go behind label 1 and the drag icon behind label 2, so the drag icon is
    // traversed last. Both labels are needed from the start, since later postings search for them.
    gi_plb(1);
    if (!drag) {
      gi_pspkid(type);
      gi_pexst(icn->str_id);
    }
    gi_plb(2);
    if (drag) {
      gi_pspkid(type);
      gi_pexst(icn->str_id);
    }
    gi_clsst();
    wdo->icon_root = root;
    gi_pxpostv(wmca.wkid, wdo->vwpt_id, root, 1.0f);
    return 0;
  }
  if (wdo->icon_root == 0) return 0;
  gi_opnst(wdo->icon_root);
  // Opening a structure puts the element pointer at its end, and searches run forward, so it is
  // moved back to the start first.
  gi_psep(0);
  if (mode == 1) {
    // New elements land directly behind the label. With icon 3 already there, adding icon 4 gives
    // label, pick id 4, execute, pick id 3, execute.
    gi_pseplb(drag ? 2 : 1);
    gi_pspkid(type);
    gi_pexst(icn->str_id);
  } else {
    gi_pxsepp(type);
    int32_t err = 0, ep = 0;
    gi_pqep(err, ep);
    // A pick id that was not found leaves the pointer at 0: delete nothing then.
    if (err == 0 && ep != 0) {
      // An icon is two neighbouring elements, pick id and execute. Deleting the pick id at
      // position 5 leaves the pointer at 4 and moves the execute to 5, so one step forward reaches
      // it.
      gi_pdel();
      gi_posep(1);
      gi_pdel();
    }
  }
  gi_clsst();
  return 0;
}

void WMSETACT(WDO_REC* wdo, const int32_t& on, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  status = on == 0 ? wm_delicon(wdo, ICN_ACTIVE) : wm_mkactive(wdo, ICN_ACTIVE);
  ICONREC* drag = find_icon(&wdo->icons, ICN_CFGDRAG);
  // The drag icon is taken out and posted again after the change; the results of both calls are
  // ignored and status speaks for the active icon alone.
  if (drag != nullptr) {
    wm_posticon(2, wdo, drag);
    wm_posticon(1, wdo, drag);
  }
}

// Unlike wm_remicon, this goes on when unposting fails: the record is unlinked and given back
// regardless.
int32_t wm_delicon(WDO_REC* wdo, const int32_t& type) {
  if (!wm_ready()) return 4;
  ICONREC* icn = find_icon(&wdo->icons, type);
  if (icn == nullptr) return 4;
  wm_posticon(2, wdo, icn);
  SLLREMEL(&wdo->icons, &icn->hdr);
  int32_t st = 0;
  WMRTIR(icn, st);
  return st;
}

// Draws straight into the record's own structure instead of executing a standard one, because
// colours and text depend on the window.
int32_t wm_mkactive(WDO_REC* wdo, const int32_t& type) {
  if (!wm_ready()) return 4;
  int32_t st = 0;
  ICONREC* icn = WMGTIR(st);
  if (icn == nullptr) return st;
  icn->hdr.id = type;
  icn->icon_size[0] = icn->icon_size[1] = icn->icon_size[2] = 0.03f;
  wm_hangpt(icn->hang_pt, wdo->vwpt_ll[0], wdo->vwpt_ll[1], wdo->vwpt_ll[2], wdo->vwpt_ur[0],
            wdo->vwpt_ur[1], wdo->vwpt_ur[2], type, 0.03f, 0.03f, 0.03f);
  int32_t err = 0;
  gi_ptr3(icn->hang_pt[0], icn->hang_pt[1], icn->hang_pt[2], err, mx(icn->mdl_mx));
  const bool cur = wmca.curwdo == wdo->hdr.id;
  const PALREC* pal = wmca.defpal;
  gi_opnst(icn->str_id);
  gi_pslmt3(mx(icn->mdl_mx), 2);
  gi_psici(wm_colr(pal, cur ? 5 : 8));
  gi_pstxci(wm_colr(pal, cur ? 6 : 2));
  gi_psedci(wm_colr(pal, 10));
  gi_psedfg(1);
  gi_psedt(1);
  gi_psis(1);
  // Half of the 0.03 icon size. The coordinates are already final, so the structure holds a
  // translation but no scale.
  const float h = 0.015f;
  const float x[4] = {-h, h, h, -h}, y[4] = {-h, -h, h, h};
  const int32_t ends[1] = {4};
  gi_pfas(1, ends, x, y);
  int32_t font = 0, cset = 0;
  cs_langcset(font, cset);
  gi_pstxfn(wmca.wkid, font);
  gi_pschh(0.01f);
  gi_pschsp(0.0f);
  gi_pschxp(1.0f);
  const int32_t prec = 1;
  pstxpr(&prec);
  gi_pstxal(2, 3);
  TEXT16 text[4];  // at most 6 bytes and the 0 unit
  int32_t bytes = 0;
  ms_textv(wdo->mode == 2 ? 3038 : 3037, text, 4, bytes);
  gi_pxwtx(0.0f, 0.0f, text, bytes);
  gi_clsst();
  st = wm_posticon(1, wdo, icn);
  if (st != 0) {
    // The return status goes into err so that the posting failure in st is the one reported.
    WMRTIR(icn, err);
    return st;
  }
  SLLINSHD(&wdo->icons, &icn->hdr);
  return 0;
}
