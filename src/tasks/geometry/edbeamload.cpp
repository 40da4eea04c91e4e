/*
 * Runs the input loop that collects a beam's loads and draws each one as it is entered. A stage
 * number decides which input is accepted next, and a finished load goes to one object that both
 * appends it to the caller's arrays and draws it. The arrays and the list of drawings must stay in
 * step, because undo takes the last entry off both. Until the loads are finished, positions are
 * held in the drawing's beam frame. The finishing step alone splits the distributed loads at the
 * supports, mirrors where needed and sorts.
 */
#include "tasks/geometry/edbeamload.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "base/place.h"
#include "base/qsort.h"
#include "base/vec2.h"
#include "display/dpelem.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "regen/elcopyhelp.h"
#include "session/evreq.h"
#include "tasks/edmsg.h"
#include "tasks/geometry/edrelmem.h"
#include "tasks/vwdisp.h"
#include "tavrin.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"
#include "ui/txcopy.h"
#include "ui/txfmt.h"

namespace {

// What was drawn for one load: its kind (1 point, 2 distributed) and up to five elements
// (the value text first, then lines).
struct Drawn {
  int32_t kind = 0;
  // Slot 0 holds the text and slots 1 to 4 the lines. An offset of 0 marks an empty slot, which
  // removal skips.
  std::array<ELEM_REF, 5> el{};
};

// Couples the load arrays with their drawings. nd and np are references to the caller's counters,
// so adding or undoing a load here is seen there at once. drawn_ keeps one record per load in
// order of entry, with both kinds mixed.
class Loads {
 public:
  Loads(const ELEM_REF& enda, const double* place, double length, int32_t& nd, int32_t& np,
        double (*dist)[3], double (*points)[2])
      : place_(place), len_(length), nd_(nd), np_(np), dist_(dist), points_(points) {
    view_ = el_getlink(enda);
    hdl_ = enda.hdl;
    // The text height in drawing units: a length of 100 at scale 2 gives 2.4. It is rounded to
    // float so that later size calculations use the same height as the text attributes.
    h_ = static_cast<double>(static_cast<float>(0.012 * length * place[4]));
    std::fill(attr_, attr_ + TXT_ATTRWORDS, 0);
    const float hf = static_cast<float>(h_);
    txt_setreal(attr_, 0, hf);
    txt_setreal(attr_, 1, 5.0f * hf / 7.0f);
    txt_setreal(attr_, 2, hf);
    txt_setreal(attr_, 3, 1.5f * hf);
    attr_[9] = 1;
    attr_[10] = 2;
    attr_[11] = 2;
  }
  // Removes what was drawn for every load.
  void clear_all() {
    // The counters are left alone here, so the caller has to reset them as well.
    for (Drawn& d : drawn_) remove(d);
    drawn_.clear();
  }
  bool undo() {
    if (drawn_.empty()) return false;
    Drawn& d = drawn_.back();
    // The last record's kind tells which array loses its last entry. Entries 0 and 1 of the points
    // are the supports, so np never drops below 2.
    if (d.kind == 1 && np_ > 2) --np_;
    if (d.kind == 2 && nd_ > 0) --nd_;
    remove(d);
    drawn_.pop_back();
    return true;
  }
  void point_load(double x, double f, const double* q);
  void dist_load(double x1, double x2, double w0, const double* q);
  // A picked point in beam coordinates: status 0 a position on the beam (snapped to its
  // ends); otherwise the message that was shown.
  bool beam_x(const ELEM_REF& picked, double& x);

 private:
  void remove(Drawn& d) {
    for (ELEM_REF& e : d.el) {
      if (e.off != 0) vw_redisp(3, e);
      // Clearing the reference makes a second removal of the same record do nothing.
      e = ELEM_REF{0, 0};
    }
  }
  void to_model(double x, double y, double* out) const {
    const double p[2] = {x, y};
    xf_pt2(1, place_, p, out);
  }
  // The element is put into the beam's view and drawn.
  void show(const ELEM_REF& e, bool text) {
    ed_toview(e, view_);
    int32_t r = 0;
    dp_elem(5, 0, e, r);
    if (text) rg_showel(e);
  }
  bool text(double value, double x, double y, Drawn& d, int32_t& n);
  bool line(double x1, double y1, double x2, double y2, int32_t w7, int32_t w8, Drawn& d,
            int32_t slot);
  // Estimates, in beam units, the room the text takes along a line. With height 1.2, scale 1,
  // length 100 and five characters, the full width is 6 * 1.2 = 7.2. A direction cosine of 1 gives
  // min(7.2, 1.2 + 2) = 3.2, and a cosine of 0 returns the full width before the division.
  double extent(int32_t n, double dircos) const {
    const double w = (n + 1) * h_ / place_[4];
    if (dircos == 0.0) return w;
    return std::min(w, h_ / std::fabs(dircos) + 0.02 * len_);
  }
  // Only the drawing is taken back. The load stays in its array and its emptied record stays in
  // drawn_, so undo still finds the two matched.
  void failed(Drawn& d) {
    remove(d);
    int32_t m = ED_MSNOSYM;
    pcmsg(&m);
  }

  const double* place_;
  double len_;
  int32_t& nd_;
  int32_t& np_;
  double (*dist_)[3];
  double (*points_)[2];
  int32_t view_ = 0, hdl_ = 0;
  double h_ = 0.0;
  int32_t attr_[TXT_ATTRWORDS];
  std::vector<Drawn> drawn_;
};

// Puts the value at a beam position as slot 0 and returns the character count in n, which the
// callers need to leave room for the text.
bool Loads::text(double value, double x, double y, Drawn& d, int32_t& n) {
  TEXT16 t[64];
  std::fill(t, t + 64, TX_END);
  tx_fix2txt(value, 12, 3, t);
  n = 0;
  tx_len(t, n);
  double at[2];
  to_model(x, y, at);
  static constexpr int32_t types[2] = {1002, 0};
  ELEM_REF made{0, 0};
  int32_t st = 0;
  maktxt2(0, types, at, attr_, 0, t, made, st);
  if (st != 0 || made.off == 0) return false;
  d.el[0] = made;
  show(made, true);
  return true;
}

bool Loads::line(double x1, double y1, double x2, double y2, int32_t w7, int32_t w8, Drawn& d,
                 int32_t slot) {
  double p[2], q[2];
  to_model(x1, y1, p);
  to_model(x2, y2, q);
  LINE2N l{};
  int32_t st = 0;
  vec_line2n(p, q, l, st);
  // Success is reported and the slot stays empty, so a vanishing line does not make the caller
  // discard the whole symbol.
  if (st != 0) return true;  // a line of no length is not drawn
  const double v[5] = {l.a, l.b, l.c, l.t1, l.t2};
  const int32_t desc[8] = {2, 0, 1, 0, 0, 0, w7, w8};
  ELEM_REF e{0, 0};
  el_createv(desc, 5, v, 0, e, st);
  if (st != 0 || e.off == 0) return false;
  d.el[static_cast<std::size_t>(slot)] = e;
  show(e, false);
  return true;
}

// Records the load first and draws it afterwards. Of the indicated position q only the distance
// from the beam counts: the text is placed at the load's own x, and on the positive side even if q
// was below the beam.
void Loads::point_load(double x, double f, const double* q) {
  points_[np_][0] = x;
  points_[np_][1] = f;
  ++np_;
  drawn_.push_back(Drawn{1, {}});
  Drawn& d = drawn_.back();
  double b[2];
  xf_pt2(2, place_, q, b);
  const double qy = std::fabs(b[1]);
  int32_t n = 0;
  if (!text(f, x, qy, d, n)) return failed(d);
  const double dd = extent(n, place_[2]);
  // The line starts half the text's extent below the text position, but no lower than 0.03 of the
  // length, so it keeps a visible length when the text is close to the beam.
  if (!line(x, std::max(qy - 0.5 * dd, 0.03 * len_), x, 0.0, 0, 1, d, 1)) failed(d);
}

// Draws the value, a mark at each end of the span, and two lines at the text's height. Their
// layout depends on whether the text overlaps the span, lies beyond x2 or lies before x1.
void Loads::dist_load(double x1, double x2, double w0, const double* q) {
  dist_[nd_][0] = x1;
  dist_[nd_][1] = x2;
  dist_[nd_][2] = w0;
  ++nd_;
  drawn_.push_back(Drawn{2, {}});
  Drawn& d = drawn_.back();
  double b[2];
  xf_pt2(2, place_, q, b);
  const double qx = b[0], qy = std::fabs(b[1]);
  const double L = len_;
  int32_t n = 0;
  if (!text(w0, qx, qy, d, n)) return failed(d);
  const double dd = extent(n, place_[3]);
  const double s = x2 - x1;
  const bool short_span = s < 0.06 * L;
  bool ok = line(x1, qy + 0.02 * L, x1, 0.01 * L, 0, 0, d, 1) &&
            line(x2, qy + 0.02 * L, x2, 0.01 * L, 0, 0, d, 2);
  if (ok && x1 <= qx + dd / 2 && qx - dd / 2 <= x2) {
    // The text over the span: a line from each end mark towards it.
    double e1 = qx - dd / 2, e2 = qx + dd / 2;
    // Without room for 0.03 L between mark and text, the line turns outwards. For L = 100, text
    // from 36.4 to 43.6 and a span of 20 to 60, the lines run 20 to 36.4 and 60 to 43.6. For a
    // span of 38 to 42 they run 38 to 35 and 42 to 45.
    if (e1 - 0.03 * L < x1) e1 = x1 - 0.03 * L;
    if (x2 < e2 + 0.03 * L) e2 = x2 + 0.03 * L;
    ok = line(x1, qy, e1, qy, 1, 0, d, 3) && line(x2, qy, e2, qy, 1, 0, d, 4);
  } else if (ok && qx - dd / 2 > x2) {
    // The first line joins the text to the nearer mark. A span under 0.06 L gets its second line
    // outside the far mark, while a longer one gets it across the span.
    ok = line(qx - dd / 2, qy, x2, qy, 0, short_span ? 1 : 0, d, 3) &&
         (short_span ? line(x1, qy, x1 - 0.03 * L, qy, 1, 0, d, 4)
                     : line(x1, qy, x2, qy, 1, 1, d, 4));
  } else if (ok) {
    ok = line(qx + dd / 2, qy, x1, qy, 0, short_span ? 1 : 0, d, 3) &&
         (short_span ? line(x2, qy, x2 + 0.03 * L, qy, 1, 0, d, 4)
                     : line(x2, qy, x1, qy, 1, 1, d, 4));
  }
  if (!ok) failed(d);
}

bool Loads::beam_x(const ELEM_REF& picked, double& x) {
  int32_t m = 0;
  if (picked.off == 0 || el_getlink(picked) != view_) {
    m = ED_MSVIEW;
    pcmsg(&m);
    return false;
  }
  double p[2] = {0, 0}, b[2];
  el_getpts(picked, 2, 0, p);
  xf_pt2(2, place_, p, b);
  x = b[0];
  // Snapping comes before the range check, so a point picked marginally outside still counts as
  // the end. For a length of 200 the tolerance is 0.02: -0.015 becomes 0, while -0.03 is refused.
  if (std::fabs(x) < 0.0001 * len_) x = 0.0;
  if (std::fabs(x - len_) < 0.0001 * len_) x = len_;
  if (x < 0.0 || x > len_) {
    m = ED_MSOUTSIDE;
    pcmsg(&m);
    return false;
  }
  return true;
}

// Sorts n records of k doubles by their first.
void sort_by_first(double* recs, int32_t n, int32_t k) {
  if (n < 2) return;
  static constexpr int32_t keys[4] = {1, 8, 3, 1};
  // The record size is passed in bytes, 8 for each double, so whole records move together.
  ut_qsort(keys, 1, recs, 8 * k, n);
}

}  // namespace

void ed_beampick(ELEM_REF& picked, int32_t* types) {
  ELEM_REF top{0, 0};
  int32_t toptypes[2] = {0, 0};
  double at[2] = {0, 0};
  types[0] = types[1] = 0;
  ev_getpick(top, toptypes, picked, types, at);
  // With no element named by the pick, the top element and its types take its place.
  if (picked.off == 0) {
    picked = top;
    types[0] = toptypes[0];
    types[1] = toptypes[1];
  }
}

void ed_beamloads(const ELEM_REF& enda, const ELEM_REF& endb, const double* place,
                  const double& length, const double& a, const double& b, const int32_t& supcase,
                  const int32_t& orient, int32_t& nd, int32_t& np, double (*dist)[3],
                  double (*points)[2], int32_t& status) {
  (void)endb;
  (void)supcase;
  const double L = length;
  auto start = [&]() {
    np = 2;
    points[0][0] = a;
    points[0][1] = 0.0;
    points[1][0] = b;
    points[1][1] = 0.0;
    nd = 0;
  };
  start();
  Loads loads(enda, place, L, nd, np, dist, points);
  ms_prompt(ED_MNLOADS, 0);
  ms_prompt(ED_MNAGAIN, 0);
  ms_prompt(ED_MNLEAVE, 0);
  // A point load runs through stages 1 (position), 2 (force) and 3 (label). A distributed load
  // goes from 1 (intensity) to 4 (start), 5 (end) and 6 (label). Both return to 1, and an input
  // that does not fit the stage is ignored.
  int32_t stage = 1, prompt = ED_PRLOAD;
  bool showvalue = false;
  double value = 0.0, x1 = 0.0, x2 = 0.0, xp = 0.0;
  auto to_stage1 = [&]() {
    stage = 1;
    prompt = ED_PRLOAD;
    showvalue = false;
  };
  for (;;) {
    if (prompt != 0) pcmsg(&prompt);
    if (showvalue) ms_shownum(ED_MSVALUE, 1, &value);
    int32_t state = 0;
    ev_reqinput("11101100", state, 8);
    ms_clrline(2);
    ms_clrline(3);
    if (state == 6 || state == 0) {
      status = 6;
      return;
    }
    if (state == 1) {
      ELEM_REF picked{0, 0};
      int32_t ptypes[2] = {0, 0};
      ed_beampick(picked, ptypes);
      if (stage != 1 && stage != 4 && stage != 5) continue;
      ed_prompt(picked);
      if (picked.off == 0 || !ed_ispoint(ptypes)) continue;
      // The two supports share the array, so they are taken off before comparing with the limit.
      if (stage == 1 && np - 2 >= ED_MAXLOADS) {
        int32_t m = ED_MSPOINTS;
        pcmsg(&m);
        continue;
      }
      double x = 0.0;
      if (!loads.beam_x(picked, x)) continue;
      if (stage == 1) {
        xp = x;
        stage = 2;
        prompt = ED_PRFORCE;
      } else if (stage == 4) {
        x1 = x;
        stage = 5;
        prompt = ED_PRTO;
      } else {
        // A refused end leaves the stage at 5 with x1 kept, so only the end has to be picked
        // again.
        if (std::fabs(x - x1) < 0.001) {
          int32_t m = ED_MSSHORT;
          pcmsg(&m);
          continue;
        }
        x2 = x;
        // The ends may be picked in either order; splitting and drawing rely on x1 being the
        // smaller.
        if (x2 < x1) std::swap(x1, x2);
        stage = 6;
        prompt = ED_PRLABEL;
      }
      continue;
    }
    if (state == 3) {
      if (stage != 1 && stage != 2) continue;
      if (stage == 1 && nd >= ED_MAXLOADS) {
        int32_t m = ED_MSDISTS;
        pcmsg(&m);
        continue;
      }
      double v = 0.0;
      int32_t n = 0;
      ev_getkeyin(1, n, &v);
      if (n < 1) {
        int32_t m = ED_MSNUMBER;
        pcmsg(&m);
        continue;
      }
      value = v;
      showvalue = true;
      if (stage == 1) {
        stage = 4;
        prompt = ED_PRFROM;
      } else {
        stage = 3;
        prompt = ED_PRLABEL;
      }
      continue;
    }
    if (state == 2) {
      if (stage != 3 && stage != 6) continue;
      double q[2] = {0, 0};
      ev_getpos(q);
      if (stage == 3)
        loads.point_load(xp, value, q);
      else
        loads.dist_load(x1, x2, value, q);
      to_stage1();
      continue;
    }
    if (state != 5) continue;
    int32_t menu = 0, item = 0;
    ev_getchoice(menu, item);
    showvalue = false;
    if (menu == ED_MNLOADS && item == 1) {
      // Outside stage 1 this choice only abandons the load being entered. The stage test comes
      // first so that no finished load is removed then.
      if (stage == 1 && !loads.undo()) {
        int32_t m = ED_MSNOLOAD;
        pcmsg(&m);
      }
      to_stage1();
    } else if (menu == ED_MNLOADS && item == 2) {
      // np includes the two supports, so a sum of 2 means that there is no load.
      if (np + nd <= 2) {
        int32_t m = ED_MSNOLOAD;
        pcmsg(&m);
        continue;
      }
      // With the fixed end (or the first pick) at the right the solution's x = 0 is the
      // drawing's right end: loads and supports are mirrored together.
      if (orient == 0) {
        // Mirroring reverses the order, so b supplies the first entry. With L = 10, a = 2 and b =
        // 10 the supports become 0 and 8, still ascending.
        points[0][0] = L - b;
        points[1][0] = L - a;
      }
      if (np > 2) {
        if (orient == 0)
          for (int32_t i = 2; i < np; ++i) points[i][0] = L - points[i][0];
        // Sorting starts at entry 2, which keeps the supports in the first two places.
        sort_by_first(&points[2][0], np - 2, 2);
      }
      // nd grows inside the loop, so appended pieces are visited too. With supports 2 and 8, a
      // load over 0 to 10 becomes 0 to 2 and 2 to 10, and the latter is cut at 8 on its own turn.
      // The strict comparisons keep a load that ends at a support from leaving an empty piece.
      for (int32_t j = 0; j < nd && j < ED_BEAMDIST; ++j) {
        double* p = dist[j];
        if (p[0] < a && a < p[1] && nd < ED_BEAMDIST) {
          dist[nd][0] = a;
          dist[nd][1] = p[1];
          dist[nd][2] = p[2];
          ++nd;
          p[1] = a;
        }
        if (p[0] < b && b < p[1] && nd < ED_BEAMDIST) {
          dist[nd][0] = b;
          dist[nd][1] = p[1];
          dist[nd][2] = p[2];
          ++nd;
          p[1] = b;
        }
        // Mirroring must follow the cuts, since a and b are in the drawing's frame. An appended
        // piece is still in that frame and is mirrored when its turn comes. The ends change places
        // so that the start stays the smaller.
        if (orient == 0) {
          const double f = p[0];
          p[0] = L - p[1];
          p[1] = L - f;
        }
      }
      // Pieces were appended at the end and mirroring reverses positions, so the order is only
      // established here.
      sort_by_first(&dist[0][0], nd, 3);
      status = 0;
      return;
    } else if (menu == ED_MNAGAIN) {
      // The drawings go before the counters are reset, leaving records, arrays and counters empty
      // of loads together.
      loads.clear_all();
      start();
      to_stage1();
    } else if (menu == ED_MNLEAVE) {
      status = 5;
      return;
    }
  }
}
