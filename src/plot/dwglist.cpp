/*
 * Lets the user pick a view from the model's drafts and shows a draft view in a window of its own.
 * plt_dwglist sets up the row tables and runs the list panel, which calls plt_dwgfill to build the
 * rows and plt_dwgpick to record the choice in dwglstca. drftvu with mode 1 opens the window,
 * hides the session's others and fits the view by plt_dvfit; mode 0 undoes this from the window
 * ids kept in g_dv. A mode 0 call therefore belongs after a mode 1 call.
 */
#include "plot/dwglist.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "base/words.h"
#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/names.h"
#include "model/root.h"
#include "modelfile/views/mfdview.h"
#include "modelfile/views/mfstart.h"
#include "regen/rggeom.h"
#include "tavrin.h"
#include "ui/ldlist.h"
#include "ui/msgparm.h"

// Carries data between plt_dwglist and its list callbacks. The table pointers refer to local
// vectors of plt_dwglist and are null again once it returns.
DWGLSTCA dwglstca;

namespace {

constexpr int32_t kFirstCap = 100;
constexpr int32_t kGrowBy = 50;
constexpr int32_t kDraftEntry = 15;
constexpr int32_t kViewMsg = 9176;
constexpr int32_t kCodeSet16 = 131;
constexpr float kZoomMin = 0.001f;
constexpr float kZoomMax = 1000.0f;

// The draft view window's state: the session's current and active window ids when it was
// opened, and the view handed to the window manager.
struct DVWIN {
  int32_t curwdo;
  int32_t actwdo;
  int32_t window;
  // Filled by drftvu in this order: scale, 0, centre x, centre y, width, height.
  float view[6];
};
DVWIN g_dv{};

// A further row; false when the tables cannot grow (the list then ends at the rows so far).
bool add_row(const ELEM_REF& ref, int32_t mark, const TEXT16* text, int32_t indent) {
  DWGLSTCA& a = dwglstca;
  try {
    if (a.rows >= a.capacity) {
      // Capacity grows in steps of 50, so row 101 raises it from 100 to 150 in all three tables.
      a.capacity += kGrowBy;
      a.refs->reserve(static_cast<std::size_t>(a.capacity));
      a.marks->reserve(static_cast<std::size_t>(a.capacity));
      a.texts->reserve(static_cast<std::size_t>(a.capacity) * DWG_ROWTEXT);
    }
    a.refs->push_back(ref);
    a.marks->push_back(mark);
    const std::size_t at = a.texts->size();
    // Each row takes exactly DWG_ROWTEXT characters in one block, blank-filled, because the list
    // finds rows by a fixed width. Text that does not fit after the indent is cut.
    a.texts->resize(at + DWG_ROWTEXT, TEXT16::of(' '));
    int32_t k = 0;
    for (; k < indent && k < DWG_ROWTEXT; ++k) (*a.texts)[at + static_cast<std::size_t>(k)] = TEXT16::of(' ');
    for (int32_t i = 0; text != nullptr && k < DWG_ROWTEXT && text[i].value() != 0; ++i, ++k)
      (*a.texts)[at + static_cast<std::size_t>(k)] = text[i];
    // Raised last, so the count never includes a row that one of the tables failed to take.
    ++a.rows;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

int32_t graphics_window() {
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  qrygeo(&x0, &x1, &y0, &y1);
  const float ll[3] = {x0, y0, 0.0f}, ur[3] = {x1, y1, 0.0f};
  int32_t id = 0, st = 0;
  WMCRTWDO(id, ll, ur, 1, st);
  return st == 0 ? id : 0;
}

}  // namespace

void plt_dwgstart() {
  dwglstca = DWGLSTCA{};
  dwglstca.entry = kDraftEntry;
  dwglstca.viewmsg = kViewMsg;
  dwglstca.cset = kCodeSet16;
  g_dv = DVWIN{};
}

void plt_dwglist(ELEM_REF& draft, ELEM_REF& view, int32_t& status) {
  DWGLSTCA& a = dwglstca;
  a.entry = kDraftEntry;
  a.viewmsg = kViewMsg;
  a.cset = kCodeSet16;
  const int32_t start = md_curhdl();
  int32_t m = start;
  int32_t ov = 0;
  gtovmd(&ov);
  if (m >= 1 && m <= MD_USERSLOTS && ov != 0) m = MD_SLOT_OVERLAY;
  ELEM_REF list{0, 0};
  int32_t st = 0;
  md_rootent(m, a.entry, list, st);
  if (st != 0 || list.off == 0) {
    status = -1;
    return;
  }
  std::vector<ELEM_REF> refs;
  std::vector<int32_t> marks;
  std::vector<TEXT16> texts;
  try {
    refs.reserve(kFirstCap);
    marks.reserve(kFirstCap);
    texts.reserve(static_cast<std::size_t>(kFirstCap) * DWG_ROWTEXT);
  } catch (const std::bad_alloc&) {
    status = -1;
    return;
  }
  a.refs = &refs;
  a.marks = &marks;
  a.texts = &texts;
  a.capacity = kFirstCap;
  a.rows = 0;
  a.draft = draft;
  a.view = view;
  md_select(m);
  int32_t vp = 0;
  LDINIT(vp, st);
  status = 6;
  if (st == 0) {
    ld_setword(a.cset, st);
    ld_setopt6(0, nullptr, st);
    ld_setusr(plt_dwgfree, st);
    int32_t page = 1, word = 0, cls = 0, lst = 0;
    // Offset -1 means nothing was picked. Picking the first row stores offset 0, which is a valid
    // choice, so the test below is for 0 or more.
    a.draft = ELEM_REF{0, -1};
    ld_draw(page, word, plt_dwgfill, nullptr, plt_dwgpick, cls, lst);
    if (cls == 1 && a.draft.off >= 0) {
      status = 1;
      // The first row has no draft and so no handle; the model selected for the list supplies it.
      // This must happen before md_select goes back to the starting model.
      if (a.draft.hdl == 0) a.draft.hdl = md_curhdl();
      draft = a.draft;
      view = ELEM_REF{a.draft.hdl, a.view.off};
    } else {
      status = cls == 5 ? 5 : 6;
    }
  }
  md_select(start);
  a.refs = nullptr;
  a.marks = nullptr;
  a.texts = nullptr;
  a.rows = 0;
}

void plt_dwgfill(int32_t&, int32_t&, int32_t&, int32_t&, int32_t& width, int32_t& several,
                 int32_t& gap, int32_t& count, char*& items, int32_t*& attrs, int32_t& status) {
  DWGLSTCA& a = dwglstca;
  int32_t st = 0;
  ld_setprompts(0, 0, st);
  status = 0;
  if (a.refs == nullptr) {
    status = 4;
    return;
  }
  // Every call rebuilds the rows from the model, so a repeated fill does not append to the old
  // ones.
  a.refs->clear();
  a.marks->clear();
  a.texts->clear();
  a.rows = 0;
  int32_t kind = 0, cur[2] = {0, 0};
  getvdt(&kind, cur);
  TEXT16 msg[MS_TEXTMAX];
  int32_t bytes = 0;
  ms_textv(a.viewmsg, msg, MS_TEXTMAX, bytes);
  // Row 1 stands for the current view and is labelled with the message text. A draft A with two
  // views and a draft B with one then give A as row 2, its views as 3 and 4, B as 5 and its view
  // as 6.
  bool room = add_row(ELEM_REF{cur[0], cur[1]}, 0, msg, 0);
  ELEM_REF list{0, 0};
  md_rootent(md_curhdl(), a.entry, list, st);
  const int32_t n = st == 0 && list.off != 0 ? el_datlen(list) : 0;
  for (int32_t k = 1; room && k <= n; ++k) {
    ELEM_REF d{0, 0};
    el_getcomp(list, k, d, st);
    if (st != 0 || d.off <= 0) continue;
    TEXT16 name[EL_NAME16MAX] = {};
    el_getname16(d, name, st);
    if (st != 0) name[0] = TX_END;
    // Mark -1 makes the draft's row a header, which plt_dwgpick refuses and also searches for; its
    // views follow with mark 0, indented by 3.
    room = add_row(d, -1, name, 0);
    const int32_t nv = el_datlen(d);
    for (int32_t j = 1; room && j <= nv; ++j) {
      ELEM_REF v{0, 0};
      el_getcomp(d, j, v, st);
      if (st != 0 || v.off <= 0) continue;
      TEXT16 vname[EL_NAME16MAX] = {};
      el_getname16(v, vname, st);
      if (st != 0) vname[0] = TX_END;
      room = add_row(v, 0, vname, 3);
    }
  }
  // The width is in bytes, two for each character. The pointers below lead into the vectors, so
  // adding a row after this point could leave them dangling.
  width = 2 * DWG_ROWTEXT;
  several = 0;
  gap = 0;
  count = a.rows;
  items = reinterpret_cast<char*>(a.texts->data());
  attrs = a.marks->data();
}

void plt_dwgpick(int32_t& item, int32_t&, int32_t&, int32_t&, int32_t& status) {
  DWGLSTCA& a = dwglstca;
  int32_t st = 0;
  ld_setprompts(0, 0, st);
  status = 0;
  const int32_t r = item;
  if (a.refs == nullptr || r < 1 || r > a.rows) return;
  if ((*a.marks)[static_cast<std::size_t>(r - 1)] != 0) return;  // a header changes nothing
  a.view = (*a.refs)[static_cast<std::size_t>(r - 1)];
  if (r == 1) {
    a.draft = ELEM_REF{0, 0};
  } else {
    // Rows count from 1 and the search goes upward to the nearest header: picking row 6 in a list
    // with headers at 2 and 5 finds row 5.
    int32_t h = r - 1;
    while (h >= 1 && (*a.marks)[static_cast<std::size_t>(h - 1)] != -1) --h;
    a.draft = h >= 1 ? (*a.refs)[static_cast<std::size_t>(h - 1)] : ELEM_REF{0, 0};
    if (a.draft.off != 0) mf_draftvu3(1, a.draft);
  }
  status = 1;
}

void plt_dwgfree(int32_t&, int32_t&, int32_t&, char*&, int32_t*&, int32_t& status) {
  // Nothing to release here, since the tables belong to plt_dwglist.
  status = 0;
}

DV_FIT plt_dvfit(double xmin, double ymin, double xmax, double ymax, float w, float h, double p) {
  DV_FIT f{1.0f, 0.0f, 0.0f, 24024};
  if (xmin > xmax || ymin > ymax) {
    f.scale = 1.0f;
  } else if (xmin == xmax && ymin == ymax) {
    f.cx = static_cast<float>(xmin);
    f.cy = static_cast<float>(ymin);
  } else {
    // The tighter direction decides, with 10 percent to spare. An extent of 200 by 100 in a 10 by
    // 10 window with p = 1 gives max(20, 10) * 1.1 = 22.
    const double s = std::max((xmax - xmin) / w, (ymax - ymin) / h) * 1.1 / p;
    f.scale = static_cast<float>(s);
    f.cx = static_cast<float>((xmin + xmax) * 0.5);
    f.cy = static_cast<float>((ymin + ymax) * 0.5);
  }
  if (!(f.scale >= kZoomMin)) f.scale = kZoomMin;  // NaN too
  if (f.scale > kZoomMax) f.scale = kZoomMax;
  // Tested after the limits are applied, so a scale that was cut to a limit also reports that
  // limit's message.
  if (f.scale == kZoomMax)
    f.message = 24026;
  else if (f.scale <= kZoomMin)
    f.message = 24025;
  else
    f.message = 24024;
  return f;
}

void plt_wdovis(const int32_t& mode, int32_t& status) {
  const int32_t flag = mode == 0 ? 0 : 1;
  int32_t st = 0;
  // The slot table has four entries, so a count outside 0 to 4 is cut before it bounds the loop.
  const int32_t n = std::clamp(phstat.ses_nslots, 0, 4);
  for (int32_t k = 0; k < n; ++k) {
    if (phstat.ses_slot[k][0] != 0) WMSETVIS(phstat.ses_slot[k][0], flag, st);
    if (phstat.ses_slot[k][2] != 0) WMSETVIS(phstat.ses_slot[k][2], flag, st);
  }
  if (phstat.ses_auxwdo != 0) WMSETVIS(phstat.ses_auxwdo, flag, st);
  if (phstat.ses_ovwdo != 0) WMSETVIS(phstat.ses_ovwdo, flag, st);
  status = 0;
}

void drftvu(const int32_t& mode, const ELEM_REF& view) {
  int32_t st = 0;
  if (mode == 1) {
    // Both ids are saved before the new window exists, as mode 0 needs them to return to the
    // earlier state.
    g_dv.curwdo = phstat.ses_curwdo;
    WMQCURWD(g_dv.actwdo, st);
    WMSETMLT(0, st);
    g_dv.window = graphics_window();
    phstat.ses_curwdo = g_dv.window;
    plt_wdovis(0, st);
    const int32_t before = md_curhdl();
    if (view.hdl != 0) md_select(view.hdl);
    mf_draftvu2(1, view);
    const int32_t ids[1] = {g_dv.window};
    wm_shwmdl(0, 1, ids, st);
    md_select(before);
    float w = 0, h = 0, sw = 0, sh = 0;
    dp_qgeowd2(w, h);
    wm_qscrsz(sw, sh);
    // The extent of the draft view's elements in its model (current view scope).
    static const int32_t kinds[6] = {1, 2, 3, 4, 6, 0};
    if (view.hdl != 0) md_select(view.hdl);
    const int32_t depth = ctx_stack.top;
    ctx_push(0, kinds, ctx_scopeword(0), 0, -99, st);
    // Starts inside out, so if no element widens it, plt_dvfit sees minimum above maximum and
    // falls back to scale 1 at the origin.
    double b[4] = {1e10, 1e10, -1e10, -1e10};
    wm_ctxext(0, b[0], b[1], b[2], b[3]);
    ctx_popto(depth, st);
    md_select(before);
    const double p = curupi();
    const DV_FIT f = plt_dvfit(b[0], b[1], b[2], b[3], w, h, p);
    int32_t msg = f.message;
    pcmsg(&msg);
    // plt_dvfit divided by p, and this multiplies it back. In the 200 by 100 example with p = 25.4
    // the fit is about 0.866 and s is 22, so the window spans 220 by 220 model units.
    const float s = f.scale * static_cast<float>(p);
    g_dv.view[0] = s;
    g_dv.view[1] = 0.0f;
    g_dv.view[2] = f.cx;
    g_dv.view[3] = f.cy;
    g_dv.view[4] = s * w;
    g_dv.view[5] = s * h;
    // Both floats travel as bit patterns in integer words; a screen width of 0 gives 0 instead of
    // a division.
    const int32_t parms[2] = {word_fromflt(sw > 0 ? s * w / sw : 0.0f), word_fromflt(static_cast<float>(p))};
    WMSETVW2(g_dv.window, g_dv.view, 2, parms, st);
    WMACTWDO(g_dv.window, st);
    mf_viewinfo();
    return;
  }
  if (mode != 0) return;
  mf_draftvu2(0, view);
  ELEM_REF drawing{0, 0};
  rg_curmdlupd(drawing);
  mf_draftvu3(0, drawing);
  if (g_dv.window != 0) WMDELWDO(g_dv.window, st);
  // Cleared so that a second mode 0 call does not delete the window again.
  g_dv.window = 0;
  phstat.ses_curwdo = g_dv.curwdo;
  plt_wdovis(1, st);
  // Multi-window display was switched off on opening; it returns only if the session uses it and
  // has more than one window slot or an auxiliary window.
  if (phstat.ses_multi == 1 && (phstat.ses_nslots > 1 || phstat.ses_auxwdo != 0)) WMSETMLT(1, st);
  WMACTWDO(g_dv.actwdo, st);
  mf_viewinfo();
}
