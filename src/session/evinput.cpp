/*
 * Turns host events into the input class, device, point, pick path and string held in ev_input,
 * and draws the drag echo while the locator button is held. ev_waitinput hands control to the host
 * and passes the returned record to convert; pointer events first store the device position that
 * locate and pick_here then read. ev_waitcls wraps that wait and drops choices the select trigger
 * rules out. With both echo words set, the wait keeps looping and feeds points to echo_step until
 * the release ends the drag as class 2. The state is global, so ev_inputstart must fill the button
 * table before the first wait.
 */
#include "session/evinput.h"

#include <sys/times.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "base/place.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/colrtab.h"
#include "model/geom.h"
#include "model/mdtab.h"
#include "phigs/phigs.h"
#include "session/evrec.h"
#include "session/evstate.h"
#include "session/setupfile.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "winlib/winlib.h"

EV_INPUT ev_input;
EV_DEVREC ev_devrec;
EV_ECHO ev_drag;
float ev_devpos[2];
int32_t ev_waitms = 0;
int32_t ev_nohost = 0;
EV_CLOCK ev_clock = nullptr;
int32_t ev_locview = 0;
float ev_locxyz[3] = {0, 0, 0};
int32_t ev_dragecho = 0;
std::vector<TEXT16> ev_keybuf;
std::vector<TEXT16> ev_echo;

namespace {

// Separator flags of the recorded echo points: a separator ends one drawn run.
bool echo_sep[EV_ECHOMAX];
// One start time serves every ev_elapsed caller: a mode 0 call anywhere, including those made for
// the drag echo, restarts the measurement for all of them.
double clock_start = 0.0;

// Uses the return value of times(), which counts elapsed ticks from an arbitrary point, so only
// the difference between two results means anything. At 100 ticks a second, results 250 ticks
// apart differ by 2.5.
double process_seconds() {
  struct tms t;
  const clock_t now = times(&t);
  const long tick = sysconf(_SC_CLK_TCK);
  return static_cast<double>(now) / static_cast<double>(tick > 0 ? tick : 100);
}

double now_seconds() {
  return ev_clock != nullptr ? ev_clock() : process_seconds();
}

// The echo must be both enabled and started. convert uses this to hold back picks, and
// ev_waitinput to stay in its loop.
bool echo_active() {
  return ev_devrec.echoon != 0 && ev_devrec.echorun != 0;
}

// The world point of the device position through the locator extension; the last locator
// input (read by the graphics interface) follows it.
void locate(const int32_t& wk, int32_t& viewi, float pt[3]) {
  // Reads ev_devpos, so an event's position must be stored before this runs; otherwise the point
  // belongs to an earlier event.
  const int32_t dev = 1;
  pxlocator3(&wk, &dev, ev_devpos, &viewi, pt);
  ev_locview = viewi;
  for (int k = 0; k < 3; ++k) ev_locxyz[k] = pt[k];
}

// A pick at the device position: depth, path and point into EV_INPUT.
void pick_here(const int32_t& wk) {
  const int32_t dev = 1, maxd = EV_PATHMAX;
  int32_t status = 0, depth = 0, viewi = 0;
  int32_t path[EV_PATHMAX * 3] = {};
  float pt[3] = {0, 0, 0};
  pxpick_loc(&wk, &dev, &maxd, ev_devpos, &status, &depth, path, &viewi, pt);
  // On status 2 the path is discarded and the point comes from the locator, so the view and pt are
  // filled even without a pick path.
  if (status == 2) {
    depth = 0;
    locate(wk, viewi, pt);
  }
  // The depth sizes the copy below, and 0..16 keeps it within both arrays. A depth of 2 copies six
  // words and the rest of ev_input.path stays zero.
  if (depth < 0) depth = 0;
  if (depth > EV_PATHMAX) depth = EV_PATHMAX;
  ev_input.depth = depth;
  std::memset(ev_input.path, 0, sizeof ev_input.path);
  std::memcpy(ev_input.path, path, sizeof(int32_t) * 3 * static_cast<size_t>(depth));
  ev_input.viewidx = viewi;
  for (int k = 0; k < 3; ++k) ev_input.pickpt[k] = ev_input.pt[k] = pt[k];
  ev_locview = viewi;
  for (int k = 0; k < 3; ++k) ev_locxyz[k] = pt[k];
}

void store_pos(const EV_REC& e) {
  ev_devpos[0] = static_cast<float>(e.data1);
  ev_devpos[1] = static_cast<float>(e.data2);
}

// The view and point in ev_input keep the values of an earlier input unless the caller fills them
// afterwards.
void choice(int32_t dev, int32_t value) {
  ev_input.cls = 4;
  ev_input.device = dev;
  ev_input.chdev = dev;
  ev_input.chvalue = value;
}

// Step-through separator of the drag echo.
void echo_step(const int32_t& viewi, const float& x, const float& y, bool sep);

// Passing ev_drag.view gets the separator past the view test in echo_step. Where it is recorded,
// the next real point is measured against 100000000 and so clears any ordinary distance threshold.
void echo_separator() {
  const float s = 100000000.0f;
  echo_step(ev_drag.view, s, s, true);
}

// Converts one event (step 4 of the wait). cls and device are the caller's.
void convert(const EV_REC& e, const int32_t& wk, int32_t& cls, int32_t& device) {
  // Cases that break hand in.cls and in.device to the caller at the end; cases that return skip
  // this. A move sets the caller's class to 0 but leaves ev_input.cls alone, and unknown types
  // change neither.
  EV_INPUT& in = ev_input;
  const int32_t* b = in.buttons;
  switch (e.type) {
    case 1: {
      cls = 0;
      device = 0;
      store_pos(e);
      if (echo_active()) {
        int32_t v = 0;
        float pt[3] = {0, 0, 0};
        locate(wk, v, pt);
        ev_echostep(v, pt[0], pt[1]);
      }
      return;
    }
    case 2:
    case 8:
    case 10:
    case 9:
      if (e.type == 9 && echo_active()) echo_separator();
      choice(2, e.type == 10 ? b[EV_CHUP] : b[EV_CHDOWN]);
      break;
    case 3:
    case 4:
      // A running echo swallows both events: the position is not stored and ev_input keeps its
      // earlier pick. The press only adds a separator.
      if (echo_active()) {
        if (e.type == 3) echo_separator();
        return;  // nothing converted
      }
      in.cls = 5;
      in.device = 1;
      in.pickflag = 1;
      in.locflag = 1;
      in.chdev = 2;
      in.chvalue = e.type == 3 ? b[EV_B1DOWN] : b[EV_B1UP];
      store_pos(e);
      pick_here(wk);
      break;
    case 5:
    case 6:
    case 7: {
      in.cls = 1;
      in.device = 1;
      in.locflag = 1;
      in.chdev = 2;
      in.chvalue = e.type == 7 ? b[EV_LOCUP] : b[EV_LOCDOWN];
      store_pos(e);
      // With ap_snap 2 and the echo disabled, the point comes from a pick, which also replaces the
      // path and depth, yet the class stays 1.
      if (setup_vals.ap_snap == 2 && ev_devrec.echoon == 0) {
        pick_here(wk);
      } else {
        int32_t v = 0;
        float pt[3] = {0, 0, 0};
        locate(wk, v, pt);
        in.viewidx = v;
        for (int k = 0; k < 3; ++k) in.pt[k] = pt[k];
      }
      if (ev_devrec.echoon != 0) {
        // ev_echostart must come before the first step, because it sets the view that echo_step
        // tests and empties the point record.
        if (e.type != 7) {
          ev_devrec.echorun = 1;
          ev_echostart(in.viewidx);
          ev_echostep(in.viewidx, in.pt[0], in.pt[1]);
          ev_elapsed(0);
        } else if (ev_devrec.echorun != 0) {
          // ev_echostop leaves echorun alone, so it is cleared here. That lets ev_waitinput
          // return, with the whole drag reported as class 2.
          ev_devrec.echorun = 0;
          ev_echostop();
          in.cls = 2;
        }
      }
      break;
    }
    case 11:
    case 12: {
      choice(2, e.type == 11 ? b[EV_B4DOWN] : b[EV_B4UP]);
      store_pos(e);
      int32_t v = 0;
      float pt[3] = {0, 0, 0};
      locate(wk, v, pt);
      in.viewidx = v;
      for (int k = 0; k < 3; ++k) in.pt[k] = pt[k];
      break;
    }
    case 13:
      choice(1, e.data1);
      break;
    case 14: {
      in.cls = 6;
      in.device = 1;
      in.strflag = 1;
      // The host's string is read with a bound: an unterminated buffer is never read past
      // the 512 bytes that are kept.
      const size_t n = e.text != nullptr ? strnlen(e.text, EV_STRMAX) : 0;
      in.strlen = static_cast<int32_t>(n);
      if (n > 0) std::memcpy(in.str, e.text, n);
      break;
    }
    case 15: {
      choice(3, e.data1);
      int32_t v = 0;
      float x = 0, y = 0, z = 0;
      // This event stores no position of its own; the point is worked out from the last ev_devpos.
      ev_locpoint(wk, 0, v, x, y, z);
      in.viewidx = v;
      in.pt[0] = x;
      in.pt[1] = y;
      in.pt[2] = z;
      break;
    }
    case 16:
      choice(5, e.data1);
      break;
    case 17:
      return;
    case 18: {
      int32_t btn = 23;
      if (e.data1 == 102 || e.data1 == 121) fkbtn(&btn);
      choice(5, btn);
      break;
    }
    default:
      return;
  }
  cls = in.cls;
  device = in.device;
}

}  // namespace

void ev_inputstart() {
  ev_input = EV_INPUT{};
  // Entries follow the index enum: a press is positive and its release the same number negated, so
  // the locator button gives 3 and -3, the choice button 2 and -2.
  static constexpr int32_t kButtons[8] = {1, -1, 3, -3, 2, -2, 4, -4};
  std::memcpy(ev_input.buttons, kButtons, sizeof kButtons);
  ev_devrec = EV_DEVREC{};
  ev_drag = EV_ECHO{};
  std::memset(echo_sep, 0, sizeof echo_sep);
  ev_devpos[0] = ev_devpos[1] = 0.0f;
  ev_locview = 0;
  ev_locxyz[0] = ev_locxyz[1] = ev_locxyz[2] = 0.0f;
  ev_keybuf.clear();
  ev_echo.clear();
  ev_waitms = 0;
  ev_nohost = 0;
  clock_start = 0.0;
}

void ev_waitinput(const float& timeout, const int32_t& wk, int32_t& cls, int32_t& device) {
  // Whole seconds only, as the window library expects.
  const double secs = std::trunc(static_cast<double>(timeout));
  // The limits keep the product within 32 bits: 2.7 gives 2000, 0.5 gives 0, and 2147483 seconds
  // or more give the largest int32_t.
  ev_waitms = secs >= 2147483.0 ? 2147483647 : secs <= 0.0 ? 0 : static_cast<int32_t>(secs) * 1000;
  ev_clear();
  for (;;) {
    // cls and device are not written on this path, so a caller has to preset them, as ev_waitcls
    // does with 0.
    if (ev_fiberblk == nullptr || ev_fiberblk->host == nullptr) {
      ev_nohost = 1;
      return;
    }
    ev_nohost = 0;
    int32_t one = 1, req = 21, ms = ev_waitms, zero = 0;
    winlib_call(21, {&one, &one, &req, &ms, &zero});
    ev_tohost();
    EV_REC* e = ev_getrec();
    // When the host comes back without a record, control is handed over again with the same
    // timeout.
    if (e == nullptr) continue;
    const EV_REC rec = *e;
    convert(rec, wk, cls, device);
    // The press that starts an echo does not end the wait; the loop runs on through the moves
    // until the release clears echorun.
    if (!echo_active()) return;
  }
}

void ev_waitloc(const float& timeout, const int32_t& wk, int32_t& cls, int32_t& device) {
  ev_waitinput(timeout, wk, cls, device);
}

// With the start table, value 4 gives 1 and -4 gives 2. ev_waitcls lets these two past the select
// trigger.
int32_t ev_pendcls(const int32_t& chdev, const int32_t& value) {
  if (chdev != 2 || setup_vals.ap_button4 != 3) return 0;
  if (value == ev_input.buttons[EV_B4DOWN]) return 1;
  if (value == ev_input.buttons[EV_B4UP]) return 2;
  return 0;
}

void ev_waitcls(const int32_t& wk, const float& timeout) {
  EV_INPUT& in = ev_input;
  for (;;) {
    int32_t cls = 0, device = 0;
    ev_waitloc(timeout, wk, cls, device);
    // The range test keeps the shift defined. A locator input also counts as a choice (2 + 16 =
    // 18), a pick as locator and choice too (2 + 16 + 32 = 50); classes 2 and 3 set no bit.
    int32_t mask = 1 << (cls >= 0 && cls < 31 ? cls : 0);
    if (cls == 1) mask = 18;
    if (cls == 5) mask = 50;
    if (cls == 2 || cls == 3) mask = 0;
    if (cls == 6) ev_state.txtcset = langwords.native;
    bool ignore = false;
    if ((mask & 16) != 0 && in.chdev == 2 && ev_pendcls(in.chdev, in.chvalue) == 0) {
      const int32_t v = in.chvalue;
      if (setup_vals.ap_trigger == 1) {
        // With the start table this keeps 1 to 4, the presses, and ignores releases such as -1.
        ignore = v < in.buttons[EV_B1DOWN] || v > in.buttons[EV_B4DOWN];
      } else if (setup_vals.ap_trigger == 2) {
        ignore = v >= in.buttons[EV_LOCUP] && v <= in.buttons[EV_B1DOWN];
      }
    }
    if (!ignore || ev_nohost != 0) {
      in.clsmask = ignore ? 1 : mask;
      in.cls = ignore ? 0 : cls;
      in.device = ignore ? 0 : device;
      return;
    }
    in.clsmask = 1;
    in.cls = 0;
    in.device = 0;
  }
}

void ev_locpoint(const int32_t& wk, const int32_t&, int32_t& viewi, float& x, float& y, float& z) {
  float pt[3] = {0, 0, 0};
  locate(wk, viewi, pt);
  x = pt[0];
  y = pt[1];
  z = pt[2];
}

void ev_echostep(const int32_t& viewi, const float& x, const float& y) {
  echo_step(viewi, x, y, false);
}

namespace {

// One echo step; sep marks a separator (the pick button pressed while the echo runs), so a
// real point far out is never taken for one.
void echo_step(const int32_t& viewi, const float& x, const float& y, bool sep) {
  EV_ECHO& e = ev_drag;
  // Recorded points are world coordinates of the echo's view, so a point from another view cannot
  // join the line.
  if (viewi != e.view) return;
  bool forced = false;
  if (e.count > 0) {
    // The distance is the sum of the x and y offsets, not the straight line: 3 across and 4 up
    // count as 7.
    const float d = std::fabs(x - e.x[e.count - 1]) + std::fabs(y - e.y[e.count - 1]);
    if (!sep && d < e.dist) {
      if (e.mode == 1 || e.mode == 3) return;
      if (e.mode == 2) {
        // In mode 2 the first near point only starts the clock. A later one is accepted once more
        // than e.time seconds have passed and it lies more than e.move from the anchor; a far
        // point resets the timing.
        if (e.timing == 0) {
          e.timing = 1;
          ev_elapsed(0);
          return;
        }
        const float m = std::fabs(x - e.anchor[0]) + std::fabs(y - e.anchor[1]);
        if (ev_elapsed(1) > e.time && m > e.move) {
          e.timing = 0;
          forced = true;
        } else {
          return;
        }
      }
    } else {
      e.timing = 0;
    }
  } else {
    e.anchor[0] = x;
    e.anchor[1] = y;
  }
  if (sep) {
    // Modes 1 and 2 drop separators, mode 3 also marks the last point, and mode 0 just records the
    // break.
    if (e.mode == 1 || e.mode == 2) return;
    if (e.mode == 3) forced = true;  // a separator lies beyond every move threshold
  }
  // The marker goes on the last recorded point, not the new one, and that point becomes the anchor
  // for the next move test.
  if (forced && e.count > 0) {
    float mx[1] = {e.x[e.count - 1]}, my[1] = {e.y[e.count - 1]};
    gi_opnst(e.strid);
    gi_psmk(-3);
    gi_pspmci(dspattr.w[0]);
    gi_ppm(1, mx, my);
    gi_clsst();
    e.anchor[0] = mx[0];
    e.anchor[1] = my[0];
  }
  if (e.count < EV_ECHOMAX) {
    e.x[e.count] = x;
    e.y[e.count] = y;
    echo_sep[e.count] = sep;
    ++e.count;
  }
  if (sep || e.count < 2) return;
  // The polyline through the recorded points, broken at each separator.
  gi_opnst(e.strid);
  gi_psep(2);
  gi_psedm(1);
  int32_t first = 0;
  // The loop runs one past the last entry to close the final run, and testing k == e.count first
  // avoids reading echo_sep[1000]. For A, B, separator, C, D it draws entries 0-1 and 3-4; a run
  // of one point draws nothing.
  for (int32_t k = 0; k <= e.count; ++k) {
    if (k == e.count || echo_sep[k]) {
      const int32_t n = k - first;
      if (n >= 2) gi_ppl(n, e.x + first, e.y + first);
      first = k + 1;
    }
  }
  gi_clsst();
  gi_psedm(0);
  if (e.count == 2) {
    const float prio = 1.0f;
    gi_pxpostv(phstat.openwk, e.view, e.strid, prio);
    zelupw();
  }
}

}  // namespace

// Mode and thresholds in ev_drag are kept from before. wm_winkey(1) is matched by wm_winkey(0) in
// ev_echostop, so a start needs its stop.
void ev_echostart(const int32_t& viewi) {
  ev_drag.view = viewi;
  ev_drag.count = 0;
  ev_devrec.echorun = 1;
  wm_winkey(1);
}

void ev_echostop() {
  gi_pxupostv(phstat.openwk, ev_drag.view, ev_drag.strid);
  wm_winkey(0);
}

void ev_wipekeyin() {
  // explicit_bzero: the stores must not be dropped as dead.
  auto wipe = [](std::vector<TEXT16>& v) {
    // Growing to the full capacity needs no reallocation, so the same memory is overwritten,
    // including units left behind by longer, earlier text.
    v.resize(v.capacity());
    if (!v.empty()) explicit_bzero(v.data(), v.size() * sizeof(TEXT16));
    v.clear();
  };
  wipe(ev_keybuf);
  wipe(ev_echo);
  explicit_bzero(ev_input.str, sizeof ev_input.str);
  ev_input.strlen = 0;
  ev_input.strflag = 0;
  explicit_bzero(ev_state.text, sizeof ev_state.text);
  ev_state.txtlen = 0;
}

void ev_catstr(const int32_t& length, const TEXT16* text) {
  for (int32_t k = 0; k < length && text != nullptr && !text[k].is_end(); ++k)
    ev_keybuf.push_back(text[k]);
}

void ev_fmtprompt(const int32_t& length, const TEXT16* text, const int32_t&) {
  ev_echo.clear();
  for (int32_t k = 0; k < length && text != nullptr && !text[k].is_end(); ++k)
    ev_echo.push_back(text[k]);
}

void ev_fmtprompt2(const int32_t& length, const TEXT16* text, const int32_t& flag) {
  ev_fmtprompt(length, text, flag);
}

void ev_echooff() {
  ev_devrec.echorun = 0;
  ev_echostop();
}

double ev_elapsed(const int32_t& mode) {
  if (mode == 0) {
    clock_start = now_seconds();
    return 0.0;
  }
  return now_seconds() - clock_start;
}

// Hands out the live array, not a copy, so the caller sees each later device position through the
// same pointer.
extern "C" TAVRIN_API float* wn_qptadr(void) {
  return ev_devpos;
}

extern "C" TAVRIN_API int32_t wn_dspcrd(int32_t* mode, int32_t* wk, float* point) {
  if (mode == nullptr || wk == nullptr || point == nullptr) return 0;
  int32_t viewi = 0;
  float x = 0, y = 0, z = 0;
  ev_locpoint(*wk, 1, viewi, x, y, z);
  int32_t five = 5, count = 0, ids[32] = {};
  qrycfg(&five, &count, ids);
  bool found = false;
  // ids has room for 32 windows, so no more are examined. If none shows the view, the result is 0
  // and point stays untouched.
  for (int32_t k = 0; k < count && k < 32 && !found; ++k) {
    const WDO_REC* w = wm_findwdo(ids[k]);
    found = w != nullptr && w->vwpt_id == viewi;
  }
  if (!found) return 0;
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  double place[16] = {0, 0, 1, 0, 1};
  const ELEM_REF v{ref[0], ref[1]};
  if (*mode == 0)
    el_viewplace2(v, place);
  else
    el_viewplace(v, place);
  const double p[2] = {x, y};
  double r[2] = {x, y};
  // Only x and y go through the view's placement; z is passed on as the locator gave it.
  xf_pt2(2, place, p, r);
  point[0] = static_cast<float>(r[0]);
  point[1] = static_cast<float>(r[1]);
  point[2] = z;
  return 1;
}
