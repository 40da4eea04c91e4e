/*
 * Builds a polyline point by point, with an optional arrowhead that is part of the same polyline
 * and adds four points to it. The interactive loop keeps the number of picked points in k, and the
 * input class decides whether a point is added, taken back or the line finished. A marker and an
 * echo follow the latest point; picking the marker finishes the line. Building and undo both
 * depend on the head's point count, so they must change together. Leaving the loop clears marker,
 * echo and popup, but a line already begun stays in the model.
 */
#include "tasks/markup/wlarrow.h"

#include "base/units.h"
#include "base/vec2.h"
#include "display/dpelem.h"
#include "graphics/giecho.h"
#include "model/ctx.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/mkrec.h"
#include "session/evreq.h"
#include "tasks/edmsg.h"
#include "tasks/markup/wlinput.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wlpanel.h"
#include "tasks/markup/wlpline.h"

namespace {

constexpr int32_t kArrowPopup = 10600006;
constexpr double kHeadLength = 0.25, kHeadHalfWidth = 0.067;

// The marker's kinds for picks; the input request clears them after every wait.
void marker_picks() {
  static constexpr int32_t kinds[2] = {1, 0};
  ctx_setaux1kinds(kinds, 1);
}

// Action 1 takes the element off the display, 0 draws it.
void draw(const ELEM_REF& e, int32_t action) {
  int32_t r = 0;
  dp_elem(5, action, e, r);
}

// The marker and the echo of the tool.
struct Cursor {
  ELEM_REF marker{0, 0};
  bool marker_shown = false, echo = false;
  void show(const double* p, int32_t view) {
    int32_t st = 0;
    ed_marker(marker_shown ? 2 : 1, 2, p, marker, st);
    // A failed call on a marker already up still counts it as shown, so remove can take it down
    // later.
    marker_shown = st == 0 || marker_shown;
    const float f[3] = {static_cast<float>(p[0]), static_cast<float>(p[1]), 0.0f};
    gi_inpecho(3, 4, 0, f, view, f);
    echo = true;
  }
  void remove(const double* p) {
    if (!marker_shown) return;
    int32_t st = 0;
    ed_marker(3, 2, p, marker, st);
    marker_shown = false;
  }
  void stop_echo() {
    if (!echo) return;
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    gi_inpecho(2, 1, 0, zero, 0, zero);
    echo = false;
  }
  // Compares the model records behind the two handles, not the handle numbers, so different
  // handles to one model still match.
  bool is_marker(int32_t hdl, int32_t off) const {
    return marker_shown && marker.off != 0 && off == marker.off &&
           md_recptr(hdl) == md_recptr(marker.hdl);
  }
};

}  // namespace

// The first point moves back to the base of the head, and four points go in before it: base, one
// corner, tip, other corner. With one unit per inch, a line from (0, 0) to (2, 0) becomes (0.25,
// 0), (0.25, 0.067), (0, 0), (0.25, -0.067), (0.25, 0), (2, 0). The tip is therefore the third
// point.
void wl_arrowhead(const ELEM_REF& line, int32_t& status) {
  if (wl_plcount(line) < 2) {
    status = 1;
    return;
  }
  double p[4] = {0, 0, 0, 0};
  el_getpts(line, 4, 1, p);
  const double* p1 = p;
  const double* p2 = p + 2;
  // Coincident points give no direction, and the division by len below needs a nonzero length.
  if (wl_coincide(p1, p2)) {
    status = 1;
    return;
  }
  const double d[2] = {p2[0] - p1[0], p2[1] - p1[1]};
  const double len = vec_len2(d);
  const double u[2] = {d[0] / len, d[1] / len}, nrm[2] = {-u[1], u[0]};
  const double U = drwunits.upi;
  const double a[2] = {p1[0] + kHeadLength * U * u[0], p1[1] + kHeadLength * U * u[1]};
  const double w = kHeadHalfWidth * U;
  const double head[8] = {a[0],  a[1],  a[0] + w * nrm[0], a[1] + w * nrm[1],
                          p1[0], p1[1], a[0] - w * nrm[0], a[1] - w * nrm[1]};
  el_putpts(line, 2, 1, a);
  el_insvals(line, 8, 1, head, status);
}

void wl_mkarrow(const int32_t& arrow, const int32_t& n, const double* points, ELEM_REF& line,
                int32_t& status) {
  wl_mkpline(n, points, line, status);
  if (status == 0 && arrow == 1) wl_arrowhead(line, status);
}

// With a head, a line of two picked points holds six. Taking one back leaves r = 5, so the whole
// line is deleted and the tip, at values 5 and 6, is returned. With three picked points r is 6,
// and an ordinary point removal is enough.
void wl_undopt(const int32_t& arrow, const ELEM_REF& line, const int32_t& n, double* last,
               int32_t& status) {
  if (arrow == 0) {
    wl_delpts(line, n, last, status);
    return;
  }
  if (arrow != 1) {
    status = 2;
    return;
  }
  const int32_t r = wl_plcount(line) - n;
  if (r >= 6) {
    wl_delpts(line, n, last, status);
  } else if (r == 5) {
    // Only the arrowhead and the tip would remain: the line goes, the tip is the last point.
    el_getpts(line, 2, 5, last);
    el_delete(line, status);
  } else {
    status = 1;
  }
}

void wl_arrow(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state) {
  wl_togcode(kArrowPopup, wl_opts.arrowswitch);
  int32_t k = 0;  // the tool's state: 0 no point, 1 one point, k >= 2 a line of k points
  ELEM_REF line{0, 0};
  int32_t arrow = 0, view = 0, st = 0;
  double last[2] = {0.0, 0.0}, prev[2] = {0.0, 0.0};
  Cursor cur;
  auto first_point = [&] {
    ev_getpos(last);
    ev_getval(view);
    k = 1;
    cur.show(last, view);
  };
  for (;;) {
    marker_picks();
    if (k == 0) {
      wl_msgline(2, 600017);
      wl_input("01001100", cls, o1, o2, o3, o4);
      if (cls == 5 || cls == 6) break;
      if (cls == 2) first_point();
      continue;
    }
    if (k == 1) {
      wl_msgline(2, 600020);
      wl_input("01011100", cls, o1, o2, o3, o4);
      if (cls == 5 || cls == 6) break;
      if (cls == 2) {
        prev[0] = last[0];
        prev[1] = last[1];
        ev_getpos(last);
        ev_getval(view);
        // Fixed when the line is created: undo must use the form this line was built with, even if
        // the setting changes meanwhile.
        arrow = wl_set.arrowcopy;
        const double two[4] = {prev[0], prev[1], last[0], last[1]};
        wl_mkarrow(arrow, 2, two, line, st);
        if (st == 0) {
          k = 2;
          cur.remove(prev);
          draw(line, 0);
          cur.show(last, view);
        } else {
          // The position read above overwrote last; the marker still stands at the earlier point.
          last[0] = prev[0];
          last[1] = prev[1];
          wl_msgline(3, st == 1 ? 600066 : 600071);
        }
      } else if (cls == 4) {
        k = 0;
        cur.remove(last);
        cur.stop_echo();
      }
      continue;
    }
    // A line of k points.
    wl_msgline(2, 600019);
    wl_input("11011100", cls, o1, o2, o3, o4);
    if (cls == 5 || cls == 6) break;
    if (cls == 1) {
      if (!cur.is_marker(o1, o2)) continue;
      // The line is finished: a new one may start, or the second button takes it away.
      cur.remove(last);
      cur.stop_echo();
      k = 0;
      const ELEM_REF finished = line;
      line = ELEM_REF{0, 0};
      // This is a second wait within one pass, so the kinds set at the loop head are already gone.
      marker_picks();
      wl_msgline(2, 600021);
      wl_input("11011100", cls, o1, o2, o3, o4);
      if (cls == 5 || cls == 6) break;
      if (cls == 2) {
        first_point();
      } else if (cls == 4) {
        draw(finished, 1);
        el_delete(finished, st);
      }
      continue;
    }
    if (cls == 2) {
      prev[0] = last[0];
      prev[1] = last[1];
      ev_getpos(last);
      ev_getval(view);
      wl_addpt(line, 1, last, st);
      if (st == 0) {
        draw(line, 1);
        ++k;
        cur.remove(prev);
        draw(line, 0);
        cur.show(last, view);
      } else {
        last[0] = prev[0];
        last[1] = prev[1];
        wl_msgline(3, st == 1 ? 600066 : 600071);
      }
      continue;
    }
    if (cls == 4) {
      draw(line, 1);
      // The undo overwrites last, but removing the marker needs the position where it stands now.
      const double was[2] = {last[0], last[1]};
      wl_undopt(arrow, line, 1, last, st);
      // At k = 2 the status is not consulted: the tool falls back to one point and drops its line
      // reference.
      if (st != 0 && k > 2) {
        // Nothing was taken back: the line as it was.
        last[0] = was[0];
        last[1] = was[1];
        draw(line, 0);
        continue;
      }
      --k;
      cur.remove(was);
      if (k >= 2)
        draw(line, 0);
      else
        line = ELEM_REF{0, 0};  // deleted with its second point
      cur.show(last, view);
    }
  }
  state = 2;
  // Both calls return at once when nothing is up, so this single exit serves every state of the
  // tool.
  cur.remove(last);
  cur.stop_echo();
  wl_paneldel(kArrowPopup);
}
