/*
 * Runs two dialogs that yield a sheet placement as six doubles (load x, load y, angle, scale,
 * height, width) with a format name and kind, and holds the frame arithmetic behind them. Both
 * dialogs are loops over an input state. A helper or step that meets an input it has no use for
 * leaves it in state, and the loop handles it from the top without waiting again, so state must
 * not be overwritten on the way. The new-placement dialog opens the placement window and leaves it
 * open on success; the adjusting dialog edits a working copy and redraws it after each finished
 * step. Each pops the auxiliary context before returning, provided its push succeeded.
 */
#include "plot/placement.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "base/place.h"
#include "graphics/bd_graphics.h"
#include "graphics/giecho.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "plot/fmtlist.h"
#include "plot/prvband.h"
#include "session/evreq.h"
#include "session/fkmask.h"
#include "tasks/edangle.h"
#include "tasks/geometry/edconsgeom.h"
#include "tasks/edmsg.h"
#include "tavrin.h"
#include "ui/angfmt.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Serves both as the limit for the dot product of two unit normals and as the distance in x and in
// y within which two points count as the same.
constexpr double kTol = 0.001;

// Menu numbers are compared with what ev_getchoice reports and are also passed to ms_prompt and
// mn_show, so a changed number affects both sides.
constexpr int32_t kMenuLeave = 9000;
constexpr int32_t kMenuNew = 9025;
constexpr int32_t kMenuAdjust = 9019;
constexpr int32_t kMenuRecord = 9017;
constexpr int32_t kMenuEditor = 9043;

// Input states of the input wait.
constexpr int32_t kPick = 1, kPosition = 2, kKeyin = 3, kConfirm = 4, kChoice = 5;

void msg(int32_t n) {
  pcmsg(&n);
}

// Waits with the five mask characters followed by the function-key mask character.
int32_t wait(const char* five) {
  // The mask characters stand in the order of the state constants: "00111" lets key-in, confirm
  // and choice through, "10001" a pick or a choice. The argument must have at least five
  // characters.
  char m[7];
  std::memcpy(m, five, 5);
  m[5] = FKMASKCH;
  m[6] = '\0';
  int32_t state = 0;
  ev_reqinput(m, state);
  return state;
}

// The current view's placement (origin x, y, cosine, sine, scale).
void view_place(double* vp) {
  // Starts from the identity placement, which stays in force when getvdt gives no view element.
  const double id[5] = {0, 0, 1, 0, 1};
  std::memcpy(vp, id, sizeof id);
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  if (ref[1] != 0) el_viewplace2(ELEM_REF{ref[0], ref[1]}, vp);
}

// The 2-D view (scale, angle, centre x, centre y, width, height) of a window; false when
// the window has none.
bool window_view(int32_t wdo, float* view) {
  int32_t count = 0, parms[2] = {0, 0}, st = 0;
  // Zeroed before the window is tested, because plt_newplace ignores the result when it saves the
  // starting view: for window 0 that copy then holds zeros instead of indeterminate values.
  for (int k = 0; k < 6; ++k) view[k] = 0.0f;
  if (wdo == 0) return false;
  WMQVW2D(wdo, 2, view, count, parms, st);
  return st == 0 || st == 1;
}

double current_angle() {
  int32_t wdo = 0, st = 0;
  WMQCURWD(wdo, st);
  float v[6];
  return window_view(wdo, v) ? static_cast<double>(v[1]) : 0.0;
}

bool finite_all(const double* v, int32_t n) {
  for (int32_t k = 0; k < n; ++k)
    if (!std::isfinite(v[k])) return false;
  return true;
}

// Two numbers of the last key-in; count gives how many were typed (a value that is not
// finite counts as a wrong count).
int32_t keyed(double* v, int32_t limit) {
  // The limit must not exceed the 8 places of buf. v is filled before the finite check, so on -1
  // it may hold a NaN or an infinity; callers have to test the count before using it.
  int32_t count = 0;
  double buf[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  ev_getkeyin(limit, count, buf);
  if (count < 0 || count > limit) count = 0;
  for (int32_t k = 0; k < count && k < 8; ++k) v[k] = buf[k];
  if (!finite_all(buf, count)) return -1;
  return count;
}

// A point from the input in hand (have) or from the next input of mask "11101": a picked
// point element, a position, or two keyed numbers in view coordinates. False with state the
// input to be handled anew.
bool take_point(bool have, int32_t& state, const double* vp, double* pt, bool& position) {
  position = false;
  for (;;) {
    if (!have) state = wait("11101");
    // The input in hand serves for one pass. After a refused pick or key-in the loop must wait for
    // a fresh input, or it would read the same one again without end.
    have = false;
    if (state == kPick) {
      ELEM_REF el{0, 0}, picked{0, 0};
      int32_t types[2] = {0, 0}, ptypes[2] = {0, 0};
      double p[2] = {0, 0};
      ev_getpick(el, types, picked, ptypes, p);
      if (el.off != 0) ed_prompt(el);
      if (types[0] == 1 && el.off != 0) {
        el_getpts(el, 2, 0, pt);
        return true;
      }
      msg(9002);
    } else if (state == kPosition) {
      ev_getpos(pt);
      position = true;
      return true;
    } else if (state == kKeyin) {
      double v[2] = {0, 0};
      if (keyed(v, 2) == 2) {
        // Keyed numbers are in view coordinates and go through the view's placement; picked points
        // and positions are stored as they are delivered.
        xf_pt2(1, vp, v, pt);
        return true;
      }
      msg(9047);
      msg(9048);
    } else {
      return false;
    }
  }
}

// A picked line element (type 2) from mask "10001"; false with state the other input.
bool take_line(int32_t& state, ELEM_REF& line, double* pickpt) {
  for (;;) {
    // The mask leaves out confirm, position and key-in, so a false result means a menu choice or a
    // function key. The pick point is handed back too, because the intersection of the two lines
    // is later computed with it.
    state = wait("10001");
    if (state != kPick) return false;
    ELEM_REF el{0, 0}, picked{0, 0};
    int32_t types[2] = {0, 0}, ptypes[2] = {0, 0};
    ev_getpick(el, types, picked, ptypes, pickpt);
    if (el.off != 0) ed_prompt(el);
    if (types[0] == 2 && el.off != 0) {
      line = el;
      return true;
    }
    msg(9002);
  }
}

// Both results are computed before out is written, so in and out may be the same array. Callers
// pass -s to go from the drawing into the sheet's frame and s to come back.
void turn(double c, double s, const double* in, double* out) {  // by the angle
  const double x = c * in[0] - s * in[1], y = s * in[0] + c * in[1];
  out[0] = x;
  out[1] = y;
}

}  // namespace

// ---- arithmetic ----------------------------------------------------------------------------

bool plt_plcorners(const double* a, const double* b, double angle, double* load, double& height,
                   double& width) {
  // The corners are turned into the sheet's frame, measured there, and the lower-right one is
  // turned back. For (0,0) and (4,3) angle 0 gives height 3, width 4 and load point (4,0); a
  // quarter turn gives height 4, width 3 and load point (4,3).
  const double c = std::cos(angle), s = std::sin(angle);
  double fa[2], fb[2];
  turn(c, -s, a, fa);
  turn(c, -s, b, fb);
  height = std::fabs(fa[1] - fb[1]);
  width = std::fabs(fa[0] - fb[0]);
  // On failure load is untouched, but height and width have already been overwritten.
  if (height == 0.0 || width == 0.0) return false;
  const double corner[2] = {std::max(fa[0], fb[0]), std::min(fa[1], fb[1])};
  turn(c, s, corner, load);
  return true;
}

double plt_plangle(double nx, double ny) {
  // t is measured from the y axis, so the first line becomes horizontal in the sheet's frame.
  // Beyond a quarter turn the opposite normal is used: (0,1) and (0,-1) both give 0. The result
  // can exceed pi: (-1,-1) gives 7*pi/4, the same direction as the -pi/4 of (1,1).
  const double t = std::atan2(nx, ny);
  return std::fabs(t) <= std::fabs(kPi - std::fabs(t)) ? -t : kPi - t;
}

bool plt_plperp(const double* n1, const double* n2) {
  // For unit normals this admits lines about 0.06 degrees off a right angle; vectors of another
  // length would shift that limit.
  return std::fabs(n1[0] * n2[0] + n1[1] * n2[1]) < kTol;
}

int32_t plt_pllines(const double* e1, const double* e2, const double* x, double angle,
                    double* load, double& height, double& width) {
  auto at = [&](const double* p) { return std::fabs(p[0] - x[0]) <= kTol && std::fabs(p[1] - x[1]) <= kTol; };
  const double *a = nullptr, *b = nullptr;
  // Keeps the end away from x, since the two far ends are opposite corners of the sheet. Lines
  // (0,0)-(4,0) and (0,3)-(0,0) meeting at (0,0) leave (4,0) and (0,3): at angle 0 height 3, width
  // 4, load point (4,0).
  if (at(e1)) a = e1 + 2;
  else if (at(e1 + 2)) a = e1;
  if (at(e2)) b = e2 + 2;
  else if (at(e2 + 2)) b = e2;
  if (a == nullptr || b == nullptr) return 1;
  const double c = std::cos(angle), s = std::sin(angle);
  double fa[2], fb[2];
  turn(c, -s, a, fa);
  turn(c, -s, b, fb);
  height = std::fabs(fa[1] - fb[1]);
  width = std::fabs(fa[0] - fb[0]);
  const double corner[2] = {std::max(fa[0], fb[0]), std::min(fa[1], fb[1])};
  turn(c, s, corner, load);
  return 0;
}

void plt_plmove2(double* load, const double* first, const double* second) {
  // Seen from the load point, the drawing point first ends up where second was. Load (10,10) with
  // first (5,0) and second (2,0) becomes (13,10).
  load[0] += first[0] - second[0];
  load[1] += first[1] - second[1];
}

double plt_plfit(double p, double q, double height, double width) {
  // The smaller ratio wins so that both sides fit: paper 20 by 30 for height 10 and width 20 gives
  // min(2, 1.5) = 1.5.
  return std::min(p / height, q / width);
}

bool plt_plscaleok(double s) {
  // Also turns down the NaN that key_number delivers for a wrong count, so the scale step needs no
  // test of its own for that.
  return std::isfinite(s) && s >= 0.001 && s <= 1000.0;
}

// ---- choosing a placement ------------------------------------------------------------------

void plt_newplace(double* values, char name[20], int32_t& kind, int32_t& status) {
  double vp[5];
  view_place(vp);
  static const int32_t kinds[1] = {-11};
  int32_t st = 0;
  ctx_pushaux2(kinds, -65279, -3, -99, st);
  const bool pushed = st == 0;
  // This setting is temporary: open_window puts it back to 0 before it opens the placement window,
  // and leave does so when no window was opened.
  if (phstat.ses_multi == 0) {
    int32_t vk = 0, ref[2] = {0, 0};
    getvdt(&vk, ref);
    const bool single = phstat.ses_nslots == 1 && phstat.ses_auxwdo == 0 && phstat.ses_ovwdo == 0;
    WMSETMLT(vk == 1 || single ? 0 : 1, st);
  }
  mn_remove(0);
  ms_clrline(2);
  ms_clrline(3);
  ms_prompt(kMenuNew, 4);
  ms_prompt(kMenuLeave, 0);
  msg(9179);
  bool window = false;  // the placement window was opened here
  float before[6];
  {
    // Saved before the first input, as the fallback view for a placement window whose originating
    // window has no 2-D view.
    int32_t wdo = 0;
    WMQCURWD(wdo, st);
    window_view(wdo, before);
  }
  int32_t state = wait("11101");
  double load[2] = {0, 0}, angle = 0, height = 0, width = 0;
  char nm[20];
  int32_t kd = 0;
  // Every exit with a nonzero status goes through here, so that an opened placement window is
  // closed and the context popped. It must run before the return, since it is what sets status.
  auto leave = [&](int32_t s) {
    const float c[2] = {0, 0};
    if (window)
      plt_plcwin(0, c, 1.0f, 0.0f, st);
    else
      WMSETMLT(0, st);
    if (pushed) ctx_popaux2(st);
    status = s;
  };
  auto open_window = [&](const float* view, double a) {
    WMSETMLT(0, st);
    const float c[2] = {view[2], view[3]};
    int32_t ws = 0;
    plt_plcwin(1, c, view[0], static_cast<float>(a), ws);
    // When opening fails, window stays false: the dialog carries on, and the common end of a
    // finished placement tries once more.
    if (ws == 0) window = true;
  };
  for (;;) {
    // Name, kind and angle are reset for each attempt, so a format taken in an earlier, broken-off
    // one cannot leak into the result. load, height and width need no reset, because done is set
    // only after they are filled.
    std::memset(nm, ' ', 20);
    kd = 0;
    angle = 0;
    int32_t menu = 0, item = 0;
    if (state == kChoice) ev_getchoice(menu, item);
    const bool inhand = state == kPick || state == kPosition || state == kKeyin;
    if (!inhand && !(state == kChoice && menu == kMenuNew)) {
      leave(state == kChoice ? 1 : 2);
      return;
    }
    // A point given without choosing an item starts the two-corner way, and take_point below
    // consumes that very input as the first corner.
    if (inhand) item = 4;
    bool done = false;
    if (item == 1) {
      for (;;) {
        mn_show(1, kMenuNew, 1);
        msg(9178);
        bool pos = false;
        if (!take_point(false, state, vp, load, pos)) break;
        double h = 0, w = 0;
        int32_t k = 0, fst = 0;
        plt_fmtlist(h, w, k, nm, fst);
        mn_remove(0);
        if (fst == 0) {
          height = h;
          width = w;
          kd = k;
          angle = current_angle();
          done = true;
          break;
        }
        // Status 1 from the format list ends the whole dialog; any status other than 0 and 1 puts
        // the prompts back and asks for the point again.
        if (fst == 1) {
          leave(2);
          return;
        }
        ms_prompt(kMenuNew, 1);
        ms_prompt(kMenuLeave, 0);
      }
    } else if (item == 2) {
      mn_show(1, kMenuNew, 2);
      msg(9178);
      bool pos = false;
      if (take_point(false, state, vp, load, pos)) {
        msg(9027);
        for (;;) {
          state = wait("00101");
          if (state != kKeyin) break;
          double v[2] = {0, 0};
          // Height is keyed first, then width. A bad key-in repeats only this wait and keeps the
          // point; the second message tells a wrong count (9048) from a size that is not positive
          // (9049).
          const int32_t n = keyed(v, 2);
          if (n == 2 && v[0] > 0 && v[1] > 0) {
            height = v[0];
            width = v[1];
            angle = current_angle();
            done = true;
            break;
          }
          msg(9047);
          msg(n == 2 ? 9049 : 9048);
        }
      }
    } else if (item == 3) {
      mn_show(1, kMenuNew, 3);
      msg(9041);
      ELEM_REF l1{0, 0}, l2{0, 0};
      double p1[2] = {0, 0}, p2[2] = {0, 0};
      if (take_line(state, l1, p1)) {
        double n1[5] = {0, 0, 0, 0, 0};
        el_getpts(l1, 5, 0, n1);
        angle = plt_plangle(n1[0], n1[1]);
        // The first line alone fixes the angle, so the window is opened already turned before the
        // second line is asked for. One left open by an earlier attempt is kept.
        if (!window) {
          int32_t from = 0;
          ev_getaux(from);
          float view[6];
          // A window without a 2-D view: the current window's view read at the start.
          if (!window_view(from, view)) std::memcpy(view, before, sizeof view);
          open_window(view, angle);
        }
        msg(9028);
        // A second line that is refused, for its direction or for not meeting the first at an end,
        // is asked for again while the first line stays chosen.
        while (take_line(state, l2, p2)) {
          double n2[5] = {0, 0, 0, 0, 0};
          el_getpts(l2, 5, 0, n2);
          if (!plt_plperp(n1, n2)) {
            msg(9002);
            msg(9044);
            continue;
          }
          double x[2] = {0, 0};
          int32_t cs = 0;
          ed_consgeom(l1, l2, p1, p2, x, cs);
          double e1[4], e2[4], t[2];
          // Preset to failure, so that geometry skipped after a failed intersection counts as
          // failed. The test below relies on left-to-right evaluation: plt_pllines reads e1 and e2
          // only once both have been filled.
          int32_t gs1 = 1, gs2 = 1;
          if (cs == 0) {
            el_geom(l1, e1, e1 + 2, t, t, gs1);
            el_geom(l2, e2, e2 + 2, t, t, gs2);
          }
          if (cs != 0 || gs1 != 0 || gs2 != 0 ||
              plt_pllines(e1, e2, x, angle, load, height, width) != 0) {
            msg(9002);
            msg(9131);
            continue;
          }
          done = true;
          break;
        }
      }
    } else if (item == 4) {
      double a[2] = {0, 0};
      bool pos = false;
      if (!inhand) {
        mn_show(1, kMenuNew, 4);
        msg(9026);
      }
      if (take_point(inhand, state, vp, a, pos)) {
        bool echo = false;
        float box[3] = {0, 0, 0};
        // Only a corner given as a position starts the box echo; after a picked point or a key-in
        // the second corner is asked for without it.
        if (pos) {
          int32_t view = 0;
          ev_getval(view);
          const float anchor[3] = {static_cast<float>(a[0]), static_cast<float>(a[1]), 0.0f};
          gi_inpecho(3, 5, 0, box, view, anchor);
          echo = true;
        }
        // Has to run on both ways out of the corner loop. The flag makes it do nothing when no
        // echo was started.
        auto end_echo = [&] {
          if (!echo) return;
          const float zero[3] = {0, 0, 0};
          gi_inpecho(2, 1, 0, box, 0, zero);
          echo = false;
        };
        msg(9042);
        for (;;) {
          double b[2] = {0, 0};
          bool bpos = false;
          if (!take_point(false, state, vp, b, bpos)) {
            end_echo();
            break;
          }
          if (a[0] == b[0] && a[1] == b[1]) {
            msg(9082);
            continue;
          }
          angle = current_angle();
          // Different points can still span no sheet: (0,0) and (5,0) at angle 0 have height 0.
          // The first corner and the echo are kept for another try.
          if (!plt_plcorners(a, b, angle, load, height, width)) {
            msg(9082);
            continue;
          }
          end_echo();
          done = true;
          break;
        }
      }
    } else {
      state = wait("11101");
      continue;
    }
    // The attempt was broken off, and state already holds the input that did it, so the top of the
    // loop judges it without a new wait.
    if (!done) continue;
    if (!window) {
      int32_t from = 0;
      ev_getaux(from);
      float view[6];
      if (!window_view(from, view)) std::memcpy(view, before, sizeof view);
      open_window(view, angle);
    }
    values[0] = load[0];
    values[1] = load[1];
    values[2] = angle;
    values[3] = 1.0;
    values[4] = height;
    values[5] = width;
    std::memcpy(name, nm, 20);
    kind = kd;
    // Success pops the context here instead of calling leave, which would close the window that
    // the caller is to find open.
    if (pushed) ctx_popaux2(st);
    status = 0;
    return;
  }
}

// ---- adjusting a placement -----------------------------------------------------------------

namespace {

// The load point sits at the front of v so that v itself can be passed wherever a routine writes
// an x, y pair.
struct Working {
  double v[6];  // load x, load y, angle, scale, height, width
  char name[20];
  int32_t kind;
};

bool blank_name(const char* name) {
  // Blanks and NULs both count as empty, so a zeroed name and a blank-filled one equally mean that
  // no format is named.
  for (int k = 0; k < 20; ++k)
    if (name[k] != ' ' && name[k] != '\0') return false;
  return true;
}

void shownum(int32_t n, double value) {
  ms_shownum(n, 1, &value);
}

// One keyed number for a size step: true with the value, false with state the input to be
// handled anew (a confirming input leaves the value: true with keep set).
enum class Keyed { Value, Keep, Other };
Keyed key_number(int32_t& state, double& value) {
  state = wait("00111");
  if (state == kConfirm) return Keyed::Keep;
  if (state != kKeyin) return Keyed::Other;
  double v[1] = {0};
  const int32_t n = keyed(v, 1);
  // A wrong count becomes NaN instead of a separate outcome; the caller's range test then refuses
  // it with the same messages as a number out of range.
  value = n == 1 ? v[0] : std::nan("");
  return Keyed::Value;
}

}  // namespace

void plt_adjplace(const int32_t& mode, const double* invalues, const char inname[20],
                  const int32_t& inkind, double* outvalues, char outname[20], int32_t& outkind,
                  int32_t& result, int32_t& status) {
  ms_clrline(2);
  ms_clrline(3);
  double vp[5];
  view_place(vp);
  static const int32_t kinds[1] = {-11};
  int32_t st = 0;
  ctx_pushaux2(kinds, -65279, -3, -99, st);
  const bool pushed = st == 0;
  Working w{};
  // The inputs must be copied before the outputs are cleared below, since the caller may pass the
  // same buffers for both.
  std::memcpy(w.v, invalues, sizeof w.v);
  std::memcpy(w.name, inname, 20);
  w.kind = inkind;
  bool confirmed = false;
  for (int k = 0; k < 6; ++k) outvalues[k] = 0.0;
  std::memset(outname, ' ', 20);
  outkind = 0;
  result = 0;
  status = 1;
  const int32_t modemsg = mode == 3 ? 9031 : 9030;
  msg(modemsg);
  ms_prompt(kMenuAdjust, 0);
  ms_prompt(mode == 1 ? kMenuRecord : mode == 3 ? kMenuEditor : kMenuLeave, 0);
  int32_t dmode = mode == 1 ? 1 : 10;
  plt_fmtview(dmode, w.v, w.name, w.kind, st);
  auto redisplay = [&](int32_t m) {
    // 9 means that nothing changed. The other modes tell plt_fmtview which step was done: 3 move,
    // 4 angle, 5 height, 6 width, 7 scale or fit, 8 format.
    if (m == 9) return;
    plt_fmtview(m, w.v, w.name, w.kind, st);
  };
  auto confirm = [&] {
    // A confirmation is a snapshot. Scale 1 confirmed, then changed to 2 and left without
    // confirming again, returns scale 1 with status 0.
    std::memcpy(outvalues, w.v, sizeof w.v);
    std::memcpy(outname, w.name, 20);
    outkind = w.kind;
    confirmed = true;
  };
  int32_t state = wait("00011");
  bool end = false;
  while (!end) {
    if (state == kConfirm) {
      confirm();
      if (mode == 3) break;
      ms_prompt(kMenuRecord, 0);
      msg(9004);
      state = wait("00011");
      continue;
    }
    if (state != kChoice) {  // a function key or any input the masks let through
      // An earlier confirmation stays valid here, so result 1 can come with status 0 and a filled
      // placement.
      result = 1;
      break;
    }
    int32_t menu = 0, item = 0;
    ev_getchoice(menu, item);
    if (menu == kMenuLeave || (menu == kMenuEditor && item == 2)) {
      result = 0;
      break;
    }
    if (menu == kMenuEditor && item == 1) {
      result = 4;
      // Choosing another placement drops an earlier confirmation, so the outputs are cleared at
      // the end.
      confirmed = false;
      break;
    }
    if (menu == kMenuRecord) {
      if (item != 1) {
        result = 0;
        break;
      }
      mn_show(1, kMenuRecord, 1);
      msg(9085);
      // Starting over needs a confirm. Any other input cancels it and is handled next as an
      // ordinary input, with earlier confirmations intact.
      state = wait("00011");
      mn_show(0, kMenuRecord, 1);
      if (state == kConfirm) {
        result = 3;
        confirmed = false;
        break;
      }
      continue;  // handled as a new input
    }
    if (menu != kMenuAdjust) {
      mn_show(0, kMenuAdjust, 0);
      redisplay(9);
      state = wait("00011");
      continue;
    }
    mn_show(1, kMenuAdjust, item);
    int32_t opmode = 9;
    bool anew = false;  // the operation ended on an input to be handled from the top
    switch (item) {
      case 1: {  // angle
        // The stored angle belongs to the drawing, while the angle shown and keyed belongs to the
        // view. Its direction vector is carried across and atan2 takes the angle from it, which
        // also brings a newly keyed angle into the range -pi to pi.
        const double d[2] = {std::cos(w.v[2]), std::sin(w.v[2])};
        double r[2] = {0, 0};
        xf_vec2(2, xf_place2(vp), d, r);
        double rad = std::atan2(r[1], r[0]), deg = 0;
        int32_t dms[3] = {0, 0, 0};
        angconv(1, rad, deg, dms);
        shownum(9029, deg);
        state = wait("00111");
        if (state == kKeyin) {
          double kr = 0, kd = 0;
          int32_t kdms[3] = {0, 0, 0};
          ed_numentry(kr, kd, kdms);
          // A value that is not finite, or kd of -9999.0, leaves the angle as it was; the step
          // then ends like a confirm.
          if (std::isfinite(kr) && kd != -9999.0) {
            const double dir[2] = {std::cos(kr), std::sin(kr)};
            double f[2] = {0, 0};
            xf_vec2(1, xf_place2(vp), dir, f);
            w.v[2] = std::atan2(f[1], f[0]);
          }
          opmode = 4;
        } else if (state != kConfirm) {
          anew = true;
        } else {
          opmode = 4;
        }
        break;
      }
      case 2: {  // move
        msg(9034);
        for (;;) {
          // Confirm is let through here on purpose: it switches to the move by two points.
          // Position, key-in and a picked point set the load point directly.
          state = wait("11111");
          if (state == kPosition) {
            ev_getpos(w.v);
            break;
          }
          if (state == kKeyin) {
            double v[2] = {0, 0};
            if (keyed(v, 2) == 2) {
              xf_pt2(1, vp, v, w.v);
              break;
            }
            msg(9034);
            msg(9047);
            msg(9048);
            continue;
          }
          if (state == kPick) {
            ELEM_REF el{0, 0}, picked{0, 0};
            int32_t types[2] = {0, 0}, ptypes[2] = {0, 0};
            double p[2] = {0, 0};
            ev_getpick(el, types, picked, ptypes, p);
            if (el.off != 0) ed_prompt(el);
            if (types[0] == 1 && el.off != 0) {
              el_getpts(el, 2, 0, w.v);
              break;
            }
            msg(9034);
            msg(9002);
            continue;
          }
          if (state == kConfirm) {
            // A move by two points: the load point moves by first minus second.
            double p1[2] = {0, 0}, p2[2] = {0, 0};
            bool pos = false;
            msg(9165);
            if (!take_point(false, state, vp, p1, pos)) {
              anew = true;
              break;
            }
            msg(9166);
            if (!take_point(false, state, vp, p2, pos)) {
              anew = true;
              break;
            }
            plt_plmove2(w.v, p1, p2);
            break;
          }
          anew = true;
          break;
        }
        if (!anew) opmode = 3;
        break;
      }
      case 3:
      case 4: {  // height, width
        const bool height = item == 3;
        double& size = height ? w.v[4] : w.v[5];
        const int32_t ask = height ? 9033 : 9032, warn = height ? 9160 : 9161,
                      refuse = height ? 9051 : 9052;
        shownum(ask, size);
        // A new size costs the placement its format name, so for a named format of kind 0 this
        // must be confirmed first. Any other input ends the step with the size unchanged.
        if (!blank_name(w.name) && w.kind == 0) {
          msg(warn);
          state = wait("00011");
          if (state != kConfirm) {
            anew = true;
            break;
          }
          shownum(ask, size);
        }
        for (;;) {
          double value = 0;
          const Keyed k = key_number(state, value);
          if (k == Keyed::Other) {
            anew = true;
            break;
          }
          if (k == Keyed::Keep) break;
          if (std::isfinite(value) && value > 0.0001) {
            size = value;
            // The name goes with any accepted key-in, even one equal to the old size; a plain
            // confirm keeps both name and size.
            if (!blank_name(w.name)) {
              std::memset(w.name, ' ', 20);
              w.kind = 0;
            }
            break;
          }
          shownum(ask, size);
          msg(9047);
          msg(refuse);
        }
        if (!anew) opmode = height ? 5 : 6;
        break;
      }
      case 5: {  // scale
        shownum(9005, w.v[3]);
        for (;;) {
          double value = 0;
          const Keyed k = key_number(state, value);
          if (k == Keyed::Other) {
            anew = true;
            break;
          }
          if (k == Keyed::Keep) break;
          if (plt_plscaleok(value)) {
            w.v[3] = value;
            break;
          }
          shownum(9005, w.v[3]);
          msg(9047);
          msg(9050);
        }
        if (!anew) opmode = 7;
        break;
      }
      case 6: {  // another format
        // The list works on copies, so a status other than 0 leaves the placement as it was, and
        // opmode stays 9 so nothing is redrawn.
        double h = w.v[4], wd = w.v[5];
        int32_t k = w.kind, fst = 0;
        char nm[20];
        std::memcpy(nm, w.name, 20);
        plt_fmtlist(h, wd, k, nm, fst);
        if (fst == 0) {
          w.v[4] = h;
          w.v[5] = wd;
          w.kind = k;
          std::memcpy(w.name, nm, 20);
          opmode = 8;
        }
        ms_prompt(kMenuAdjust, 0);
        break;
      }
      case 7: {  // fit to paper
        msg(9043);
        for (;;) {
          state = wait("00101");
          if (state != kKeyin) {
            anew = true;
            break;
          }
          double v[2] = {0, 0};
          const int32_t n = keyed(v, 2);
          if (n == 2 && v[0] > 0 && v[1] > 0) {
            const double s = plt_plfit(v[0], v[1], w.v[4], w.v[5]);
            // A placement of zero height or width gives no scale to fit.
            if (std::isfinite(s) && s > 0) w.v[3] = s;
            break;
          }
          msg(9047);
          msg(n == 2 ? 9049 : 9048);
        }
        if (!anew) opmode = 7;
        break;
      }
      default:
        break;
    }
    // A step broken off has changed nothing in w, so there is no redraw, and its input is handled
    // next without waiting.
    if (anew) {
      mn_show(0, kMenuAdjust, item);
      continue;
    }
    msg(modemsg);
    mn_show(0, kMenuAdjust, item);
    redisplay(opmode);
    state = wait("00011");
  }
  const char blank[20] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                          ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  // Every way out of the loop comes through here, so this display call is made before the context
  // is popped.
  plt_fmtview(2, w.v, blank, 1, st);
  if (pushed) ctx_popaux2(st);
  if (!confirmed) {
    for (int k = 0; k < 6; ++k) outvalues[k] = 0.0;
    std::memset(outname, ' ', 20);
    outkind = 0;
  }
  status = confirmed ? 0 : 1;
}
