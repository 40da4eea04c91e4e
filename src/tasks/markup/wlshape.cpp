/*
 * Runs the four drawing tools for box, ellipse, polygon and circle, and builds their fills.
 * tool_frame waits for a first position and hands over to the tool's reader, which takes the
 * remaining input and calls a wl_mk routine; that routine makes a temporary element, and convert
 * turns it into the fill and deletes it. The readers fetch the first point from the last input, so
 * they must run before another wait replaces it. The input that ends a tool travels back to the
 * caller in cls and o1 to o4. The box and polygon inputs can also be called on their own, with the
 * same need for a preceding position.
 */
#include "tasks/markup/wlshape.h"

#include <cmath>

#include "base/units.h"
#include "base/vec2.h"
#include "display/dpelem.h"
#include "graphics/giecho.h"
#include "graphics/wm.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "modelfile/mfconic.h"
#include "regen/afca.h"
#include "session/evreq.h"
#include "tasks/edmsg.h"
#include "tasks/markup/wlfill.h"
#include "tasks/markup/wlinput.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wlpanel.h"
#include "tasks/markup/wlpline.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kFillPopup = 10600001;
constexpr int32_t kMsgOtherViewport = 600065, kMsgDegenerate = 600066, kMsgFailed = 600071;

// The kinds of the first auxiliary context: the marker element, so that a pick finds it.
// The input request clears the setting after every wait, so it is made before each one.
void marker_picks() {
  static constexpr int32_t kinds[2] = {1, 0};
  ctx_setaux1kinds(kinds, 1);
}

// The echo takes single precision coordinates. Kind 5 serves the box input, kind 4 the circle and
// the polygon.
void echo_from(int32_t kind, const double* p, int32_t view) {
  const float f[3] = {static_cast<float>(p[0]), static_cast<float>(p[1]), 0.0f};
  gi_inpecho(3, kind, 0, f, view, f);
}
// Every way out of an input loop that started an echo has to come through here, or the echo keeps
// running.
void echo_end() {
  const float zero[3] = {0.0f, 0.0f, 0.0f};
  gi_inpecho(2, 1, 0, zero, 0, zero);
}

void draw(const ELEM_REF& e) {
  int32_t r = 0;
  dp_elem(5, 0, e, r);
}
void erase(const ELEM_REF& e) {
  int32_t r = 0;
  dp_elem(5, 1, e, r);
}
// Does nothing for an empty reference and empties the caller's afterwards, so a repeated call is
// harmless.
void remove(ELEM_REF& e) {
  if (e.off == 0) return;
  int32_t st = 0;
  el_delete(e, st);
  e = ELEM_REF{0, 0};
}

// Status 1 means a shape too small to make; every other failure shares the general message.
int32_t message_of(int32_t status) {
  return status == 1 ? kMsgDegenerate : kMsgFailed;
}

// Converts the temporary element, draws the fill when it was made, and deletes the
// temporary element in every case.
void convert(ELEM_REF temp, ELEM_REF& fill, int32_t& status) {
  wl_tofill(temp, fill, status);
  if (status == 0) draw(fill);
  // temp is a copy, so the caller's reference is not emptied and must not be used after the
  // conversion.
  remove(temp);
}

// One shape read by a tool: made (the fill in shape), refused (a message shown) or the
// tool's end (the input that ended it is in the loop words).
enum class Read { kMade, kRefused, kEnd, kAgain };

using ShapeReader = Read (*)(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
                             ELEM_REF& shape);

// The frame the four tools share: the fill switch, the prompts by the made flag, undo of the
// last shape by the second button, the end on a menu choice or function key.
void tool_frame(int32_t first, int32_t second, ShapeReader read, int32_t& cls, int32_t& o1,
                int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state) {
  wl_togcode(kFillPopup, wl_opts.fillswitch);
  bool made = false;
  ELEM_REF last{0, 0};
  for (;;) {
    if (!made) {
      wl_msgline(2, first);
      wl_input("01001100", cls, o1, o2, o3, o4);
    } else {
      wl_msgline(2, second);
      wl_input("01011100", cls, o1, o2, o3, o4);
    }
    if (cls == 2) {
      // Cleared before reading, so a new first point gives up the undo of the previous shape even
      // if the new one is refused.
      made = false;
      ELEM_REF shape{0, 0};
      // kRefused and kAgain need no branch: made is already false, so the next pass shows the
      // first prompt again.
      const Read r = read(cls, o1, o2, o3, o4, shape);
      if (r == Read::kMade) {
        made = true;
        last = shape;
      } else if (r == Read::kEnd) {
        break;
      }
    } else if (cls == 4) {
      // The fill is taken off the display while it still exists, then deleted. Only the last shape
      // can be undone, since made is cleared here.
      if (made) {
        erase(last);
        remove(last);
      }
      made = false;
    } else if (cls == 5 || cls == 6) {
      break;
    }
  }
  state = 2;
  wl_paneldel(kFillPopup);
}

Read read_box(bool ellipse, int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
              ELEM_REF& shape) {
  wl_dispatch(1);
  double c1[2], c2[2], c3[2], c4[2];
  int32_t result = 0, st = 0;
  wl_boxinput(2, 600012, c1, c2, c3, c4, cls, o1, o2, o3, o4, result, st);
  if (result == 1) return Read::kEnd;
  if (ellipse)
    wl_mkellipse(c1, c2, c3, c4, shape, st);
  else
    wl_mkbox(c1, c2, c3, c4, shape, st);
  if (st == 0) return Read::kMade;
  wl_msgline(3, message_of(st));
  return Read::kRefused;
}
Read read_rect(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
               ELEM_REF& shape) {
  return read_box(false, cls, o1, o2, o3, o4, shape);
}
Read read_ellipse(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
                  ELEM_REF& shape) {
  return read_box(true, cls, o1, o2, o3, o4, shape);
}

Read read_polygon(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
                  ELEM_REF& shape) {
  wl_dispatch(1);
  ELEM_REF pl{0, 0};
  int32_t result = 0, st = 0;
  wl_polyinput(2, pl, cls, o1, o2, o3, o4, result, st);
  // State 2 is a menu choice or function key and ends the tool. The other case, the second button
  // with only the first point given, returns to the first prompt.
  if (result != 0) return st == 2 ? Read::kEnd : Read::kAgain;
  // The polyline is used up here whether or not a fill results, so nothing is left to delete.
  wl_mkpolygon(pl, shape, st);
  if (st == 0) return Read::kMade;
  wl_msgline(3, message_of(st));
  return Read::kRefused;
}

Read read_circle(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
                 ELEM_REF& shape) {
  double centre[2] = {0.0, 0.0};
  // The centre is the position that started the tool and must be fetched before wl_input below.
  ev_getpos(centre);
  int32_t view = 0;
  ev_getval(view);
  echo_from(4, centre, view);
  for (;;) {
    wl_msgline(2, 600015);
    wl_input("01001100", cls, o1, o2, o3, o4);
    // Any input but a position ends the whole tool, not just this circle.
    if (cls != 2) {
      echo_end();
      return Read::kEnd;
    }
    double point[2] = {0.0, 0.0};
    ev_getpos(point);
    wl_dispatch(1);
    int32_t st = 0;
    wl_mkcircle(centre, point, shape, st);
    if (st == 1) {
      // Too small: another point, the echo still running.
      wl_msgline(3, kMsgDegenerate);
      continue;
    }
    echo_end();
    if (st == 0) return Read::kMade;
    wl_msgline(3, kMsgFailed);
    return Read::kRefused;
  }
}

}  // namespace

void wl_box(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state) {
  tool_frame(600011, 600013, read_rect, cls, o1, o2, o3, o4, state);
}

void wl_ellipse(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
                int32_t& state) {
  tool_frame(600011, 600013, read_ellipse, cls, o1, o2, o3, o4, state);
}

void wl_polygon(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
                int32_t& state) {
  tool_frame(600017, 600021, read_polygon, cls, o1, o2, o3, o4, state);
}

void wl_circle(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
               int32_t& state) {
  tool_frame(600014, 600016, read_circle, cls, o1, o2, o3, o4, state);
}

// Splits the diagonal from p1 to p3 into its parts along and across the view's own x axis, so the
// box looks upright in a rotated view. For p1 (0,0) and p3 (4,3), angle 0 gives p2 (4,0) and p4
// (0,3); a quarter turn gives along 3 and across -4, hence p2 (0,3) and p4 (4,0).
void wl_boxcorners(const int32_t& window, const double* p1, const double* p3, double* p2,
                   double* p4) {
  float view[6] = {0, 0, 0, 0, 0, 0};
  int32_t parms[2] = {0, 0}, count = 0, st = 0;
  WMQVW2D(window, 2, view, count, parms, st);
  // With any other status the angle is taken as 0 and the box follows the coordinate axes.
  const double a = st == 0 || st == 1 ? static_cast<double>(view[1]) : 0.0;
  const double c = std::cos(a), s = std::sin(a);
  const double dx = p3[0] - p1[0], dy = p3[1] - p1[1];
  const double along = c * dx + s * dy, across = -s * dx + c * dy;
  p2[0] = p1[0] + along * c;
  p2[1] = p1[1] + along * s;
  p4[0] = p1[0] - across * s;
  p4[1] = p1[1] + across * c;
}

void wl_boxinput(const int32_t& mode, const int32_t& prompt, double* c1, double* c2, double* c3,
                 double* c4, int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
                 int32_t& result, int32_t& state) {
  // Window, view and first corner all belong to the input before this call, so they are read ahead
  // of the first wait. A window of 0 is replaced by the current one.
  int32_t window = 0, view = 0;
  ev_getaux(window);
  if (window == 0) {
    int32_t st = 0;
    WMQCURWD(window, st);
  }
  ev_getval(view);
  ev_getpos(c1);
  echo_from(5, c1, view);
  for (;;) {
    wl_msgline(2, prompt);
    wl_input("01001100", cls, o1, o2, o3, o4);
    if (cls != 2) {
      if (cls == 5 || cls == 6) {
        state = 2;
        result = 1;
        echo_end();
        return;
      }
      // Other inputs are ignored and the wait is repeated with the echo still running.
      continue;
    }
    int32_t here = 0;
    ev_getval(here);
    // Mode 2 accepts the second corner from another view; the box still follows the angle of the
    // first corner's window.
    if (mode != 2 && here != view) {
      wl_msgline(3, kMsgOtherViewport);
      continue;
    }
    ev_getpos(c3);
    wl_boxcorners(window, c1, c3, c2, c4);
    // Catches a box with no extent in one direction: at angle 0, (0,0) and (4,0) put c4 on c1. The
    // user may then give another corner.
    if (wl_coincide(c2, c1) || wl_coincide(c4, c1)) {
      wl_msgline(3, kMsgDegenerate);
      continue;
    }
    result = 0;
    state = 0;
    echo_end();
    return;
  }
}

void wl_polyinput(const int32_t& mode, ELEM_REF& polyline, int32_t& cls, int32_t& o1,
                  int32_t& o2, int32_t& o3, int32_t& o4, int32_t& result, int32_t& state) {
  result = 0;
  polyline = ELEM_REF{0, 0};
  // points counts the positions given, including the first, which is shown only by the marker. The
  // polyline exists from the second one on.
  int32_t points = 1, view = 0, st = 0;
  ev_getval(view);
  double first[2] = {0.0, 0.0}, last[2] = {0.0, 0.0};
  ev_getpos(first);
  last[0] = first[0];
  last[1] = first[1];
  ELEM_REF marker{0, 0};
  ed_marker(1, 2, first, marker, st);
  bool echo = false;
  for (;;) {
    // Restarted on every pass, because the last point moves with each addition or undo.
    echo_from(4, last, view);
    echo = true;
    marker_picks();
    // From three points on, the mask also accepts a pick, so a triangle is the smallest polygon
    // that can be closed.
    if (points < 3) {
      wl_msgline(2, 600020);
      wl_input("01011100", cls, o1, o2, o3, o4);
    } else {
      wl_msgline(2, 600018);
      wl_input("11011100", cls, o1, o2, o3, o4);
    }
    if (cls == 2) {
      int32_t here = 0;
      ev_getval(here);
      if (mode == 1 && here != view) {
        wl_msgline(3, kMsgOtherViewport);
        continue;
      }
      double p[2] = {0.0, 0.0};
      ev_getpos(p);
      if (points == 1) {
        const double two[4] = {last[0], last[1], p[0], p[1]};
        wl_mkpline(2, two, polyline, st);
      } else {
        wl_inspts(polyline, 1, p, st);
      }
      if (st == 0) {
        // points still holds the old count: at 1 the polyline has just been made and nothing of it
        // is on the display yet.
        if (points >= 2) erase(polyline);
        ++points;
        draw(polyline);
        last[0] = p[0];
        last[1] = p[1];
      } else {
        wl_msgline(3, message_of(st));
      }
    } else if (cls == 4) {
      if (points > 1) {
        erase(polyline);
        // Undoing the second point drops the count to 1 and the reference is emptied, so the next
        // position makes a new polyline.
        --points;
        wl_delpts(polyline, 1, last, st);
        if (points >= 2)
          draw(polyline);
        else
          polyline = ELEM_REF{0, 0};  // deleted with its last point
      } else {
        // Only the first point is left to undo, so the polygon is given up. State 999 tells this
        // apart from the 2 of a menu choice or function key.
        state = 999;
        result = 1;
        break;
      }
    } else if (cls == 5 || cls == 6) {
      // An unfinished outline is taken off the display and deleted, so the caller gets an empty
      // reference.
      if (polyline.off != 0) {
        erase(polyline);
        remove(polyline);
      }
      result = 1;
      state = 2;
      break;
    } else if (cls == 1 && marker.off != 0 && o2 == marker.off &&
               md_recptr(o1) == md_recptr(marker.hdl) && polyline.off != 0) {
      // Picking the marker closes the outline by adding the first point again, which wl_closepl
      // later requires: three given points are stored as four. If the insertion fails, the loop
      // goes on with the outline as input.
      wl_inspts(polyline, 1, first, st);
      if (st == 0) {
        erase(polyline);
        state = 0;
        break;
      }
      wl_msgline(3, message_of(st));
    }
  }
  // All exits meet here, so neither the marker nor the echo outlives the input. The marker call
  // has its own status word and leaves state alone.
  if (marker.off != 0) ed_marker(3, 2, first, marker, st);
  if (echo) echo_end();
}

// Status 1 means the element is not a 21/0 polyline, 2 that it has fewer than two points or its
// ends do not coincide. The polyline is left undeleted on failure; that is up to the caller.
void wl_closepl(const ELEM_REF& polyline, int32_t& status) {
  int32_t type = 0, sub = 0;
  el_gettypes(polyline, type, sub);
  if (type != 21 || sub != 0) {
    status = 1;
    return;
  }
  const int32_t p = wl_plcount(polyline);
  double a[2] = {0.0, 0.0}, b[2] = {0.0, 0.0};
  el_getpts(polyline, 2, 1, a);
  // The position counts single values from 1: with 4 points the last one starts at value 7.
  el_getpts(polyline, 2, 2 * p - 1, b);
  if (p < 2 || !wl_coincide(a, b)) {
    status = 2;
    return;
  }
  // The changed subtype means a second call for the same polyline returns 1.
  el_setsubtype(4, polyline);
  status = 0;
}

void wl_mkbox(const double* c1, const double* c2, const double* c3, const double* c4,
              ELEM_REF& fill, int32_t& status) {
  fill = ELEM_REF{0, 0};
  // Only the diagonal is checked here; wl_boxinput has already refused a box that is flat in one
  // direction.
  if (wl_coincide(c3, c1)) {
    status = 1;
    return;
  }
  const double pts[10] = {c1[0], c1[1], c2[0], c2[1], c3[0], c3[1], c4[0], c4[1], c1[0], c1[1]};
  ELEM_REF pl{0, 0};
  wl_mkpline(5, pts, pl, status);
  if (status != 0) return;
  wl_closepl(pl, status);
  if (status != 0) {
    remove(pl);
    return;
  }
  convert(pl, fill, status);
}

void wl_mkellipse(const double* c1, const double* c2, const double* c3, const double* c4,
                  ELEM_REF& fill, int32_t& status) {
  fill = ELEM_REF{0, 0};
  // The half-axes follow the view's axes: the box is degenerate when either is shorter than
  // the point tolerance, whatever the view's angle.
  const double u[2] = {(c2[0] - c1[0]) / 2.0, (c2[1] - c1[1]) / 2.0};
  const double v[2] = {(c4[0] - c1[0]) / 2.0, (c4[1] - c1[1]) / 2.0};
  const double tol = drwunits.pttol;
  // Written as a negated comparison so that a length that is not a number is refused too.
  if (!(vec_len2(u) >= tol) || !(vec_len2(v) >= tol)) {
    status = 1;
    return;
  }
  // Centre, two half-axes and the range of a full turn. Corners (0,0), (4,0), (4,2), (0,2) give
  // centre (2,1) and half-axes (2,0) and (0,1).
  const double arc[8] = {(c1[0] + c3[0]) / 2.0, (c1[1] + c3[1]) / 2.0, u[0], u[1], v[0], v[1],
                         0.0, kTwoPi};
  ELEM_REF conic{0, 0};
  mf_openel9(arc, conic, status);
  if (status != 0) {
    // Covers a failure that still left an element behind; an empty reference is skipped.
    remove(conic);
    return;
  }
  convert(conic, fill, status);
}

void wl_mkcircle(const double* centre, const double* point, ELEM_REF& fill, int32_t& status) {
  fill = ELEM_REF{0, 0};
  const double r = vec_dist2(centre, point);
  // Refuses a radius below the tolerance with status 1, on which read_circle asks for another
  // point.
  if (!(r >= afca.tol2)) {
    status = 1;
    return;
  }
  const int32_t desc[8] = {3, 0, 1, 0, 0, 0, 0, 0};
  // Centre, radius, and the start and end angles of a full turn.
  const double v[5] = {centre[0], centre[1], r, 0.0, kTwoPi};
  ELEM_REF circle{0, 0};
  int32_t id = 0;
  el_newrec(desc, 5, v, id, circle, status);
  if (status != 0) return;
  convert(circle, fill, status);
}

// Takes over the polyline: it is deleted whether closing fails, the conversion fails or the fill
// is made. The caller must not use its reference afterwards.
void wl_mkpolygon(const ELEM_REF& polyline, ELEM_REF& fill, int32_t& status) {
  fill = ELEM_REF{0, 0};
  wl_closepl(polyline, status);
  if (status != 0) {
    ELEM_REF pl = polyline;
    remove(pl);
    return;
  }
  convert(polyline, fill, status);
}
