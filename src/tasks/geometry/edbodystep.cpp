// The interactive body steps of the mass-property mode: the prism between two lines of a
// second view and the body of revolution about an axis, with their picks, checks, density
// entry and the construction aids of a partial revolution.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/place.h"
#include "base/units.h"
#include "base/vec2.h"
#include "display/dpelem.h"
#include "model/attr.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "modelfile/views/mfstart.h"
#include "session/evreq.h"
#include "tasks/geometry/edbody.h"
#include "tasks/geometry/edbodyview.h"
#include "tasks/geometry/edmass.h"
#include "tasks/edmsg.h"
#include "tavrin.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Second auxiliary context words: any kind, in the chain view's or in any view's scope.
constexpr int32_t kAnyKind[2] = {-1, 0};
constexpr int32_t kScopeChain = -65279;
constexpr int32_t kScopeAll = -65535;
// Menu lines of the steps.
constexpr int32_t kMenuSweep = 1024, kMenuCancel = 1025, kMenuBody = 1026, kMenuSum = 1031;

// Messages to be shown before the next wait.
struct Pending {
  // Holds at most four messages; a fifth added before the next flush is dropped without notice.
  std::vector<int32_t> n;
  void add(int32_t m) {
    if (n.size() < 4) n.push_back(m);
  }
  // Shows the messages in the order they were added and empties the list, so each one appears
  // once.
  void flush() {
    for (int32_t m : n) pcmsg(&m);
    n.clear();
  }
};
void show(int32_t m) { pcmsg(&m); }

// An element is identified by its handle and offset together; equal offsets under different
// handles are different elements.
bool same(const ELEM_REF& a, const ELEM_REF& b) { return a.hdl == b.hdl && a.off == b.off; }

// Changes the context in place. The steps push one context on entry and use this for later scope
// changes, so a single pop at the end is enough.
void set_aux2(int32_t scope) {
  int32_t st = 0;
  ctx_setaux2(kAnyKind, scope, -1, -99, st);
}
// Makes a view current by way of its four-character name. If the name lookup fails, the current
// view stays as it was.
void make_current(const ELEM_REF& view) {
  char name[5] = {' ', ' ', ' ', ' ', '\0'};
  ELEM_REF v = view;
  int32_t st = 0;
  el_byname4(2, name, v, st);
  if (st == 0) mf_curview(name, st);
}
ELEM_REF current_view() {
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  return ELEM_REF{ref[0], ref[1]};
}

// A view read for the checks.
EdViewFrame frame(const ELEM_REF& view) {
  EdViewFrame f;
  f.read(view);
  return f;
}
// A direction of view a's local frame in view b's local frame.
void across(const EdViewFrame& a, const EdViewFrame& b, const double* v, double* r) {
  double m[3];
  a.tomodel(v, m);
  b.tolocal(m, r);
}

// The view of a picked element must differ from the chain view: not the same element, and
// in another model not a copy of it.
bool views_differ(const ELEM_REF& chain, const ELEM_REF& second) {
  // Two views under one handle with different offsets differ without further checks. Only across
  // handles are the contents compared, where status 0 means a copy; st starts at 1, so only a
  // clear match counts as the same view.
  if (same(chain, second)) return false;
  if (chain.hdl == second.hdl) return true;
  int32_t st = 1;
  el_cmpelem(chain, second, st);
  return st != 0;
}

// The picked element when it is a line (type 2, subtype 0).
bool picked_line(ELEM_REF& line) {
  int32_t types[2] = {0, 0}, ptypes[2] = {0, 0};
  ELEM_REF sub{0, 0};
  double at[2] = {0, 0};
  ev_getpick(line, types, sub, ptypes, at);
  // An offset of 0 means that nothing was picked.
  return line.off != 0 && types[0] == 2 && types[1] == 0;
}

// The chain normal as the second view's drawing shows it; error 1216 when the views are
// not perpendicular (or a placement has a scale that cannot be divided by).
int32_t chain_normal_seen(const ELEM_REF& chain, const ELEM_REF& second, double* w) {
  const EdViewFrame fc = frame(chain), fs = frame(second);
  if (!fc.usable() || !fs.usable()) return 1216;
  // The chain view's z axis is carried into the second view's frame. Its z part there is 0 for
  // perpendicular views, so a result like (0, 1, 0) passes, while parallel views give (0, 0, 1)
  // and error 1216. The in-plane part is then turned into drawing coordinates, the ones the picked
  // lines are stored in. w is set only when the result is 0.
  const double ez[3] = {0, 0, 1};
  double n[3];
  across(fc, fs, ez, n);
  if (std::fabs(n[2]) > 0.001) return 1216;
  xf_vec2(1, fs.place, n, w);
  return 0;
}
// A bounding line must not run along the chain normal's image.
bool bounds(const ELEM_REF& line, const double* w) {
  // The first two reals of a line are its normal, so the product with w vanishes for a line
  // running along w. With w = (0, 1), a horizontal line, normal (0, 1), gives 1 and passes; a
  // vertical one, normal (1, 0), gives 0 and is refused.
  double v[2] = {0, 0};
  el_getpts(line, 2, 0, v);
  return std::fabs(w[0] * v[0] + w[1] * v[1]) > 0.001;
}

// The first wait of a step: a line picked (1), a refused pick with its message pending (0),
// or the end of the step (-1; leave is set for a menu choice).
int32_t first_pick(int32_t prompt, Pending& pend, int32_t& state, bool& leave, ELEM_REF& line) {
  show(prompt);
  pend.flush();
  static constexpr int32_t kinds[4] = {1, 2, 6, 0};
  ctx_setaux1kinds(kinds, 1);
  // Each character of the request switches on the input state of the same position: 1 pick, 2
  // position, 3 key-in, 4 one step back, 5 menu choice, 6 function key. This one therefore admits
  // 1, 5 and 6. A request and the state tests after it must be changed together.
  ev_reqinput("100011", state);
  if (state == 5) leave = true;
  if (state != 1) return -1;
  if (!picked_line(line)) {
    // The message is only queued, because the caller's next pass puts up the prompt first and then
    // flushes.
    pend.add(1220);
    return 0;
  }
  return 1;
}

// The code of the choice that left a step.
int32_t leave_code() {
  // Reads the last choice again after the loop has ended, so no further wait may come between that
  // choice and this call. Item 1 becomes code 2, item 2 code 3, and the cancel line or another
  // item code 5.
  int32_t menu = 0, item = 0;
  ev_getchoice(menu, item);
  if (menu == kMenuCancel) return 5;
  return item == 1 ? 2 : item == 2 ? 3 : 5;
}

// Density key-in and the choices of a result loop. Returns true when the step leaves.
bool result_input(int32_t state, Pending& pend) {
  if (state == 3) {
    int32_t count = 0;
    // The value is stored even when it is zero or negative; message 1070 is then queued and the
    // add and subtract choices below stay blocked until a positive density is entered.
    double v[1] = {EDPARCA.density};
    ev_getkeyin(1, count, v);
    if (count >= 1) EDPARCA.density = v[0];
    if (EDPARCA.density <= 0.0) pend.add(1070);
    return false;
  }
  int32_t menu = 0, item = 0;
  ev_getchoice(menu, item);
  if (menu == kMenuSum) {
    // Only flips the switch and redraws its menu line; the result loop goes on.
    EDPARCA.sumswitch = EDPARCA.sumswitch == 0 ? 1 : 0;
    ms_prompt(kMenuSum, EDPARCA.sumswitch);
    return false;
  }
  if (item == 1 || item == 2) {
    if (EDPARCA.density > 0.0) return true;
    pend.add(1070);
    return false;
  }
  // Any other choice cancels the body and puts the density back to its default. The float 0.1
  // widened to double is 0.100000001490116, so comparing it with the double 0.1 would fail.
  EDPARCA.density = static_cast<double>(0.1f);
  return true;
}

void show_values() {
  const double v[4] = {EDPARCA.volume, EDPARCA.body.mass, EDPARCA.density, EDPARCA.extra};
  ms_shownum(1262, 4, v);
}

// Returns a reference, so callers can set or clear the stored line through it. Any number other
// than 1 selects the second line.
ELEM_REF& limit_line(int32_t which) { return which == 1 ? EDPARCA.line1 : EDPARCA.line2; }

// Creates an element with the drawing attributes switched off.
void create_plain(const int32_t* desc, const double* v, ELEM_REF& e, int32_t& status) {
  // The previous switch setting is restored whether or not the creation succeeds.
  const int32_t was = at_isactive();
  at_setactive(0);
  el_createv(desc, 5, v, 0, e, status);
  at_setactive(was);
}

}  // namespace

// Runs as a state machine: step 2 takes the first line, step 3 the second, step 4 repeats the
// calculation until a choice is made. Input 4 goes back one step and must undo what the step
// before it set up. lit1 and lit2 record which highlights are still on, for the cleanup at the
// end.
void ed_prismstep(int32_t& input, int32_t& code) {
  EDPARCA.stepkind = 123;
  EDPARCA.line1 = EDPARCA.line2 = ELEM_REF{0, 0};
  ms_remove(0);
  ms_clrline(2);
  const int32_t depth = ctx_pickstack.top;
  int32_t st = 0;
  ctx_pushaux2(kAnyKind, kScopeChain, -1, -99, st);
  // Whether the push took effect is read from the stack depth. Popping without it would remove a
  // context that belongs to the caller.
  const bool pushed = ctx_pickstack.top > depth;
  ms_prompt(kMenuCancel, 0);
  Pending pend;
  bool lit1 = false, lit2 = false, leave = false;
  int32_t step = 2, state = 0;
  // Cancel is the result unless a menu choice replaces it, so an end by function key also returns
  // 5.
  code = 5;
  // Every pass waits once for an input, and only the user's inputs end the step.
  for (;;) {
    if (step == 2) {
      ELEM_REF line{0, 0};
      const int32_t got = first_pick(1212, pend, state, leave, line);
      if (got < 0) break;
      if (got == 0) continue;
      // Must be read before make_current switches to the second view, since the chain view is
      // known only as the view current at this moment.
      EDPARCA.chainview = current_view();
      EDPARCA.secview = ELEM_REF{line.hdl, el_getlink(line)};
      double w[2] = {0, 0};
      // The tests run in this order because w holds the normal's image only after
      // chain_normal_seen has returned 0. The first reason found is the one reported.
      int32_t why = views_differ(EDPARCA.chainview, EDPARCA.secview) ? 0 : 1215;
      if (why == 0) why = chain_normal_seen(EDPARCA.chainview, EDPARCA.secview, w);
      if (why == 0 && !bounds(line, w)) why = 1217;
      if (why != 0) {
        show(25000);
        pend.add(why);
        continue;
      }
      EDPARCA.line1 = line;
      show(1218);
      ed_hilite(2, line);
      lit1 = true;
      // The second line is expected in the second view, so that view becomes current and the scope
      // is widened.
      make_current(EDPARCA.secview);
      set_aux2(kScopeAll);
      step = 3;
    } else if (step == 3) {
      show(1213);
      pend.flush();
      ev_reqinput("100111", state);
      if (state == 4) {
        // Back to the first line: the highlight, the current view and the scope return to what
        // step 2 started with.
        ed_hilite(1, EDPARCA.line1);
        lit1 = false;
        make_current(EDPARCA.chainview);
        set_aux2(kScopeChain);
        step = 2;
        continue;
      }
      if (state == 5) leave = true;
      if (state != 1) break;
      ELEM_REF line{0, 0};
      if (!picked_line(line)) {
        pend.add(1220);
        continue;
      }
      // w is local to a pass and has to be worked out again for the second line.
      double w[2] = {0, 0};
      const int32_t why = chain_normal_seen(EDPARCA.chainview, EDPARCA.secview, w);
      if (why != 0 || !bounds(line, w)) {
        show(25000);
        pend.add(why != 0 ? why : 1217);
        continue;
      }
      EDPARCA.line2 = line;
      show(1219);
      ed_hilite(2, line);
      lit2 = true;
      make_current(EDPARCA.chainview);
      ms_prompt(kMenuSum, EDPARCA.sumswitch);
      ms_prompt(kMenuBody, 0);
      step = 4;
    } else {
      int32_t pst = 0;
      // The body is calculated anew on each pass, so a density just keyed in shows in the values
      // at once.
      ed_prismprops(pst);
      show_values();
      pend.flush();
      show(1214);
      ev_reqinput("001111", state);
      if (state == 3 || state == 5) {
        if (result_input(state, pend)) {
          leave = true;
          break;
        }
        continue;
      }
      if (state == 4) {
        // The highlight has to go before line2 is cleared, because the reference is needed to
        // reach the element.
        ed_hilite(1, EDPARCA.line2);
        lit2 = false;
        make_current(EDPARCA.secview);
        set_aux2(kScopeAll);
        EDPARCA.line2 = ELEM_REF{0, 0};
        ms_prompt(kMenuCancel, 0);
        step = 3;
        continue;
      }
      break;
    }
  }
  if (leave) code = leave_code();
  input = state;
  if (lit1 && EDPARCA.line1.off != 0) ed_hilite(1, EDPARCA.line1);
  if (lit2 && EDPARCA.line2.off != 0) ed_hilite(1, EDPARCA.line2);
  if (pushed) ctx_popaux2(st);
}

// Limit 1 also sets up chainview, secview and projaxis. Limit 2 relies on them, so limit 1 must
// have been accepted first. The stored limit line is replaced only when everything has succeeded.
void ed_revline(const int32_t& which, const ELEM_REF& line, int32_t& error) {
  error = 0;
  if (which == 1) {
    EDPARCA.chainview = current_view();
    EDPARCA.secview = ELEM_REF{line.hdl, el_getlink(line)};
    if (!views_differ(EDPARCA.chainview, EDPARCA.secview)) {
      error = 1215;
      return;
    }
    const EdViewFrame fc = frame(EDPARCA.chainview), fs = frame(EDPARCA.secview);
    // A placement of scale 0 cannot be divided by: no axis point can be found.
    if (!fc.usable() || !fs.usable()) {
      error = 1224;
      return;
    }
    double av[3] = {0, 0, 0};
    el_getpts(EDPARCA.axis, 3, 0, av);
    // A line is held as a x + b y = c with unit normal (a, b), so its direction is (b, -a). The
    // axis y = 5, held as (0, 1, 5), gives the direction (1, 0).
    const double dir[2] = {av[1], -av[0]};
    double u[3] = {0, 0, 0}, s[3];
    xf_vec2(2, fc.place, dir, u);
    u[2] = 0.0;
    across(fc, fs, u, s);
    // s[2] is the cosine between the axis and the second view's normal. The axis must be seen
    // end-on, within about 0.8 degrees; pointing towards or away from the viewer makes no
    // difference.
    if (std::fabs(s[2]) < static_cast<double>(0.9999f)) {
      error = 1224;
      return;
    }
    // The axis point nearest the origin; for (0, 1, 5) it is (0, 5). Since the axis is seen
    // end-on, any of its points would land on the same spot in the second view.
    const double foot[2] = {av[2] * av[0], av[2] * av[1]};
    double q[2];
    edview_carry(fc, fs, foot, q);
    EDPARCA.projaxis[0] = q[0], EDPARCA.projaxis[1] = q[1], EDPARCA.projaxis[2] = 0.0;
  }
  double v[3] = {0, 0, 0};
  el_getpts(line, 3, 0, v);
  const double xa = EDPARCA.projaxis[0], ya = EDPARCA.projaxis[1];
  // Distance of the axis point from the picked line, as a limit plane has to contain the axis. The
  // line x = 3, held as (1, 0, 3), with the axis at (3.001, 7) gives 0.001 and passes.
  if (std::fabs(v[0] * xa + v[1] * ya - v[2]) > static_cast<double>(0.002f)) {
    error = 1225;
    return;
  }
  // t is the axis point's parameter along the line, so the construction line reaches two upi to
  // each side of it. For (1, 0, 3), the axis at (3, 7) and upi 1, t is -7 and the parameters -9
  // and -5 give the ends (3, 9) and (3, 5).
  const double t = v[1] * xa - v[0] * ya, u = drwunits.upi;
  const double vals[5] = {v[0], v[1], v[2], t - 2 * u, t + 2 * u};
  static constexpr int32_t desc[8] = {2, 0, 1, 0, 0, 0, 0, 0};
  ELEM_REF made{0, 0};
  int32_t st = 0;
  create_plain(desc, vals, made, st);
  if (st != 0) {
    error = 25000;
    return;
  }
  limit_line(which) = made;
}

void ed_revlimit(const int32_t& which) {
  const ELEM_REF line = limit_line(which);
  if (line.off == 0) return;
  double p[2] = {0, 0};
  ev_getpos(p);
  double s[2], e[2], t1[2], t2[2];
  int32_t st = 0;
  el_geom(line, s, e, t1, t2, st);
  if (st != 0) return;
  // Keeps the half of the line whose end is nearer to the position; the angle of the line does not
  // change. With ends (3, 9) and (3, 5), axis point (3, 7) and position (10, 8), the distances are
  // about 7.07 and 7.62, so the line now runs from (3, 7) to (3, 9). That direction is what
  // ed_revarc reads as the limit's angle.
  const double ds = std::hypot(s[0] - p[0], s[1] - p[1]), de = std::hypot(e[0] - p[0], e[1] - p[1]);
  const double* far = de <= ds ? e : s;
  LINE2N l{};
  vec_line2n(EDPARCA.projaxis, far, l, st);
  if (st != 0) return;
  const double v[5] = {l.a, l.b, l.c, l.t1, l.t2};
  el_putpts(line, 5, 0, v);
}

void ed_revshow(const int32_t& mode, const int32_t& which, int32_t& status) {
  status = 0;
  ELEM_REF& line = limit_line(which);
  // Without a line there is nothing to do, which lets the cleanup of ed_revstep call this for both
  // limits unconditionally.
  if (line.off == 0) return;
  int32_t r = 0;
  const int32_t one = 1;
  if (mode == 1 || mode == 2) {
    // The marker on the axis point goes with limit 1: it is made when that line is shown and
    // deleted when the line is hidden or deleted.
    if (mode == 1 && which == 1) {
      ed_marker(ED_MKCREATE, ED_MKPOINT, EDPARCA.projaxis, EDPARCA.arcmarker, status);
      ed_marker(ED_MKHILITE, ED_MKPOINT, nullptr, EDPARCA.arcmarker, status);
    }
    if (mode == 2) dp_elem(5, one, line, r);
    dp_elem(5, 0, line, r);
    if (mode == 1) ed_hilite(2, line);
    return;
  }
  if (mode == 3 || mode == 4) {
    if (which == 1 && EDPARCA.arcmarker.off != 0) {
      ed_marker(ED_MKDELETE, ED_MKPOINT, nullptr, EDPARCA.arcmarker, status);
      EDPARCA.arcmarker = ELEM_REF{0, 0};
    }
    // The line is taken off the display while the element still exists; only then is it deleted
    // and its stored reference cleared.
    dp_elem(5, one, line, r);
    if (mode == 3) {
      el_setattrs_tree(0, line);
    } else {
      el_delete(line, status);
      line = ELEM_REF{0, 0};
    }
  }
}

void ed_revarc(const int32_t& mode, int32_t& status) {
  status = 0;
  int32_t r = 0;
  const int32_t one = 1;
  if (mode == 1) {
    ev_getpos(EDPARCA.limitpos);
    const double* ap = EDPARCA.projaxis;
    auto dirangle = [](const ELEM_REF& line) {
      double v[2] = {0, 0};
      el_getpts(line, 2, 0, v);
      // The angle of the line's direction (b, -a), the same direction that the parameters in
      // ed_revline run along.
      return std::atan2(-v[0], v[1]);
    };
    const double tp = std::atan2(EDPARCA.limitpos[1] - ap[1], EDPARCA.limitpos[0] - ap[0]);
    const double t1 = dirangle(EDPARCA.line1);
    double t2 = 0.0;
    if (EDPARCA.sweepopt == 2 || EDPARCA.line2.off == 0) {
      // A half turn has no second line, so the opposite direction is used, brought back to at most
      // pi: 135 degrees gives 315, which becomes -45.
      t2 = t1 + kPi;
      if (t2 > kPi) t2 -= 2 * kPi;
    } else {
      t2 = dirangle(EDPARCA.line2);
    }
    const double lo = std::min(t1, t2), hi = std::max(t1, t2);
    double a0 = lo, a1 = hi;
    // Of the two arcs between the limits, the one holding the position is taken. With limits at 0
    // and 90 degrees, a position at 45 gives 0 to 90 and one at 180 gives 90 to 360. A position
    // exactly on a limit counts as outside and gets the second arc.
    if (!(tp > lo && tp < hi)) a0 = hi, a1 = lo + 2 * kPi;
    const double v[5] = {ap[0], ap[1], drwunits.upi, a0, a1};
    static constexpr int32_t desc[8] = {3, 0, 1, 0, 0, 0, 0, 0};
    // An earlier arc is removed first, since its reference is about to be overwritten.
    if (EDPARCA.arc.off != 0) {
      dp_elem(5, one, EDPARCA.arc, r);
      el_delete(EDPARCA.arc, status);
      EDPARCA.arc = ELEM_REF{0, 0};
    }
    create_plain(desc, v, EDPARCA.arc, status);
    if (status != 0) {
      EDPARCA.arc = ELEM_REF{0, 0};
      return;
    }
    dp_elem(5, 0, EDPARCA.arc, r);
    ed_hilite(2, EDPARCA.arc);
    return;
  }
  if (EDPARCA.arc.off == 0) return;
  dp_elem(5, one, EDPARCA.arc, r);
  if (mode == 2) {
    el_setattrs_tree(0, EDPARCA.arc);
  } else if (mode == 3) {
    el_delete(EDPARCA.arc, status);
    EDPARCA.arc = ELEM_REF{0, 0};
  }
}

// Step 2 takes the axis, 3 and 5 the limits, 6 the side, 7 puts up the result menu once and 8
// repeats the calculation. sweepopt selects the path: 1 uses two limits, 2 a half turn from one
// limit and skips step 5, 3 a full turn and skips straight to step 7.
void ed_revstep(int32_t& input, int32_t& code) {
  const int32_t depth = ctx_pickstack.top;
  int32_t st = 0;
  ctx_pushaux2(kAnyKind, kScopeAll, -1, -99, st);
  const bool pushed = ctx_pickstack.top > depth;
  EDPARCA.stepkind = 234;
  EDPARCA.sweepopt = 1;
  EDPARCA.line1 = EDPARCA.line2 = ELEM_REF{0, 0};
  EDPARCA.axis = ELEM_REF{0, 0};
  ms_remove(0);
  ms_clrline(2);
  ms_prompt(kMenuCancel, 0);
  Pending pend;
  bool leave = false, axislit = false;
  int32_t step = 2, state = 0;
  code = 5;
  // Handles a pick as a sweep limit; false when it was refused.
  auto take_limit = [&](int32_t which) {
    ELEM_REF line{0, 0};
    if (!picked_line(line)) {
      pend.add(1220);
      return false;
    }
    int32_t error = 0;
    ed_revline(which, line, error);
    if (error != 0) {
      show(25000);
      pend.add(error);
      return false;
    }
    int32_t s2 = 0;
    ed_revshow(1, which, s2);
    return true;
  };
  // After a limit: a new pick replaces it, a position points it. Returns false when the
  // step is left (leave or end set).
  auto adjust = [&](int32_t which, int32_t m1, int32_t m2) {
    // Yields 1 to go on, 0 to ask for this limit again and -1 to end the step.
    for (;;) {
      show(m1);
      show(m2);
      pend.flush();
      ev_reqinput("110011", state);
      if (state == 1) {
        int32_t s2 = 0;
        // The old construction line is deleted before the new pick is examined, because take_limit
        // overwrites its reference. After a refused pick there is therefore no limit left, and its
        // own prompt has to come again.
        ed_revshow(4, which, s2);
        if (!take_limit(which)) return 0;  // back to the limit's own prompt
        continue;
      }
      if (state == 2) {
        ed_revlimit(which);
        int32_t s2 = 0;
        ed_revshow(2, which, s2);
        return 1;
      }
      if (state == 5) {
        leave = true;
        return -1;
      }
      if (state == 6) return -1;
      return 1;
    }
  };
  for (;;) {
    if (step == 2) {
      ELEM_REF line{0, 0};
      const int32_t got = first_pick(1221, pend, state, leave, line);
      if (got < 0) break;
      if (got == 0) continue;
      EDPARCA.axis = line;
      ed_hilite(2, line);
      axislit = true;
      show(1222);
      set_aux2(kScopeChain);
      step = 3;
    } else if (step == 3) {
      show(EDPARCA.sweepopt == 1 ? 1223 : 1258);
      pend.flush();
      ms_prompt(kMenuSweep, EDPARCA.sweepopt);
      ev_reqinput("100111", state);
      // The sweep line belongs to this wait alone and is removed whichever input came.
      mn_remove(kMenuSweep);
      if (state == 5) {
        int32_t menu = 0, item = 0;
        ev_getchoice(menu, item);
        if (menu == kMenuCancel) {
          leave = true;
          break;
        }
        if (item == 1 || item == 2) {
          EDPARCA.sweepopt = item;
          continue;
        }
        EDPARCA.sweepopt = 3;
        // A full turn never runs ed_revline, which otherwise records the chain view, so it is done
        // here.
        EDPARCA.chainview = current_view();
        step = 7;
        continue;
      }
      if (state == 4) {
        ed_hilite(1, EDPARCA.axis);
        axislit = false;
        EDPARCA.axis = ELEM_REF{0, 0};
        set_aux2(kScopeAll);
        step = 2;
        continue;
      }
      if (state != 1) break;
      if (!take_limit(1)) continue;
      if (EDPARCA.sweepopt == 2) {
        step = 6;
        continue;
      }
      const int32_t r = adjust(1, 1226, 1230);
      if (r < 0) break;
      if (r == 0) continue;
      make_current(EDPARCA.secview);
      set_aux2(kScopeAll);
      step = 5;
    } else if (step == 5) {
      show(1228);
      pend.flush();
      ev_reqinput("100111", state);
      if (state == 4) {
        // Limit 1 will be picked afresh in step 3, so its line and marker are deleted and the
        // chain view becomes current again.
        int32_t s2 = 0;
        ed_revshow(4, 1, s2);
        make_current(EDPARCA.chainview);
        set_aux2(kScopeChain);
        step = 3;
        continue;
      }
      if (state == 5) leave = true;
      if (state != 1) break;
      if (!take_limit(2)) continue;
      const int32_t r = adjust(2, 1227, 1231);
      if (r < 0) break;
      if (r == 0) continue;
      step = 6;
    } else if (step == 6) {
      show(EDPARCA.sweepopt == 1 ? 1229 : 1259);
      pend.flush();
      ev_reqinput("010111", state);
      if (state == 4) {
        int32_t s2 = 0;
        // Goes back to the limit picked last: the second one with two limits, the first one for a
        // half turn.
        if (EDPARCA.sweepopt == 1) {
          ed_revshow(4, 2, s2);
          step = 5;
        } else {
          ed_revshow(4, 1, s2);
          step = 3;
        }
        continue;
      }
      if (state == 5) leave = true;
      if (state == 5 || state == 6) break;
      if (state == 2) {
        int32_t s2 = 0;
        ed_revarc(1, s2);
      }
      step = 7;
    } else if (step == 7) {
      ms_prompt(kMenuSum, EDPARCA.sumswitch);
      ms_prompt(kMenuBody, 0);
      step = 8;
    } else {
      int32_t pst = 0;
      ed_revprops(pst);
      show_values();
      pend.flush();
      const bool full = EDPARCA.sweepopt == 3;
      show(full ? 1260 : 1211);
      // A full turn has no side or limit to return to, so input 4 is left out of its request.
      ev_reqinput(full ? "001011" : "001111", state);
      if (state == 3 || state == 5) {
        if (result_input(state, pend)) {
          leave = true;
          break;
        }
        continue;
      }
      if (state == 4 && !full) {
        int32_t s2 = 0;
        // The side is asked for again in step 6, so the arc goes, and the summing line makes way
        // for the cancel line.
        ed_revarc(3, s2);
        mn_remove(kMenuSum);
        ms_prompt(kMenuCancel, 0);
        step = 6;
        continue;
      }
      break;
    }
  }
  // Steps 3 and 5 may have ended with the second view current; an offset of 0 means no chain view
  // was recorded.
  if (EDPARCA.chainview.off != 0) make_current(EDPARCA.chainview);
  if (leave) code = leave_code();
  input = state;
  if (axislit && EDPARCA.axis.off != 0) ed_hilite(1, EDPARCA.axis);
  int32_t s2 = 0;
  // The construction aids are deleted however the loop ended, after the last ed_revprops call.
  // Each call does nothing when its element does not exist.
  ed_revshow(4, 2, s2);
  ed_revshow(4, 1, s2);
  ed_revarc(3, s2);
  if (pushed) ctx_popaux2(st);
}
