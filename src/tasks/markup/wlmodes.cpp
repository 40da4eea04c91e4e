/*
 * Switches the program between the user's drawing environment and the markup task's, and back
 * again. wl_entermode and wl_leavemode run a state part, then a panel part, and stop at the first
 * non-zero status. Entering mode 6 fills wl_saved before installing wl_set; leaving mode 3 reads
 * the colour-bar words back into wl_set and reinstates wl_saved, so mode 6 has to come first. Mode
 * 2 registers the two model hooks, which run outside this sequence and rely on wl_state,
 * wl_saved.model and the current model to decide whether they apply.
 */
#include "tasks/markup/wlmodes.h"

#include <cmath>
#include <cstring>

#include "base/packword.h"
#include "datamgmt/dmgroup.h"
#include "datatran/common/dtcom.h"
#include "display/screen/dparea.h"
#include "display/screen/dpchart.h"
#include "display/screen/dpcpanel.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/attr.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elarray.h"
#include "model/hooks.h"
#include "model/mdtab.h"
#include "model/propblk.h"
#include "modelfile/views/mfstart.h"
#include "tasks/markup/wlfill.h"
#include "tasks/markup/wlpanel.h"
#include "tasks/markup/wlqueue.h"
#include "tavrin.h"

WLOPTS wl_opts;
WL_SETTINGS wl_set;
WL_SAVED wl_saved;
WL_STATE wl_state;

namespace {

// Reinterprets the bits without converting the number: the word 0x3F800000 gives 1.0, not
// 1065353216.0.
float word_float(int32_t w) {
  float f = 0.0f;
  std::memcpy(&f, &w, sizeof f);
  return f;
}

bool near(float a, float b) {
  return std::fabs(static_cast<double>(a) - static_cast<double>(b)) <= 0.001;
}

// The display's colour-bar words.
WL_CBAR display_cbar() {
  return WL_CBAR{CP_CURCLR, CP_NCOLR, CP_PAGE, wl_state.dispshown, CP_SIDE, 0};
}
// The extended member is not written to the display; display_cbar correspondingly returns 0 for
// it.
void set_display_cbar(const WL_CBAR& c) {
  CP_CURCLR = c.colour;
  CP_NCOLR = c.ncolours;
  CP_PAGE = c.page;
  wl_state.dispshown = c.shown;
  CP_SIDE = c.layout;
}

// The slot order must stay the same as in set_lineattr, since the arrays pass between the two
// without labels.
void get_lineattr(int32_t* a) {
  a[0] = at_getwidth();
  a[1] = at_getbyte2();
  a[2] = at_getbyte3();
  a[3] = at_getfont2();
  a[4] = at_getfont();
  a[5] = at_getwbyte();
}
void set_lineattr(const int32_t* a) {
  at_setwidth(a[0]);
  at_setbyte2(a[1]);
  at_setbyte3(a[2]);
  at_setfont2(a[3]);
  at_setfont(a[4]);
  at_setwbyte(a[5]);
}

// The settings of the first run (and of a run after mode 2 was left).
void first_run_settings() {
  int32_t idx = 0, st = 0;
  // Two table colours are tried in turn; when neither is found, the display's current colour
  // becomes the markup colour, so the task can start with any colour table.
  wl_findcolor(100, 0, 0, 50, idx, st);
  if (st != 0) wl_findcolor(100, 100, 0, 50, idx, st);
  wl_set.colour = st == 0 ? idx : CP_CURCLR;
  wl_set.cbar = WL_CBAR{wl_set.colour, CP_NCOLR, CP_PAGE, 0, CP_SIDE, 0};
  std::memset(wl_set.lineattr, 0, sizeof wl_set.lineattr);
  dt_parmblk(1, wl_set.textblk);
  wl_set.textblk[12] = 150;
  // Word 0 of the text block holds the height as float bits. A height of 2.0 gives 2.0 for small
  // and 3.0 for large.
  wl_set.small = word_float(wl_set.textblk[0]);
  wl_set.large = 1.5f * wl_set.small;
  wl_set.styleon = 150;
  wl_set.styleoff = 0;
  // Widening the float keeps its rounding, about 0.1000000015, so these reals differ slightly from
  // the double literal 0.1.
  const double tenth = static_cast<double>(0.1f);
  const double reals[6] = {tenth, tenth, tenth, 45.0, 1.0, 1.0};
  std::memcpy(wl_set.fillreal, reals, sizeof reals);
  const int32_t ints[5] = {1, 1, 0, 1, 0};
  std::memcpy(wl_set.fillint, ints, sizeof ints);
  wl_set.fillcopy = 0;
  wl_set.arrowcopy = 1;
  std::memset(wl_set.name, ' ', sizeof wl_set.name);
  wl_set.grouprec = 0;
}

// The first-run values of the switches, after wl_defaults.
void first_run_switches() {
  WLOPTS& o = wl_opts;
  o.mwswitch = 1;
  o.cbarswitch = 0;
  o.smallsel = o.largesel = 0;
  o.fillswitch = 0;
  o.arrowswitch = 1;
  // Reads the text block that first_run_settings has just filled, where word 12 is 150, so the
  // style switch starts on.
  o.styleswitch = wl_set.textblk[12] != 0 ? 1 : 0;
  const float h = word_float(wl_set.textblk[0]);
  if (near(h, wl_set.small))
    o.smallsel = 1;
  else if (near(h, wl_set.large))
    o.largesel = 1;
}

// Switches to the markup environment (entering mode 6).
void enter_markup(int32_t& status) {
  if (wl_set.grouprec == 0) {
    DM_GRPINFO g{}, s{};
    int32_t st = 0;
    dmqgrp("", g, st);
    if (st == 0) {
      std::memcpy(wl_state.group, g.name, sizeof wl_state.group);
      dmqsgp("", "", s, st);
      if (st == 0) std::memcpy(wl_state.subgroup, s.name, sizeof wl_state.subgroup);
    }
  }
  // The user's model has to be noted before the markup model is selected; restore_user and
  // wl_disphook both go back to it through wl_saved.model.
  getmdl(&wl_saved.model);
  md_select(WL_MARKUP);
  wl_dispatch(1);
  wl_saved.colour = at_getcolor();
  wl_saved.cbar = display_cbar();
  WL_CBAR mine = wl_set.cbar;
  mine.colour = wl_set.colour;
  set_display_cbar(mine);
  int32_t st = 0;
  // Follows set_display_cbar because wl_setcolor checks the colour against CP_NCOLR, which by now
  // is the task's own count.
  wl_setcolor(wl_set.colour, st);
  wl_structs(1);
  get_lineattr(wl_saved.lineattr);
  set_lineattr(wl_set.lineattr);
  dt_parmblk(1, wl_saved.textblk);
  dt_parmblk(0, wl_set.textblk);
  wl_saved.dpflag = get_dpflag();
  int32_t g = 0, p = 0;
  wl_qadd(2, 0, g, st);
  if (st != 0) {
    status = 4;
    return;
  }
  wl_qadd(2, 0, p, st);
  if (st != 0) {
    // The group item is not kept without its partner.
    wl_select(g, st);
    wl_qfree(st);
    status = 4;
    return;
  }
  // Both positions are stored together, after both additions succeeded, so restore_user never
  // frees an item that was already given up here.
  wl_queue.groupitem = g;
  wl_queue.pickitem = p;
  wl_select(g, st);
  status = 0;
}

// Puts the user's environment back (leaving mode 3).
void restore_user() {
  md_select(wl_saved.model);
  at_setcolor(wl_saved.colour);
  // The display words are read before they are overwritten, so a colour or page chosen during
  // markup is there at the next entry. Copying member by member leaves wl_set.cbar.extended alone.
  const WL_CBAR now = display_cbar();
  wl_set.cbar.colour = now.colour;
  wl_set.cbar.ncolours = now.ncolours;
  wl_set.cbar.page = now.page;
  wl_set.cbar.shown = now.shown;
  wl_set.cbar.layout = now.layout;
  wl_set.colour = now.colour;
  set_display_cbar(wl_saved.cbar);
  // Needs the page just copied into wl_set.cbar, as that is the marker's old position.
  wl_structs(2);
  dt_parmblk(0, wl_saved.textblk);
  set_lineattr(wl_saved.lineattr);
  int32_t st = 0;
  for (int32_t pos : {wl_queue.groupitem, wl_queue.pickitem}) {
    if (pos <= 0) continue;
    wl_select(pos, st);
    if (st == 0) wl_qfree(st);
  }
  wl_queue.groupitem = wl_queue.pickitem = 0;
}

void clear_lines() {
  wl_prmtlines(0);
  wl_panelmsg(0);
  wl_paneldel(0);
}

}  // namespace

// Zeroes the words, then blanks the name fields, because names here are padded with blanks and not
// with zeros.
void wl_optstart() {
  wl_opts = WLOPTS{};
  wl_set = WL_SETTINGS{};
  std::memset(wl_set.name, ' ', sizeof wl_set.name);
  wl_saved = WL_SAVED{};
  wl_state = WL_STATE{};
  std::memset(wl_state.group, ' ', sizeof wl_state.group);
  std::memset(wl_state.subgroup, ' ', sizeof wl_state.subgroup);
  std::memset(wl_state.mdlname, ' ', sizeof wl_state.mdlname);
}

void wl_defaults(const int32_t& /*k*/, int32_t& status) {
  WLOPTS& o = wl_opts;
  o.action = 1;
  o.tool = 0;
  o.shape = 5;
  o.chgtool = 2;
  o.findkinds[0] = 0;
  o.findkinds[1] = 1;
  o.findkinds[2] = 0;
  o.finddir = 1;
  o.found[0] = o.found[1] = 0;
  o.grpkind = 1;
  o.movecount = 1;
  o.copycount = 1;
  status = 0;
}

void wl_enterstate(const int32_t& n, int32_t& status) {
  status = 0;
  switch (n) {
    case 2: {
      wl_state.loaded = 0;
      wm_setmdlflg(0);
      wl_queue.groupitem = wl_queue.pickitem = 0;
      wl_state.phase = 0;
      wl_state.shown = 0;
      // One registration only, however often the step runs.
      int32_t st = 0;
      // The delete's status is overwritten by the add, so finding nothing to remove on the first
      // pass does not count as a failure.
      md_hookdel(7, wl_disphook, st);
      md_hookadd(7, wl_disphook, st);
      if (st != 0) status = 4;
      md_hookdel(6, wl_movehook, st);
      md_hookadd(6, wl_movehook, st);
      if (st != 0) status = 4;
      return;
    }
    case 3:
    case 4:
      first_run_settings();
      wl_qinit(status);
      return;
    case 6:
      enter_markup(status);
      return;
    case 8:
      wl_qinit(status);
      return;
    default:
      return;
  }
}

void wl_enterpanel(const int32_t& n, int32_t& status) {
  status = 0;
  switch (n) {
    case 3:
    case 4:
      wl_panelreset(1);
      wl_opts.dispchoice = 0;
      wl_opts.closechoice = 0;
      // Sets the tool words but not the switches, which first_run_switches fills next.
      wl_defaults(0, status);
      first_run_switches();
      return;
    case 6:
      wl_panelreset(2);
      return;
    case 7:
      clear_lines();
      return;
    default:
      return;
  }
}

void wl_leavestate(const int32_t& n, int32_t& status) {
  status = 0;
  if (n == 3) {
    restore_user();
  } else if (n == 5 && wl_queue.groupitem > 0) {
    // Without a group item (before the first run) there is nothing to empty.
    int32_t st = 0;
    wl_select(wl_queue.groupitem, st);
    if (st == 0) wl_qfreeall(st);
  }
}

void wl_leavepanel(const int32_t& n, int32_t& status) {
  status = 0;
  if (n == 3)
    wl_panelreset(2);
  else if (n == 4)
    clear_lines();
}

// The state part must precede the panel part: in modes 3 and 4 the panel switches are derived from
// the text block and heights that the state part sets up. The phase advances only when both
// succeeded.
void wl_entermode(const int32_t& n, int32_t& status) {
  if (n < 1 || n > 8) {
    status = 4;
    return;
  }
  wl_enterstate(n, status);
  if (status == 0) wl_enterpanel(n, status);
  if (status == 0 && (n == 3 || n == 4)) wl_state.phase = 2;
}

void wl_leavemode(const int32_t& n, int32_t& status) {
  if (n < 1 || n > 5) {
    status = 5;
    return;
  }
  wl_leavestate(n, status);
  if (status == 0) wl_leavepanel(n, status);
  if (status == 0 && n == 2) wl_state.phase = 1;
}

void wl_startup(int32_t& status) {
  wl_entermode(1, status);
  if (status == 0) wl_entermode(2, status);
  if (status == 0) wl_entermode(5, status);
  if (status == 0) wl_leavemode(1, status);
}

void wl_setcolor(const int32_t& colour, int32_t& status) {
  // The display's colour count: the user colours it counted, or, while it counted none (no
  // start-up step counts them), the colour table's, to which the current colour is held.
  int32_t count = CP_NCOLR, st = 0;
  if (count <= 0) at_curcolor(2, count, st);
  if (colour < 0 || colour > count) {
    status = 1;
    return;
  }
  // The three copies must agree: enter_markup starts from wl_set.colour, while restore_user takes
  // the colour from CP_CURCLR.
  at_setcolor(colour);
  wl_set.colour = colour;
  CP_CURCLR = colour;
  status = 0;
}

void wl_findcolor(const int32_t& r, const int32_t& g, const int32_t& b, const int32_t& k,
                  int32_t& index, int32_t& status) {
  index = 0;
  for (int32_t v : {r, g, b, k}) {
    if (v < 0 || v > 100) {
      status = 2;
      return;
    }
  }
  // Preset for every return below until an entry matches.
  status = 4;
  int32_t anchor = 0;
  ELEM_REF ctl{0, 0};
  at_ctlref(anchor, ctl);
  if (ctl.off == 0) return;
  int32_t len = 0;
  el_datcount(1, ctl, len);
  if (len < 1) return;
  int32_t w0 = 0;
  el_getwords(ctl, 1, 0, &w0);
  int32_t t = 0, n = 0, b1 = 0, b0 = 0;
  upacki(&w0, &t, &n, &b1, &b0);
  // The table comes from a model file: use it only when its counts fit the data block.
  if (t < 1 || n > t || 2 * t > len - 1) return;
  int32_t want = 0;
  ut_pack4(k, r, g, b, want);
  // The table is the last 2 * t words of the block, two per entry, and the check above keeps it
  // clear of word 0. With len 21 and t 8 it starts at word 5; a match at word 9 is i = 2, giving
  // index 3.
  const int32_t first = len - 2 * t;
  for (int32_t i = 0; i < n; ++i) {
    int32_t w = 0;
    el_getwords(ctl, 1, first + 2 * i, &w);
    if (w == want) {
      index = i + 1;
      status = 0;
      return;
    }
  }
}

void wl_structs(const int32_t& k) {
  const int32_t user = wl_saved.cbar.page, task = wl_set.cbar.page;
  if (user == task || (k != 1 && k != 2) || ST_CPANEL == 0) return;
  const int32_t oldp = k == 1 ? user : task, newp = k == 1 ? task : user;
  const auto label = [](int32_t p) { return p >= CP_PAGES ? 15 : p; };
  gi_opnst(ST_CPANEL);
  const int32_t pages[2] = {oldp, newp};
  const int32_t colours[2] = {dsp_areacolr[DSP_CPLAIN], dsp_areacolr[DSP_CHILITE]};
  for (int i = 0; i < 2; ++i) {
    // Going back to the start for each page lets the second label be found even if it lies before
    // the first. The element after the label is then replaced by the plain colour for the old page
    // or the highlight for the new one.
    gi_psep(0);
    gi_pxsepp(label(pages[i]));
    gi_posep(1);
    gi_pdel();
    gi_pstxci(colours[i]);
  }
  gi_clsst();
}

void wl_disphook(const int32_t& c1, int32_t* a1, const int32_t& /*c2*/, int32_t* /*a2*/,
                 const int32_t& /*c3*/, int32_t* /*a3*/) {
  int32_t flag = 0;
  mf_mdlflag(flag);
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  if (flag == 2 || kind == 1) return;
  const int32_t cur = md_curhdl();
  int32_t st = 0;
  if (cur == WL_MARKUP) {
    // Without a saved user model there is no drawing under the markup.
    if (wl_saved.model < 1) return;
    // The drawing under the markup: the user's models walked for the window.
    md_select(wl_saved.model);
    // The depth shows whether the push really added an entry, and marks where to pop back to.
    const int32_t depth = ctx_stack.top;
    ctx_push(-1, nullptr, -65279, -2, -99, st);
    if (st == 0 && ctx_stack.top > depth) {
      bool failed = false;
      int32_t m = 0, guard = 0;
      // The guard limits the walk to MD_SLOTS models, so a chain that loops back on itself still
      // ends.
      while (ctx_nextmdl(m, m) != 0 && ++guard <= MD_SLOTS) {
        wm_walkmdl(0, m, c1, a1, st);
        if (st != 0) {
          failed = true;
          break;
        }
      }
      if (failed) wm_addmdls(wl_saved.model, c1, a1, st);
    }
    // Only what was pushed here is popped, on every path.
    ctx_popto(depth, st);
    // The markup model was current on entry and must be so again on return.
    md_select(WL_MARKUP);
    return;
  }
  if (cur > MD_USERSLOTS || wl_state.loaded != 1 || wl_state.shown != 1) return;
  addr32 mark = 0;
  wm_qmdlflg(mark);
  // A zero mark lets the markup be drawn; a non-zero one must be the address of page 0, where the
  // markup model lives.
  if (mark != 0 && mark != md_pageptr(0)) return;
  wm_walkmdl(0, WL_MARKUP, c1, a1, st);
}

void wl_movehook(const int32_t& c1, int32_t* a1, const int32_t& c2, int32_t* a2, const int32_t& c3,
                 int32_t* a3) {
  if (c1 < 1 || a1 == nullptr || c2 != c3 || c2 < 0) return;
  const int32_t handle = a1[0];
  if (md_recaddr(handle) == 0 || md_same(handle, WL_MARKUP) == 0) return;
  // The queue is updated first, since the returns below concern the find tool's element alone.
  wl_qmoved(handle, c2, a2, a3);
  // The find tool's element, by the same rule.
  if (wl_opts.found[1] == 0 || md_same(wl_opts.found[0], handle) == 0) return;
  const ELEM_REF found{wl_opts.found[0], wl_opts.found[1]};
  bool filled = false;
  for (int32_t k = 0; k < c2 && a2 != nullptr && a3 != nullptr; ++k) {
    if (a2[k] == found.off) {
      wl_opts.found[1] = a3[k];
      return;
    }
    // Another element now occupies the old offset. If 300 was found and the report moves 400 to
    // 300, el_reflive could accept the newcomer, so the reference is dropped. The scan still
    // continues, because a later pair may show where the found element itself went.
    if (a3[k] == found.off) filled = true;
  }
  if (filled || !el_reflive(found)) wl_opts.found[0] = wl_opts.found[1] = 0;
}
