/*
 * Turns a solved beam into model elements: lines and texts for the sketch, and four new views for
 * the results. The solution is sampled once, before any result is drawn, because the diagrams
 * scale to the extremes of the samples and the table reads eleven of them. Making a view also sets
 * it as the auxiliary view, so the user's own is noted first and set back once the views are done.
 * A loop then shows one view at a time, and those not marked as kept are deleted when it ends.
 */
#include "tasks/geometry/edbeamdraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "base/place.h"
#include "base/vec2.h"
#include "display/dpelem.h"
#include "graphics/wm.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mkrec.h"
#include "model/names.h"
#include "model/root.h"
#include "modelfile/views/mfvset.h"
#include "regen/elcopyhelp.h"
#include "session/evreq.h"
#include "tasks/geometry/edbeamload.h"
#include "tasks/geometry/edbeammode.h"
#include "tasks/geometry/edlabel.h"
#include "tasks/geometry/edrelmem.h"
#include "tasks/geometry/edview.h"
#include "tavrin.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/msglist.h"
#include "ui/msgparm.h"
#include "ui/txfmt.h"

namespace {

void show(int32_t m) {
  pcmsg(&m);
}

// A 14-word text attribute record: height, width, second height, spacing (singles), word 7
// and words 10-12.
void text_attrs(float h, float w, float h2, float sp, int32_t w7, int32_t w10, int32_t w11,
                int32_t w12, int32_t* attr) {
  // Clearing first leaves the words without a parameter at 0. Word numbers count from 1, so word 7
  // is attr[6].
  std::fill(attr, attr + TXT_ATTRWORDS, 0);
  txt_setreal(attr, 0, h);
  txt_setreal(attr, 1, w);
  txt_setreal(attr, 2, h2);
  txt_setreal(attr, 3, sp);
  attr[6] = w7;
  attr[9] = w10;
  attr[10] = w11;
  attr[11] = w12;
}

bool make_text(const double* at, const int32_t* attr, const TEXT16* text, ELEM_REF& made) {
  static constexpr int32_t types[2] = {1002, 0};
  int32_t st = 0;
  made = ELEM_REF{0, 0};
  maktxt2(0, types, at, attr, 0, text, made, st);
  return st == 0 && made.off != 0;
}

// A line from p to q, kept (el_newrec) or temporary (el_createv). A line of no length is
// left out and is no failure.
bool make_line(const double* p, const double* q, bool keep, ELEM_REF& made) {
  made = ELEM_REF{0, 0};
  LINE2N l{};
  int32_t st = 0;
  vec_line2n(p, q, l, st);
  // A failing status is taken to mean a line of no length. The caller then gets true with made.off
  // still 0 and has to test that before using the element.
  if (st != 0) return true;
  const double v[5] = {l.a, l.b, l.c, l.t1, l.t2};
  const int32_t desc[8] = {2, 0, 1, 0, 0, 0, 0, 0};
  if (keep) {
    int32_t id = 0;
    el_newrec(desc, 5, v, id, made, st);
  } else {
    el_createv(desc, 5, v, 0, made, st);
  }
  return st == 0 && made.off != 0;
}

}  // namespace

// Works in beam units along the axis, which place maps into the view. Here a and b are positions
// as drawn, so a beam fixed at the right has its simple support at a.
void ed_beamsketch(const ELEM_REF& enda, const ELEM_REF& endb, const double* place,
                   const double& length, const double& a, const double& b, const int32_t& supcase,
                   const int32_t& orient, int32_t& status) {
  (void)endb;
  status = 0;
  const double L = length;
  const int32_t view = el_getlink(enda);
  const float h = static_cast<float>(0.016 * L * place[4]);
  int32_t attr[TXT_ATTRWORDS];
  text_attrs(h, 5.0f * h / 7.0f, h, 1.5f * h, 0, 1, 2, 2, attr);
  const auto put = [&](const ELEM_REF& e, bool text) {
    ed_toview(e, view);
    int32_t r = 0;
    dp_elem(5, 0, e, r);
    if (text) rg_showel(e);
  };
  const auto line = [&](double x1, double y1, double x2, double y2) {
    const double p0[2] = {x1, y1}, q0[2] = {x2, y2};
    double p[2], q[2];
    xf_pt2(1, place, p0, p);
    xf_pt2(1, place, q0, q);
    ELEM_REF e{0, 0};
    if (!make_line(p, q, false, e)) return false;
    if (e.off != 0) put(e, false);
    return true;
  };
  if (!line(-200.0, 0.0, L + 200.0, 0.0)) {
    status = 1;
    return;
  }
  // The marks in their drawing order: 0 and L of 1159, 1160 and 1161, then A and B of 1162.
  struct Mark {
    double x;
    int32_t label;
    bool on;
  };
  const bool left = orient == 1;
  bool fixed0 = false, fixedL = false, free0 = false, freeL = false, beyond0 = false,
       beyondL = false, supA = false, supB = false;
  switch (supcase) {
    case 1:
      (left ? fixed0 : fixedL) = true;
      (left ? freeL : free0) = true;
      break;
    case 2:
      // A support short of the end leaves an overhang, whose end gets a mark of its own. The
      // comparison is exact, so a support at the end must hold the very value of L.
      if (left) {
        fixed0 = supB = true;
        beyondL = b != L;
      } else {
        fixedL = supA = true;
        beyond0 = a != 0.0;
      }
      break;
    case 3:
      supA = supB = true;
      beyond0 = a != 0.0;
      beyondL = b != L;
      break;
    default:
      fixed0 = fixedL = true;
      break;
  }
  const Mark marks[8] = {{0.0, 1159, fixed0}, {L, 1159, fixedL}, {0.0, 1160, free0},
                         {L, 1160, freeL},    {0.0, 1161, beyond0}, {L, 1161, beyondL},
                         {a, 1162, supA},     {b, 1162, supB}};
  for (const Mark& m : marks) {
    if (!m.on) continue;
    TEXT16 label[MS_TEXTMAX];
    int32_t bytes = 0;
    ms_textv(m.label, label, MS_TEXTMAX, bytes);
    // The label sits just below the arrow's stem: for L = 1000 it is at -125, the stem runs from
    // -110 up to the axis, and the barbs end 15 aside and 22 below the tip.
    const double at0[2] = {m.x, -0.125 * L};
    double at[2];
    xf_pt2(1, place, at0, at);
    ELEM_REF t{0, 0};
    if (!make_text(at, attr, label, t)) {
      status = 1;
      return;
    }
    put(t, true);
    const double X = m.x;
    if (!line(X, 0.0, X, -0.11 * L) || !line(X, 0.0, X - 0.015 * L, -0.022 * L) ||
        !line(X, 0.0, X + 0.015 * L, -0.022 * L)) {
      status = 1;
      return;
    }
  }
}

// Points are marked in one forward pass and deleted afterwards. The first point is never marked,
// and the last one only when it falls on its kept predecessor.
void ed_polysimp(const ELEM_REF& curve, int32_t& removed) {
  removed = 0;
  int32_t values = 0;
  el_datcount(2, curve, values);
  // The first value is the point count and the rest are pairs, so 43 values make 21 points.
  const int32_t n = values < 1 ? 0 : (values - 1) / 2;
  if (n < 2) return;
  std::vector<std::array<double, 2>> p(static_cast<std::size_t>(n));
  for (int32_t k = 0; k < n; k += 3) {
    double six[6] = {0, 0, 0, 0, 0, 0};
    const int32_t m = std::min(3, n - k);
    el_getpts(curve, 2 * m, 1 + 2 * k, six);
    for (int32_t j = 0; j < m; ++j) p[static_cast<std::size_t>(k + j)] = {six[2 * j], six[2 * j + 1]};
  }
  std::vector<bool> gone(static_cast<std::size_t>(n), false);
  const auto dist = [&](int32_t i, int32_t j) {
    return std::hypot(p[i][0] - p[j][0], p[i][1] - p[j][1]);
  };
  // The kept points before the current one, the last of them its predecessor.
  std::vector<int32_t> kept{0};
  for (int32_t i = 1; i < n; ++i) {
    const int32_t prev = kept.back();
    if (dist(i, prev) < 0.0001) {
      gone[i] = true;
      continue;
    }
    if (i == n - 1) break;
    const int32_t next = i + 1;
    // The current point goes and not its successor, so a point close to the last one gives way to
    // it.
    if (dist(next, i) < 0.0001) {
      gone[i] = true;
      continue;
    }
    const double l1 = dist(i, prev), l2 = dist(next, i);
    const double d1[2] = {(p[i][0] - p[prev][0]) / l1, (p[i][1] - p[prev][1]) / l1};
    const double d2[2] = {(p[next][0] - p[i][0]) / l2, (p[next][1] - p[i][1]) / l2};
    // The cross product of the unit directions is the sine of the turn; 0.01 is about 0.57
    // degrees. A full reversal has a sine near 0 too, so the tip of a spike also goes.
    if (std::fabs(d2[0] * d1[1] - d2[1] * d1[0]) < 0.01) {
      gone[i] = true;
      // Gone for running straight, with the successor back on the predecessor: the
      // predecessor goes as well (never the first point).
      if (dist(next, prev) < 0.0001 && kept.size() > 1) {
        gone[prev] = true;
        kept.pop_back();
      }
      continue;
    }
    kept.push_back(i);
  }
  // Deleting from the back keeps the value positions of the points still to be deleted unchanged.
  for (int32_t i = n - 1; i >= 0; --i)
    if (gone[i]) {
      el_delvals(curve, 2, 1 + 2 * i);
      ++removed;
    }
  if (removed == 0) return;
  int32_t count = 0;
  el_getwords(curve, 1, 0, &count);
  count = std::max(count - removed, 0);
  el_putwords(curve, 1, 0, &count);
}

namespace {

// The values of one sample or section end: moment, deflection and shear, with the plot
// position across.
struct Sample {
  double px, m, y, v;
};

// The result views under construction and the viewing loop.
class Results {
 public:
  // The pointers are held without copying, so ends, coef and defl have to outlive the object. With
  // flag 1 the plot starts at x = 0 on the left; with flag 0 it is mirrored.
  Results(double L, int32_t flag, double ei, int32_t n, const double* ends,
          const double (*coef)[3], const double* defl)
      : L_(L), flag_(flag), ei_(ei), n_(n), ends_(ends), coef_(coef), defl_(defl) {
    u_ = curupi();
  }
  void sample();
  bool diagram(int32_t d);
  bool table(const double* sums);
  // The views made, each (model, offset) with its member number, and the kept flags.
  std::array<ELEM_REF, 4> view{};
  std::array<int32_t, 4> number{};
  std::array<bool, 4> kept{};
  int32_t made = 0;

 private:
  // k counts sections from 1. The deflection is the twice integrated moment plus the section's own
  // K1 x + K2, and the shear is the slope of the moment. Mirroring reverses the direction of x,
  // which changes the sign of the shear but not of the moment or deflection.
  Sample at(double x, int32_t k, double px) const {
    const double* c = coef_[k - 1];
    const double K1 = defl_[2 * k - 2], K2 = defl_[2 * k - 1];
    Sample s{px, 0, 0, 0};
    s.m = c[0] + c[1] * x + c[2] * x * x;
    s.y = K1 * x + c[1] * x * x * x / (6.0 * ei_) + c[2] * x * x * x * x / (12.0 * ei_) +
          c[0] * x * x / (2.0 * ei_) + K2;
    s.v = c[1] + 2.0 * c[2] * x;
    if (flag_ == 0) s.v = -s.v;
    return s;
  }
  void add(const Sample& s) {
    pts_.push_back(s);
    for (int32_t d = 0; d < 3; ++d) {
      const double v = d == 0 ? s.m : d == 1 ? s.y : s.v;
      lo_[d] = std::min(lo_[d], v);
      hi_[d] = std::max(hi_[d], v);
    }
  }
  // Maps the lowest value to -2 and the highest to 3: in a range of 0 to 250, 125 comes out at
  // 0.5. Equal extremes would divide by 0, so a flat curve runs at height 1, where diagram() puts
  // its single label.
  double plot(int32_t d, double v) const {
    if (hi_[d] == lo_[d]) return 1.0 * u_;
    return ((v - lo_[d]) / (hi_[d] - lo_[d]) * 5.0 - 2.0) * u_;
  }
  bool new_view(int32_t d);
  bool line(double x1, double y1, double x2, double y2) {
    const double p[2] = {x1 * u_, y1 * u_}, q[2] = {x2 * u_, y2 * u_};
    ELEM_REF e{0, 0};
    return make_line(p, q, true, e);
  }
  bool text(double x, double y, const int32_t* attr, const TEXT16* t) {
    const double at[2] = {x * u_, y * u_};
    ELEM_REF e{0, 0};
    return make_text(at, attr, t, e);
  }
  bool message(double x, double y, const int32_t* attr, int32_t n) {
    TEXT16 t[MS_TEXTMAX];
    int32_t bytes = 0;
    ms_textv(n, t, MS_TEXTMAX, bytes);
    return text(x, y, attr, t);
  }
  bool number_text(double x, double y, const int32_t* attr, double v, bool expo, int32_t dec) {
    TEXT16 t[TX_FMTROOM + 1];
    std::fill(t, t + TX_FMTROOM + 1, TX_END);
    if (expo)
      tx_exp2txt(v, 12, dec, t);
    else
      tx_fix2txt(v, 12, dec, t);
    return text(x, y, attr, t);
  }
  void small_attrs(int32_t w10, int32_t w11, int32_t w12, int32_t* attr) const {
    const float s = static_cast<float>(u_);
    text_attrs(0.14f * s, 0.1f * s, 0.14f * s, 0.21f * s, 3, w10, w11, w12, attr);
  }

  double L_;
  int32_t flag_;
  double ei_;
  int32_t n_;
  const double* ends_;
  const double (*coef_)[3];
  const double* defl_;
  double u_ = 1.0;
  std::vector<Sample> pts_;
  double lo_[3] = {1e20, 1e20, 1e20}, hi_[3] = {-1e20, -1e20, -1e20};

 public:
  std::array<Sample, 11> rows{};
};

// Walks the plot from left to right in 21 stations, px going from -4 to 4. For a mirrored beam x
// runs from L down to 0, so the walk begins in the last section.
void Results::sample() {
  const int32_t first = flag_ == 1 ? 1 : n_;
  int32_t prevk = first;
  for (int32_t i = 1; i <= 21; ++i) {
    double x = (i - 1) / 20.0 * L_;
    if (flag_ == 0) x = L_ - x;
    int32_t k = 1;
    while (k < n_ && ends_[k - 1] < x) ++k;
    const double px = (i - 1) * 0.4 - 4.0;
    // On entering a section its boundary is sampled twice, with the coefficients of either side,
    // so a jump in the shear is drawn as an upright step in its true place. With L = 10, flag 1
    // and a boundary at 4.2, passed between stations 4.0 and 4.5, both samples stand at 4.2 / 10 *
    // 8 - 4 = -0.64.
    if (k != prevk && k != first) {
      const double bnd = flag_ == 1 ? ends_[k - 2] : ends_[k - 1];
      const int32_t nb = flag_ == 1 ? k - 1 : k + 1;
      const double bx = flag_ == 1 ? bnd / L_ * 8.0 - 4.0 : (L_ - bnd) / L_ * 8.0 - 4.0;
      add(at(bnd, nb, bx));
      add(at(bnd, k, bx));
    }
    const Sample s = at(x, k, px);
    add(s);
    // Odd stations are the tenths of the length: i = 1 fills row 0 and i = 21 fills row 10.
    if (i % 2 == 1) rows[static_cast<std::size_t>(i / 2)] = s;
    prevk = k;
  }
}

bool Results::new_view(int32_t d) {
  int32_t pos = 0, st = 0;
  ELEM_REF v{0, 0};
  el_create_std(v, pos, st);
  if (st != 0 || v.off == 0) return false;
  // Noted before anything is drawn in the view, so that a later failure still finds it to delete.
  // The member number serves to find the view again from the menu.
  view[static_cast<std::size_t>(d)] = v;
  md_findmember(v, number[static_cast<std::size_t>(d)]);
  ++made;
  md_setauxview(1, v);
  return true;
}

bool Results::diagram(int32_t d) {
  if (!new_view(d)) return false;
  for (double t : {3.0, 2.0, 1.0, 0.0, -1.0})
    if (!line(-4.5, t, -4.0, t)) return false;
  if (!line(-4.5, -2.0, 4.0, -2.0) || !line(-4.0, -2.5, -4.0, 3.0)) return false;
  for (double t : {-2.0, 0.0, 2.0, 4.0})
    if (!line(t, -2.5, t, -2.0)) return false;
  const float s = static_cast<float>(u_);
  int32_t title[TXT_ATTRWORDS], axis[TXT_ATTRWORDS], scale[TXT_ATTRWORDS];
  text_attrs(0.2f * s, 0.14286f * s, 0.2f * s, 0.3f * s, 3, 1, 2, 3, title);
  small_attrs(1, 2, 3, axis);
  small_attrs(2, 3, 3, scale);
  if (!message(0.0, -3.5, title, 1146 + d)) return false;
  for (int32_t j = 0; j < 5; ++j)
    if (!message(-4.0 + 2.0 * j, -2.75, axis, 1149 + j)) return false;
  const bool expo = d == 1;
  const int32_t dec = expo ? 4 : 1;
  if (hi_[d] == lo_[d]) {
    if (!number_text(-4.75, 1.0, scale, lo_[d], expo, dec)) return false;
  } else {
    for (int32_t j = 0; j <= 5; ++j)
      if (!number_text(-4.75, -2.0 + j, scale, lo_[d] + j / 5.0 * (hi_[d] - lo_[d]), expo, dec))
        return false;
  }
  // The curve: its point count, then the points.
  std::vector<double> v(1 + 2 * pts_.size(), 0.0);
  // Value 0 is left for the count, which is written as an integer word once the record exists.
  for (std::size_t k = 0; k < pts_.size(); ++k) {
    const double val = d == 0 ? pts_[k].m : d == 1 ? pts_[k].y : pts_[k].v;
    v[1 + 2 * k] = pts_[k].px * u_;
    v[2 + 2 * k] = plot(d, val);
  }
  const int32_t desc[8] = {21, 0, 1, 0, 0, 0, 0, 0};
  ELEM_REF c{0, 0};
  int32_t id = 0, st = 0;
  el_newrec(desc, static_cast<int32_t>(v.size()), v.data(), id, c, st);
  if (st != 0 || c.off == 0) return false;
  // The count has to be in place before the thinning, which reads it and lowers it.
  const int32_t count = static_cast<int32_t>(pts_.size());
  el_putwords(c, 1, 0, &count);
  int32_t gone = 0;
  ed_polysimp(c, gone);
  int32_t two = 2;
  update(&two);
  return true;
}

// Needs sample() to have filled rows. They follow the plot from left to right, so for a mirrored
// beam 0 percent is the solution's x = L, in step with the diagrams.
bool Results::table(const double* sums) {
  if (!new_view(3)) return false;
  int32_t attr[TXT_ATTRWORDS];
  small_attrs(2, 3, 3, attr);
  const double cols[4] = {-3.0, -0.6, 1.8, 4.2};
  for (int32_t j = 0; j < 4; ++j)
    if (!message(cols[j], 3.0, attr, 1142 + j)) return false;
  for (int32_t r = 0; r < 11; ++r) {
    const double y = 2.5 - 0.5 * r;
    TEXT16 pc[TX_FMTROOM + 1];
    std::fill(pc, pc + TX_FMTROOM + 1, TX_END);
    tx_fmt2txt(10 * r, pc);
    const Sample& s = rows[static_cast<std::size_t>(r)];
    if (!text(-3.5, y, attr, pc) || !number_text(-0.6, y, attr, s.y, true, 4) ||
        !number_text(1.8, y, attr, s.m, false, 4) || !number_text(4.2, y, attr, s.v, false, 4))
      return false;
  }
  for (int32_t j = 0; j < 2; ++j) {
    TEXT16 t[MP_RESULT + 1];
    int32_t one = 1;
    ed_msgnum(1140 + j, 8, 12, 2, one, &sums[j], t);
    if (!text(j == 0 ? -0.5 : 3.5, -3.5, attr, t)) return false;
  }
  int32_t two = 2;
  update(&two);
  return true;
}

int32_t wait_once(const char* mask) {
  int32_t state = 0;
  ev_reqinput(mask, state, 8);
  ms_clrline(2);
  ms_clrline(3);
  return state;
}

// Opens a window on a view with the corners given.
void open_window(const float* ll, const float* ur, const ELEM_REF& v, int32_t& window) {
  int32_t st = 0;
  window = 0;
  ed_viewprep(ll, ur, v, window, st);
}

}  // namespace

void ed_beamdraw(const int32_t& mfsaved, const double& length, const int32_t& supcase,
                 const int32_t& orient, const int32_t& nd, const int32_t& np,
                 const double& inertia, const double& modulus, const int32_t& n,
                 const double* ends, const double (*coef)[3], const double* defl,
                 const double (*r1)[ED_BEAMDIST], const double (*r2)[ED_BEAMDIST],
                 int32_t& status) {
  (void)supcase;
  const int32_t h = md_curhdl();
  const int32_t useraux = md_getauxview(h);
  const auto user_view = [&]() { md_setauxview(useraux != 0 ? 1 : 0, ELEM_REF{h, useraux}); };
  Results res(length, orient, inertia * modulus, n, ends, coef, defl);
  res.sample();
  double sums[2] = {0.0, 0.0};
  for (int32_t k = 0; k < np - 2 && k < ED_BEAMDIST; ++k) {
    sums[0] += r1[0][k];
    sums[1] += r2[0][k];
  }
  for (int32_t k = 0; k < nd && k < ED_BEAMDIST; ++k) {
    sums[0] += r1[1][k];
    sums[1] += r2[1][k];
  }
  // With the fixed end at the right the solution's first support is the drawing's second.
  if (orient == 0) std::swap(sums[0], sums[1]);
  // The reference of a deleted view is cleared, so a second call passes it by. That matters at the
  // end, where drop(false) can be followed by drop(true).
  const auto drop = [&](bool all) {
    for (std::size_t k = 0; k < 4; ++k) {
      if (res.view[k].off == 0 || (!all && res.kept[k])) continue;
      int32_t st = 0;
      mf_delel(res.view[k], st);
      res.view[k] = ELEM_REF{0, 0};
    }
  };
  bool ok = true;
  // Stops at the first view that fails. The user's auxiliary view is set back in either case,
  // before the views of a failed run are deleted.
  for (int32_t d = 0; d < 3 && ok; ++d) ok = res.diagram(d);
  ok = ok && res.table(sums);
  user_view();
  if (!ok) {
    drop(true);
    show(ED_MSNOSOLVE);
    show(ED_MSNOVIEWS);
    wait_once("00010000");
    status = 5;
    return;
  }
  // The viewing loop.
  ms_prompt(ED_MNVIEWS, 4);
  ms_prompt(ED_MNAGAIN, 0);
  ms_prompt(ED_MNLEAVE, 0);
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  qrygeo(&x0, &x1, &y0, &y1);
  float ll[3] = {x0 + 0.1f * (x1 - x0), y0 + 0.1f * (y1 - y0), 0.0f};
  float ur[3] = {x1 - 0.2f * (x1 - x0), y1 - 0.2f * (y1 - y0), 1.0f};
  int32_t item = 4, window = 0;
  open_window(ll, ur, res.view[3], window);
  for (;;) {
    // Item 5 has no entry in kept, so it is tested before item - 1 is used as an index.
    if (item == 5) {
      show(25006);
    } else if (!res.kept[static_cast<std::size_t>(item - 1)]) {
      show(ED_MSUNKEPT);
    } else {
      show(25006);
      ev_msgparm(ED_MSKEPT, 1, &res.number[static_cast<std::size_t>(item - 1)]);
    }
    TEXT16 names[4][ML_UNITS];
    int32_t count = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      if (!res.kept[k]) continue;
      std::fill(names[count], names[count] + ML_UNITS, TX_END);
      int32_t bytes = 0;
      ms_textv(1155 + static_cast<int32_t>(k), names[count], ML_UNITS, bytes);
      ++count;
    }
    if (count > 0)
      ml_list10a(0, 2 * ML_UNITS, count, &names[0][0]);
    else
      show(ED_MSNONEKEPT);
    const int32_t state = wait_once("00011300");
    if (state == 4) {
      if (item != 5) res.kept[static_cast<std::size_t>(item - 1)] = true;
      continue;
    }
    if (state == 5) {
      int32_t menu = 0, v = 0;
      ev_getchoice(menu, v);
      if (menu == ED_MNVIEWS && v >= 1 && v <= 5) {
        mn_showsub(ED_MNVIEWS, v);
        if (v != item) {
          int32_t st = 0, space = 0;
          if (window != 0) {
            // The extents are read into ll and ur before the window goes, so the next view opens
            // where the last one stood.
            WMQVPEXT(window, ll, ur, space, st);
            WMDELWDO(window, st);
            window = 0;
          }
          if (v <= 4) {
            ELEM_REF again{0, 0};
            int32_t no = res.number[static_cast<std::size_t>(v - 1)];
            // The view is looked up afresh by its member number. When that fails no window opens,
            // yet item still moves to the new choice.
            md_mdlbyno(no, again, st);
            if (st == 0 && again.off != 0) open_window(ll, ur, again, window);
          }
          item = v;
        }
        continue;
      }
      if (menu == ED_MNLEAVE) {
        status = 5;
        break;
      }
      if (menu == ED_MNAGAIN) {
        status = 1;
        break;
      }
      continue;
    }
    if (state == 6 || state == 0) {
      status = 6;
      break;
    }
  }
  // The window closes before its view can be deleted below.
  if (window != 0) {
    int32_t st = 0;
    WMDELWDO(window, st);
  }
  drop(false);
  // The saved mode is tried with the kept views in place. If scmpat refuses it, the kept views go
  // as well and status becomes 5, whatever the loop had chosen.
  int32_t one = 1, mode = mfsaved, st = 0;
  scmpat(&one, &mode, &st);
  if (st != 0) {
    show(st == 86 ? 1093 : ED_MSMFMODE);
    drop(true);
    show(ED_MSNOSOLVE);
    wait_once("00010000");
    status = 5;
  }
  // The mode is set to 0 on leaving, whether or not the saved one was accepted.
  int32_t zero = 0;
  scmpat(&one, &zero, &st);
}
