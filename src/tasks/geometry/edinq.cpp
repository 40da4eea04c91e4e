// Element values by type, the comparison of two picks and the transformation panel of the
// geometry task.
#include "tasks/geometry/edinq.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <span>
#include <vector>

#include "annotation/dimgeomlin.h"
#include "annotation/txtquery.h"
#include "base/place.h"
#include "base/timer.h"
#include "base/units.h"
#include "base/vec2.h"
#include "datatran/common/dtmsgtext.h"
#include "display/screen/dparea.h"
#include "display/dpelem.h"
#include "graphics/bd_graphics.h"
#include "graphics/gica.h"
#include "graphics/giphigs.h"
#include "model/attr.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/mfconic.h"
#include "regen/rgconic.h"
#include "regen/rgxfhelp.h"
#include "session/evinit.h"
#include "session/evreq.h"
#include "tasks/edmsg.h"
#include "tasks/geometry/edxfvec.h"
#include "tavrin.h"
#include "ui/angfmt.h"
#include "ui/cstab.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// ---- showing values ------------------------------------------------------------------------

void msg(int32_t n) {
  pcmsg(&n);
}
void num(int32_t n, double v) {
  ms_shownum(n, 1, &v);
}
void ints(int32_t n, int32_t count, const int32_t* v) {
  ev_msgparm(n, count, v);
}
void one_int(int32_t n, int32_t v) {
  ev_msgparm(n, 1, &v);
}

// Waits for the next input of the page: the pick kinds of the first auxiliary context set
// to points, lines, circles and conics first; message line 3 cleared after it.
void wait(const char* mask, int32_t& state) {
  static constexpr int32_t kinds[5] = {1, 2, 3, 4, 0};
  ctx_setaux1kinds(kinds, 1);
  state = 0;
  ev_reqinput(mask, state);
  ms_clrline(3);
}

// The frame of one inquiry: placement A, the view placement B and the transformation T.
struct Frame {
  const double* a;
  const double* b;
  const double* t;
  double scale() const { return a[4] != 0.0 ? a[4] : 1.0; }
  // A model point in the coordinates of the view of the pick.
  void view(const double* p, double* r) const { xf_pt2(2, a, p, r); }
  // A model point (with its z) in 3-D model coordinates.
  void global(const double* p, double z, double* r) const {
    double q[3] = {0.0, 0.0, z};
    xf_pt2(2, b, p, q);
    xf_pt3(3, t, q, r);
  }
  // Messages nx, ny with a point in view coordinates.
  void show_view(int32_t nx, int32_t ny, const double* p) const {
    double v[2];
    view(p, v);
    num(nx, v[0]);
    num(ny, v[1]);
  }
  // Messages 1025, 1008 and 1009 with a point in 3-D.
  void show_global(const double* p, double z) const {
    double g[3];
    global(p, z, g);
    num(1025, g[0]);
    num(1008, g[1]);
    num(1009, g[2]);
  }
};

// Shows the pages in turn: a class-4 input turns the page (the first again after the
// last), any other input ends the display. Message line 2 is cleared at the end.
void paged(const std::vector<std::function<void()>>& pages, int32_t& state) {
  std::size_t p = 0;
  for (;;) {
    // A page shows only its own values: what the page before left goes first.
    ms_clrline(2);
    pages[p]();
    wait(ED_MASKPAGES, state);
    if (state != 4) break;
    p = (p + 1) % pages.size();
  }
  ms_clrline(2);
}

// Shows one message and waits once (a failure or a single page).
void fail_once(int32_t n, int32_t& state) {
  msg(n);
  wait(ED_MASKONE, state);
  ms_clrline(2);
}

// At most n values of the element from index i; values the element does not hold are 0.
// Returns the number of values that it holds from i on (0 when none).
int32_t values(const ELEM_REF& e, int32_t n, int32_t i, double* v) {
  for (int32_t k = 0; k < n; ++k) v[k] = 0.0;
  if (e.off == 0 || !el_reflive(e)) return 0;
  int32_t count = 0;
  el_datcount(2, e, count);
  const int32_t have = std::clamp(count - i, 0, n);
  if (have > 0) el_getpts(e, have, i, v);
  return std::max(count - i, 0);
}

// Degrees and degrees, minutes, seconds of an angle in radians.
void angle_of(double radians, double& degrees, int32_t* dms) {
  ut_angconv(1, radians, degrees, dms);
}

// The direction of a line's normal (l1, l2) in the view: its angle and the opposite angle,
// in degrees and as degrees, minutes, seconds.
struct Direction {
  double deg = 0.0, opp = 0.0;
  int32_t dms[4] = {0, 0, 0, 0}, odms[4] = {0, 0, 0, 0};
};
Direction direction_of(const Frame& f, double l1, double l2) {
  Direction d;
  const double n[2] = {l1, l2};
  double r[2];
  xf_vec2(2, f.a, n, r);
  angle_of(std::atan2(-r[0], r[1]), d.deg, d.dms);
  d.opp = d.deg >= 0.0 ? d.deg - 180.0 : d.deg + 180.0;
  double rad = 0.0;
  ut_angconv(2, rad, d.opp, d.odms);
  return d;
}

// The three pages of a line direction: length and angles, the angles as degrees,
// minutes, seconds.
void direction_pages(std::vector<std::function<void()>>& pages, double length, const Direction& d,
                     bool heading) {
  pages.push_back([=] {
    if (heading) msg(1001);
    num(1010, length);
    num(1011, d.deg);
    num(1012, d.opp);
  });
  pages.push_back([=] {
    num(1010, length);
    ints(1013, 3, d.dms);
    ints(1014, 3, d.odms);
  });
}

}  // namespace

// ---- the families ------------------------------------------------------------------------

void ed_inqpoint(const ELEM_REF& e, const double* a, const double* b, const double* t,
                 int32_t& state) {
  const Frame f{a, b, t};
  const bool with_z = el_getsubtype(e) == 5;
  double p[3];
  values(e, with_z ? 3 : 2, 0, p);
  const double z = with_z ? p[2] : 0.0;
  paged({[&] {
           msg(1001);
           f.show_view(1007, 1008, p);
           if (with_z) num(1009, z);
         },
         [&] { f.show_global(p, z); }},
        state);
}

void ed_inqline(const ELEM_REF& e, const double* a, const double* b, const double* t,
                int32_t& state) {
  const Frame f{a, b, t};
  double l[5];
  values(e, 5, 0, l);
  double sp[2] = {0, 0}, ep[2] = {0, 0}, st[2], et[2];
  int32_t gs = 0;
  el_geom(e, sp, ep, st, et, gs);
  const double len = (l[4] - l[3]) / f.scale();
  const Direction d = direction_of(f, l[0], l[1]);
  const double constant = (l[2] - l[0] * a[0] - l[1] * a[1]) / f.scale();
  // A line of a view set says so before its values.
  int32_t count = 0, codes[16], kinds[16], counts[16];
  el_viewsubs(e, 16, count, codes, kinds, counts);
  for (int32_t k = 0; k < std::min(count, 16); ++k)
    if (codes[k] == 34000 && counts[k] > 0) {
      ms_clrline(2);
      msg(1283);
      break;
    }
  std::vector<std::function<void()>> pages;
  direction_pages(pages, len, d, true);
  pages.push_back([&] {
    num(1015, l[0]);
    num(1016, l[1]);
    num(1017, constant);
  });
  pages.push_back([&] { f.show_view(1018, 1019, sp); });
  pages.push_back([&] { f.show_view(1020, 1021, ep); });
  paged(pages, state);
}

void ed_inqcircle(const ELEM_REF& e, const double* a, const double* b, const double* t,
                  int32_t& state) {
  const Frame f{a, b, t};
  double c[5];
  values(e, 5, 0, c);
  double sp[2] = {0, 0}, ep[2] = {0, 0}, st[2], et[2];
  int32_t gs = 0;
  el_geom(e, sp, ep, st, et, gs);
  double deg = 0.0;
  int32_t d0[4] = {}, d1[4] = {};
  angle_of(c[3], deg, d0);
  angle_of(c[4], deg, d1);
  const double arc = std::fabs(c[4] - c[3]) * c[2] / f.scale();
  paged({[&] {
           msg(1001);
           f.show_view(1007, 1008, c);
           num(1022, c[2] / f.scale());
         },
         [&] {
           ints(1023, 3, d0);
           ints(1024, 3, d1);
           num(1043, arc);
         },
         [&] { f.show_view(1018, 1019, sp); }, [&] { f.show_view(1020, 1021, ep); }},
        state);
}

void ed_inqellipse(const ELEM_REF& e, const double* a, const double* b, const double* t,
                   int32_t& state) {
  const Frame f{a, b, t};
  double r[8];
  int32_t st = 0;
  rg_geomfix(1, e, r, st);
  if (st != 0) {
    fail_once(25000, state);
    return;
  }
  const double* centre = r;
  double u[2], v[2];
  xf_vec2(2, a, r + 2, u);
  xf_vec2(2, a, r + 4, v);
  const double la = 2.0 * vec_len2(u) / f.scale(), lb = 2.0 * vec_len2(v) / f.scale();
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, off = 0;
  el_geomcurve(e, n, k1, t1, k2, t2, off);
  const double arc = el_curvelen(e, k1, t1, k2, t2) / f.scale();
  double sp[2] = {0, 0}, ep[2] = {0, 0}, stn[2], etn[2];
  int32_t gs = 0;
  el_geom(e, sp, ep, stn, etn, gs);
  auto at = [&](double p) {
    return std::atan2(std::cos(p) * u[1] + std::sin(p) * v[1],
                      std::cos(p) * u[0] + std::sin(p) * v[0]);
  };
  double a0 = at(r[6]), a1 = at(r[7]);
  if (a0 < -drwunits.pttol) a0 += kTwoPi;
  if (a1 < drwunits.pttol) a1 += kTwoPi;
  double deg = 0.0;
  int32_t d0[4] = {}, d1[4] = {}, dx[4] = {};
  angle_of(a0, deg, d0);
  angle_of(a1, deg, d1);
  angle_of(std::atan2(u[1], u[0]), deg, dx);
  bool first = true;
  paged({[&] {
           if (first) msg(1001);
           first = false;
           f.show_view(1007, 1008, centre);
         },
         [&] {
           num(1035, la);
           num(1036, lb);
           num(1043, arc);
         },
         [&] { f.show_view(1018, 1019, sp); }, [&] { f.show_view(1020, 1021, ep); },
         [&] {
           ints(1023, 3, d0);
           ints(1024, 3, d1);
           ints(1037, 3, dx);
         }},
        state);
}

void ed_inqview(const double* a, const double* b, const double* t, int32_t& state) {
  const Frame f{a, b, t};
  const double origin[2] = {a[0], a[1]};
  const std::vector<std::function<void()>> pages = {[&] {
                                                      msg(1001);
                                                      num(1007, a[0]);
                                                      num(1008, a[1]);
                                                    },
                                                    [&] {
                                                      num(1015, a[2]);
                                                      num(1016, a[3]);
                                                      num(1038, a[4]);
                                                    },
                                                    [&] { f.show_global(origin, 0.0); }};
  std::size_t p = 0;
  for (;;) {
    ms_clrline(2);
    if (p < pages.size()) {
      pages[p]();
      wait(ED_MASKPAGES, state);
      if (state != 4) break;
      ++p;
      continue;
    }
    // The last page is the transformation panel; class 4 there shows the first page again.
    msg(1062);
    ed_view3d(t, state);
    if (state != 4) break;
    p = 0;
  }
  ms_clrline(2);
}

void ed_inqbox(const ELEM_REF& e, const double* a, const double* b, const double* t,
               int32_t& state) {
  const Frame f{a, b, t};
  double v[7];
  values(e, 7, 0, v);
  const double c1[2] = {v[1], v[2]};
  paged({[&] {
           msg(1001);
           f.show_view(1007, 1008, c1);
         },
         [&] {
           num(1047, std::fabs(v[5] - v[1]) / f.scale());
           num(1048, std::fabs(v[6] - v[2]) / f.scale());
         },
         [&] { f.show_global(c1, 0.0); }},
        state);
}

namespace {

// Steps through the points of an element with class-4 input: message 1001 first and from
// point `last_head` on, `between` before; each step shows point i (1-based) with a marker
// of kind 1, whose marker goes at the next input. After `count` points the totals come
// again.
void step_points(const Frame& f, int32_t count, int32_t last_head, int32_t between,
                 const std::function<void()>& totals,
                 const std::function<const double*(int32_t)>& point,
                 const std::function<void(int32_t)>& extra, int32_t& state) {
  ELEM_REF marker{0, 0};
  bool have_marker = false;
  int32_t i = 0;
  totals();
  for (;;) {
    msg(i == 0 || i >= last_head ? 1001 : between);
    wait(ED_MASKPAGES, state);
    if (have_marker) {
      int32_t ms = 0;
      ed_marker(ED_MKDELETE, ED_MKPOINT, nullptr, marker, ms);
      have_marker = false;
    }
    if (state != 4) break;
    ms_clrline(2);
    if (i >= count) {
      i = 0;
      totals();
      continue;
    }
    ++i;
    extra(i);
    int32_t ms = 0;
    ed_marker(ED_MKCREATE, ED_MKPOINT, point(i), marker, ms);
    have_marker = ms == 0;
    double v[2];
    f.view(point(i), v);
    one_int(1052, i);
    num(1053, v[0]);
    one_int(1054, i);
    num(1055, v[1]);
  }
  ms_clrline(2);
}

}  // namespace

void ed_inqpolyline(const ELEM_REF& e, const double* a, const double* b, const double* t,
                    int32_t& state) {
  const Frame f{a, b, t};
  int32_t n = 0, st = 0;
  double line[5];
  el_geomconv(2, e, nullptr, n, line, st);
  // The segments are bounded by the points the element holds: n + 1 points from index 1.
  double none[1];
  const int32_t held = values(e, 0, 1, none) / 2;
  n = std::clamp(n, 0, std::max(held - 1, 0));
  std::vector<double> q(2 * static_cast<std::size_t>(n + 1), 0.0);
  if (held > 0) values(e, 2 * (n + 1), 1, q.data());
  auto pt = [&](int32_t k) { return q.data() + 2 * (k - 1); };  // Q1 .. Qn+1
  auto seglen = [&](int32_t s) {
    return std::hypot(pt(s + 1)[0] - pt(s)[0], pt(s + 1)[1] - pt(s)[1]) / f.scale();
  };
  double total = 0.0;
  for (int32_t s = 1; s <= n; ++s) total += seglen(s);
  step_points(
      f, n + 1, n, 1051,
      [&] {
        one_int(1049, n);
        num(1050, total);
      },
      pt,
      [&](int32_t i) {
        // The last point ends no segment: it is shown alone.
        if (i > n) return;
        one_int(1056, i);
        num(1057, seglen(i));
      },
      state);
}

void ed_inqpoints(const ELEM_REF& e, const double* a, const double* b, const double* t,
                  int32_t& state) {
  const Frame f{a, b, t};
  double value = 0.0, pts[8] = {};
  int32_t m = 0, st = 0;
  pa_getval(e, value, m, pts, st);
  if (st != 0) {
    fail_once(25000, state);
    return;
  }
  m = std::clamp(m, 0, 4);
  step_points(
      f, m, m, 1059,
      [&] {
        num(1060, value);
        one_int(1061, m);
      },
      [&](int32_t k) { return static_cast<const double*>(pts + 2 * (k - 1)); }, [](int32_t) {},
      state);
}

void ed_inqtext(const ELEM_REF& e, const double* a, const double* b, const double* t,
                int32_t& state) {
  const Frame f{a, b, t};
  int32_t types[2] = {0, 0}, bytes = 0, st = 0;
  double p[TXT_QPOINTS] = {};
  txt_query(1, e, types, p, nullptr, bytes, std::span<TEXT16>{}, st);
  const double* P = p;
  const double* Q = p + 2;
  const int32_t type = types[0], sub = types[1];
  auto single = [&](bool radius) {
    msg(1000);
    f.show_view(1007, 1008, P);
    if (radius) num(1022, Q[0] / f.scale());
    wait(ED_MASKONE, state);
  };
  if (type == 1002 || (type == 3014 && sub == 2)) {
    single(false);
  } else if (type == 3018 && sub == 1) {
    paged({[&] {
             msg(1001);
             f.show_view(1018, 1019, P);
           },
           [&] { f.show_view(1020, 1021, Q); }},
          state);
  } else if (type == 3018 && (sub == 2 || sub == 3)) {
    single(sub == 2);
  } else if (type == 3018 && sub == 4) {
    const double len = std::hypot(Q[0] - P[0], Q[1] - P[1]) / f.scale();
    // The leader line: the note's first reference, or its second when the first is no
    // line piece of subtype 9 or 10.
    ELEM_REF refs[2] = {{0, 0}, {0, 0}};
    if (el_datlen(e) >= 1) el_getrefs(e, 1, 0, refs);
    if (el_datlen(e) >= 2) el_getrefs(e, 1, 1, refs + 1);
    ELEM_REF ln = refs[0];
    if (ln.off == 0 || !el_reflive(ln) || (el_getsubtype(ln) != 9 && el_getsubtype(ln) != 10))
      ln = refs[1];
    double l[5];
    values(ln.off != 0 && el_reflive(ln) ? ln : ELEM_REF{0, 0}, 5, 0, l);
    const Direction d = direction_of(f, l[0], l[1]);
    std::vector<std::function<void()>> pages;
    direction_pages(pages, len, d, true);
    pages.push_back([&] { f.show_view(1018, 1019, P); });
    pages.push_back([&] { f.show_view(1020, 1021, Q); });
    paged(pages, state);
  } else {
    fail_once(25000, state);
  }
  ms_clrline(2);
  ms_clrline(3);
}

void ed_inqimage(const ELEM_REF& e, const double* a, const double* b, const double* t,
                 int32_t& state) {
  const Frame f{a, b, t};
  int32_t w[6] = {}, st = 0;
  pa_getints(e, 6, 0, w, st);
  float fw[6];
  std::memcpy(fw, w, sizeof fw);
  const double x0 = fw[0], y0 = fw[1], ppu = fw[5];
  const int32_t rows = w[2], cols = w[3];
  // The pixels per drawing unit divide every size: a value that is not above 0 (or not a
  // number) gives no values.
  if (st != 0 || !(ppu > 0.0) || !std::isfinite(ppu) || !std::isfinite(x0) || !std::isfinite(y0)) {
    fail_once(25000, state);
    return;
  }
  const double c1[2] = {x0, y0};
  const double c2[2] = {x0 + cols / ppu, y0 - rows / ppu};
  const double mid[2] = {0.5 * (c1[0] + c2[0]), 0.5 * (c1[1] + c2[1])};
  const double res = std::floor(ppu * drwunits.upi + 0.5);
  const int32_t resolution =
      res >= 2147483647.0 ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(res);
  const int64_t cells = static_cast<int64_t>(rows) * cols;
  const int32_t count = static_cast<int32_t>(std::clamp<int64_t>(
      cells, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  paged({[&] {
           f.show_view(1273, 1274, c1);
           one_int(1275, resolution);
         },
         [&] { f.show_view(1276, 1277, mid); },
         [&] {
           num(1278, std::fabs(c2[0] - c1[0]) / f.scale());
           num(1279, std::fabs(c2[1] - c1[1]) / f.scale());
         },
         [&] {
           one_int(1280, cols);
           one_int(1281, rows);
           one_int(1282, count);
         }},
        state);
}

// ---- two picks ---------------------------------------------------------------------------

void ed_measline(const double* p, const double* q, ELEM_REF& line) {
  line = ELEM_REF{0, 0};
  LINE2N l{};
  int32_t st = 0;
  vec_line2n(p, q, l, st);
  if (st != 0) return;
  const double v[5] = {l.a, l.b, l.c, l.t1, l.t2};
  const int32_t desc[8] = {2, 0, 1, 3, 0, ed_echocolr(), 0, 0};
  const int32_t was = at_isactive();
  at_setactive(0);
  ELEM_REF r{0, 0};
  el_createv(desc, 5, v, 0, r, st);
  at_setactive(was != 0 ? 1 : 0);
  if (st != 0) return;
  line = r;
  int32_t res = 0;
  dp_elem(5, 0, r, res);
}

namespace {

// The five values of a line element; false for any other element.
bool line_values(const ELEM_REF& e, double* l) {
  if (e.off == 0 || !el_reflive(e) || el_gettype(e) != 2) return false;
  return values(e, 5, 0, l) >= 5;
}

}  // namespace

void ed_inqpair(const ELEM_REF& e, const ELEM_REF& prev, const double* pick, const double* prevpick,
                const double* a) {
  const Frame f{a, a, a};
  ed_hilite(2, e);
  ed_hilite(2, prev);
  auto normal = [&] {
    ed_hilite(1, e);
    ed_hilite(1, prev);
  };
  double dist = 0.0, f1[2] = {0, 0}, f2[2] = {0, 0};
  int32_t st = 3;
  dim_geomlin(e, prev, pick, prevpick, dist, f1, f2, st);
  if (st == 0) {
    ELEM_REF line{0, 0};
    ed_measline(f1, f2, line);
    double v1[2], v2[2];
    f.view(f1, v1);
    f.view(f2, v2);
    num(1040, dist / f.scale());
    num(1041, std::fabs(v1[0] - v2[0]));
    num(1042, std::fabs(v1[1] - v2[1]));
    return;
  }
  if (st == 1) {
    ELEM_REF marker{0, 0};
    int32_t ms = 0;
    ed_marker(ED_MKCREATE, ED_MKPOINT, f1, marker, ms);
    double l1[5], l2[5];
    const bool lines = line_values(e, l1) && line_values(prev, l2);
    const double det = lines ? l1[0] * l2[1] - l2[0] * l1[1] : 0.0;
    if (!(std::fabs(det) > 1e-6)) {
      normal();
      msg(25000);
      return;
    }
    const double x[2] = {(l2[1] * l1[2] - l1[1] * l2[2]) / det,
                         (l1[0] * l2[2] - l2[0] * l1[2]) / det};
    double p1[2], p2[2];
    vec_ptonln2(pick, LINE2N{l1[0], l1[1], l1[2], l1[3], l1[4]}, p1);
    vec_ptonln2(prevpick, LINE2N{l2[0], l2[1], l2[2], l2[3], l2[4]}, p2);
    const double u1[2] = {p1[0] - x[0], p1[1] - x[1]}, u2[2] = {p2[0] - x[0], p2[1] - x[1]};
    double ang = -std::atan2(u1[0] * u2[1] - u1[1] * u2[0], u1[0] * u2[0] + u1[1] * u2[1]);
    if (ang < 0.0) ang += kTwoPi;
    double deg = 0.0;
    int32_t dms[4] = {};
    angle_of(ang, deg, dms);
    f.show_view(1007, 1008, f1);
    num(1039, deg);
    return;
  }
  normal();
  msg(st == 2 ? 25001 : 25000);
}

// ---- the transformation panel ------------------------------------------------------------

namespace {

int32_t panel_area = 0;
int32_t panel_strid = 0;

}  // namespace

void ed_devmode(const int32_t& mode) {
  if (DEVSETUP.ready == 1) {
    const int32_t value = mode == 0 ? 0 : 2;
    for (int32_t cls : {1, 2, 3, 5, 6, 7, 4}) ut_nop(cls, value);
  }
  DEVSETUP.mode = mode;
}

void ed_view3d(const double* t, int32_t& state) {
  state = 4;
  ed_devmode(0);
  int32_t st = 0;
  panel_area = 0;
  dp_areavpset(1, dsp_areacolr[DSP_CBACK], 1, dsp_areacolr[DSP_CEDGE], panel_area, st);
  if (st != 0 || panel_area == 0) {
    panel_area = 0;
    ed_devmode(1);
    return;
  }
  const float none[4] = {0, 0, 0, 0};
  dp_arealay(1, panel_area, none, none);
  if (panel_strid == 0) VIDget(panel_strid, st);
  gi_opnst(panel_strid);
  gi_pemst(panel_strid);
  gi_pstxci(dsp_areacolr[DSP_CTEXT]);
  gi_pschh(0.1640625f);
  int32_t font = 0, other = 0;
  cs_langcset(font, other);
  gi_pstxfn(phstat.wkid, font);
  gi_pxpostv(phstat.wkid, panel_area, panel_strid, 1.0f);
  float y = 1.0f;
  auto line = [&](const TEXT16* text) {
    int32_t n = 0;
    while (n < MP_RESULT && !text[n].is_end()) ++n;
    gi_pxwtx(-3.5f, y, text, 2 * n);
    y -= 0.5f;
  };
  TEXT16 text[MP_RESULT + 1];
  int32_t bytes = 0;
  ms_textv(1206, text, MP_RESULT + 1, bytes);
  line(text);
  auto row = [&](int32_t n, int32_t i) {
    const double* r = t + 3 * i;
    const double v[4] = {r[0], r[1], r[2], -(r[0] * t[9] + r[1] * t[10] + r[2] * t[11])};
    ms_textdbl(n, 4, v, text);
    line(text);
  };
  row(1207, 0);
  row(1208, 1);
  row(1209, 2);
  ms_textdbl(1210, 3, t + 9, text);
  line(text);
  gi_clsst();
  state = 0;
  ev_reqinput("000113", state);
  dp_areavp(panel_area, st);
  panel_area = 0;
  ed_devmode(1);
}
