/*
 * Steps through markup elements of three kinds and shows the one reached, in a loop that waits for
 * a pick, a menu choice or a function key. wl_findflt turns the kind switches into a filter,
 * wl_findctx puts the filter and the walk order into a search context, and a step asks that
 * context for the next element. The filter must be built before the context; a change of direction
 * replaces the context alone. Kinds, direction and the found element live in wl_opts and outlast
 * the call, while filter, context and highlight are given up at its end.
 */
#include "tasks/markup/wlfind.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/place.h"
#include "display/dpelem.h"
#include "graphics/bd_graphics.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elhdr.h"
#include "model/filter.h"
#include "model/propblk.h"
#include "session/evreq.h"
#include "tasks/markup/wlinput.h"
#include "tasks/markup/wlitems.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wlpanel.h"
#include "tasks/markup/wlselect.h"
#include "tavrin.h"

namespace {

constexpr int32_t kMenuReset = 600011, kMenuKinds = 600016, kMenuStep = 600012, kMenuEnd = 600005,
                  kPopMulti = 10600000;

// The kind (0 area fill, 1 text, 2 polyline) of a markup element, -1 for another.
int32_t kind_of(const ELEM_REF& e) {
  // The numbers returned are also the indexes into wl_opts.findkinds and into the tables of
  // wl_findflt and wl_findctx, so all of them must keep the same order.
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  if (type == 3025 && sub == 1) return 0;
  if (type == 1002 && sub == 0) return 1;
  if (type == 21 && sub == 0) return 2;
  return -1;
}

bool none(const ELEM_REF& e) {
  return e.hdl == 0 && e.off == 0;
}

int32_t window_count() {
  int32_t one = 1, count = 0, ids[WM_MAXWDO] = {0};
  qrycfg(&one, &count, ids);
  return count;
}

// The element the tool shows and the display state it had before the tool first
// highlighted it.
struct Shown {
  ELEM_REF cur{0, 0};
  int32_t before = 0;
  bool lit = false;

  void show() {
    if (none(cur)) return;
    // Shown again without a step in between: the state to give back stays the first one.
    if (!lit) before = el_getdisp(cur);
    lit = true;
    wl_redrawas(cur, 2);
  }
  // Must run before cur is replaced, since it redraws whatever cur names. A second call does
  // nothing, and an element that is no longer live is not redrawn.
  void restore() {
    if (!lit) return;
    lit = false;
    if (!none(cur) && el_reflive(cur)) wl_redrawas(cur, before);
  }
};

// The tool's filter and context.
struct Search {
  int32_t filter = -1;
  bool pushed = false;
  int32_t status = 0;  // of the last filter or context call

  void drop_filter() {
    int32_t st = 0;
    if (filter >= 0) el_fltfree(filter, st);
    filter = -1;
  }
  // Building a filter also overwrites the status of the last round. context() relies on this: it
  // keeps an earlier failure and records its own only when status is 0.
  void build_filter() {
    drop_filter();
    wl_findflt(wl_opts.findkinds, filter, status);
    if (status == 1) wl_msgline(3, 600075);
    if (status == -1) wl_msgline(3, 600071);
  }
  // The find context of the direction: pushed the first time, replaced after.
  void context(int32_t direction) {
    int32_t st = 0;
    // One push serves the whole use of the tool; later calls replace that context in place, so a
    // single pop at the end is enough.
    wl_findctx(pushed ? 2 : 1, wl_opts.findkinds, direction, filter, st);
    if (st == 0) pushed = true;
    if (status == 0) status = st;
  }
};

bool any_kind() {
  return wl_opts.findkinds[0] != 0 || wl_opts.findkinds[1] != 0 || wl_opts.findkinds[2] != 0;
}

void show_kinds() {
  for (int32_t k = 1; k <= 3; ++k) wl_togfield(2, kMenuKinds, k, wl_opts.findkinds[k - 1]);
}

}  // namespace

void wl_findflt(const int32_t* kinds, int32_t& filter, int32_t& status) {
  filter = -1;
  static constexpr int32_t kTypes[3] = {3025, 1002, 21}, kSubs[3] = {1, 0, 0};
  int32_t types[3], subs[3], n = 0;
  // The chosen kinds are packed to the front: switches {1, 0, 1} give types {3025, 21}, subs {1,
  // 0} and n = 2.
  for (int32_t k = 0; k < 3; ++k) {
    if (kinds[k] == 0) continue;
    types[n] = kTypes[k];
    subs[n] = kSubs[k];
    ++n;
  }
  if (n == 0) {
    status = 1;
    return;
  }
  int32_t h = -1;
  status = 0;
  el_fltnew(h, status);
  if (h < 0) {
    status = -1;
    return;
  }
  const int32_t states[2] = {1, 2};
  el_flttype(h, 1, n, types, subs, status);
  if (status == 0) el_fltattr(h, 1, 5, 2, states, status);
  if (status != 0) {
    // The handle must go back here, because the caller's filter is still -1 and gives it nothing
    // to free.
    int32_t st = 0;
    el_fltfree(h, st);
    return;
  }
  filter = h;
}

void wl_findctx(const int32_t& mode, const int32_t* kinds, const int32_t& direction,
                const int32_t& filter, int32_t& status) {
  // Relation kinds: texts 3, area fills 5, polylines 2; backwards the other way round.
  int32_t list[4] = {0, 0, 0, 0}, n = 0;
  // With all kinds on, forwards gives the list 3, 5, 2 and backwards 2, 5, 3; unused places stay
  // 0.
  const int32_t order[3] = {1, 0, 2};  // kinds index: text, area fill, polyline
  static constexpr int32_t kRel[3] = {5, 3, 2};
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t k = direction == -1 ? order[2 - i] : order[i];
    if (kinds[k] != 0) list[n++] = kRel[k];
  }
  if (n == 0) {
    status = 1;
    return;
  }
  const int32_t walk = direction == -1 ? 0x10000 : 0;
  status = 0;
  if (mode == 1) {
    // The depth is noted before the push so that a failed push can be taken back to exactly this
    // level.
    const int32_t depth = ctx_stack.top;
    ctx_push(walk, list, -65535, 0, filter, status);
    if (status != 0) {
      int32_t st = 0;
      ctx_popto(depth, st);
      return;
    }
    ELEM_REF first{0, 0};
    ctx_next(first, first);
  } else {
    ctx_set(walk, list, -65535, 0, filter, status);
  }
}

void wl_zoomel(const ELEM_REF& element, int32_t& status) {
  double xmin = 1e10, ymin = 1e10, xmax = -1e10, ymax = -1e10;
  wm_elmext(element, xmin, ymin, xmax, ymax);
  // The limits start inverted, so a box that was never filled in fails this test, and so does one
  // with a limit that is not a number.
  if (!(xmin <= xmax && ymin <= ymax)) {
    status = 1;
    return;
  }
  const float centre[2] = {static_cast<float>((xmin + xmax) * 0.5),
                           static_cast<float>((ymin + ymax) * 0.5)};
  int32_t window = 0;
  status = 0;
  WMQCURWD(window, status);
  if (status != 0) return;
  float view[6] = {0, 0, 0, 0, 0, 0};
  int32_t count = 0, parms[2] = {0, 0};
  WMQVW2D(window, 2, view, count, parms, status);
  if (status == 1) status = 0;
  if (status != 0) return;
  const double size = view[0], angle = view[1];
  const double w = view[4], h = view[5];
  const double place[5] = {view[2], view[3], std::cos(angle), std::sin(angle), 1.0};
  // All four corners are carried into the view's axes, because in a turned view any of them can
  // give the outermost value.
  const double corners[4][2] = {{xmin, ymin}, {xmax, ymin}, {xmax, ymax}, {xmin, ymax}};
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (const auto& c : corners) {
    double q[2];
    xf_pt2(2, place, c, q);
    for (int32_t k = 0; k < 2; ++k) {
      lo[k] = std::min(lo[k], q[k]);
      hi[k] = std::max(hi[k], q[k]);
    }
  }
  // The factor along one direction; a direction without extent keeps the size.
  auto factor = [](double d, double span) {
    // With a span of 120 the extent is left alone from 12 to 40: an extent of 6 gives 12 / 6 = 2,
    // one of 20 gives 1, and one of 60 gives 40 / 60 = 2/3.
    if (!(d > 0.0)) return 1.0;
    if (d < 0.1 * span) return 0.1 * span / d;
    if (d > span / 3.0) return span / 3.0 / d;
    return 1.0;
  };
  // The smaller factor wins, so that enlarging one direction cannot push the other past a third of
  // the view. An element of 60 by 6 in a view of 120 by 120 has the factors 2/3 and 2; f = 2/3
  // makes the view size 1.5 times as large.
  const double f = std::min(factor(hi[0] - lo[0], w), factor(hi[1] - lo[1], h));
  // Mode 4 goes with an unchanged size and mode 5 with a new one; a factor within 0.0001 of 1
  // counts as unchanged.
  int32_t mode = 4;
  double s = size;
  if (std::fabs(f - 1.0) > 1e-4) {
    mode = 5;
    s = size / f;
  }
  const float scale = static_cast<float>(s / curupi());
  wm_refitvw(window, mode, scale, static_cast<float>(angle), centre, status);
}

void wl_find(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state) {
  int32_t multi = 0, st = 0;
  qmultm(&multi);
  ELEM_REF found{wl_opts.found[0], wl_opts.found[1]};
  // The found element must still be a live markup element of a kind switched on.
  if (!none(found)) {
    const int32_t k = found.hdl == WL_MARKUP && el_reflive(found) ? kind_of(found) : -1;
    if (k < 0 || wl_opts.findkinds[k] == 0) found = ELEM_REF{0, 0};
  }
  wl_opts.found[0] = found.hdl;
  wl_opts.found[1] = found.off;
  Shown shown;
  shown.cur = found;
  wl_field(1, kMenuReset, 1);
  show_kinds();
  wl_field(3, kMenuStep, 0);
  wl_field(4, kMenuEnd, 0);
  wl_togcode(kPopMulti, wl_opts.mwswitch);
  // multi holds the mode found at entry. The tool turns the mode on only if it was off then, and
  // turns it off on leaving under the same condition. The rule runs again after each input, since
  // the switch or the number of windows can change during the wait.
  auto multi_rule = [&] {
    if (wl_opts.mwswitch == 1 && multi == 0 && window_count() > 1) WMSETMLT(1, st);
  };
  multi_rule();
  Search search;
  search.build_filter();
  search.context(wl_opts.finddir);
  bool end = false, reshow = true;
  while (!end) {
    if (reshow) {
      shown.show();
      if (!none(shown.cur)) {
        if (wl_opts.mwswitch == 1)
          wl_zoomel(shown.cur, st);
        else if (search.status == 0)
          wl_msgline(3, 600072);
      }
      wl_msgline(2, 600042);
    }
    reshow = true;
    // The set places of the mask, 1, 5 and 6, are the input classes acted on below: pick, menu
    // choice and function key.
    wl_input("10001100", cls, o1, o2, o3, o4);
    wl_prmtlines(3);
    wl_prmtlines(4);
    multi_rule();
    if (cls == 1) {
      const ELEM_REF e{o1, o2};
      if (!wl_ismarkup(e)) {
        reshow = false;
        continue;
      }
      shown.restore();
      shown.cur = e;
      // wl_zoomel works on the current window, so the window of the pick is made current before
      // the element is shown again.
      int32_t pickwin = 0, curwin = 0;
      ev_getaux(pickwin);
      WMQCURWD(curwin, st);
      if (pickwin != 0 && pickwin != curwin) WMACTWDO(pickwin, st);
      continue;
    }
    if (cls == 6) {
      state = 2;
      break;
    }
    if (cls != 5) {
      reshow = false;
      continue;
    }
    if (o1 == kMenuEnd) {
      state = 1;
      break;
    }
    if (o1 == kMenuReset) {
      // Leaves only texts on, searched forwards, and no found element, so the next step starts
      // from an end of the walk.
      wl_opts.findkinds[0] = 0;
      wl_opts.findkinds[1] = 1;
      wl_opts.findkinds[2] = 0;
      wl_opts.finddir = 1;
      wl_opts.found[0] = wl_opts.found[1] = 0;
      shown.restore();
      shown.cur = ELEM_REF{0, 0};
      show_kinds();
      search.build_filter();
      search.context(wl_opts.finddir);
      continue;
    }
    if (o1 == kMenuKinds) {
      if (o2 >= 1 && o2 <= 3) {
        int32_t& w = wl_opts.findkinds[o2 - 1];
        w = w != 0 ? 0 : 1;
        wl_togfield(2, kMenuKinds, o2, w);
      } else {
        for (int32_t k = 1; k <= 3; ++k) {
          if (wl_opts.findkinds[k - 1] != 0) continue;
          wl_opts.findkinds[k - 1] = 1;
          wl_togfield(2, kMenuKinds, k, 1);
        }
      }
      // The element on show stays even if its kind has just been switched off; if it is still the
      // found one at the next start of the tool, the check there drops it.
      search.build_filter();
      search.context(wl_opts.finddir);
      reshow = false;
      continue;
    }
    if (o1 == kMenuStep) {
      // With no kind on, wl_findctx leaves the former context in place, so the step has to be
      // stopped here before it walks with outdated kinds.
      if (!any_kind()) {
        wl_msgline(3, 600075);
        reshow = false;
        continue;
      }
      ELEM_REF prev = shown.cur;
      shown.restore();
      int32_t v = o2;
      // The first round is the step asked for, the second the wrap. Next (2) on the last element
      // finds nothing, v becomes 1, prev is cleared and the same forward context yields the first
      // element; previous (3) turns into 4 in the same way.
      for (int32_t round = 0; round < 2; ++round) {
        int32_t dir = wl_opts.finddir;
        if (v == 1 || v == 4) prev = ELEM_REF{0, 0};
        if (v == 1 || v == 2) dir = 1;
        if (v == 3 || v == 4) dir = -1;
        // The walk order belongs to the context, so turning round means replacing it before the
        // step.
        if (dir != wl_opts.finddir) {
          wl_opts.finddir = dir;
          search.context(dir);
        }
        ELEM_REF next{0, 0};
        const bool got = search.pushed && ctx_next(prev, next) != 0;
        shown.cur = got ? next : ELEM_REF{0, 0};
        if (got) break;
        // A search that began at an end of the walk has already covered all of it, so a second
        // round could find nothing more.
        if (v == 1 || v == 4 || none(prev)) {
          wl_msgline(4, 600063);
          break;
        }
        // Past the end: wrap around to the other end.
        v = v == 2 ? 1 : 4;
      }
      continue;
    }
    state = 2;
    end = true;
  }
  wl_opts.found[0] = shown.cur.hdl;
  wl_opts.found[1] = shown.cur.off;
  shown.restore();
  if (multi == 0 && window_count() > 1) WMSETMLT(0, st);
  wl_paneldel(kPopMulti);
  wl_panelmsg(0);
  search.drop_filter();
  if (search.pushed) ctx_pop(st);
}
