// The result view of the construction options and the operations on it.
#include "tasks/geometry/edresview.h"

#include <algorithm>
#include <cmath>

#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "base/place.h"
#include "base/units.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/weight.h"
#include "modelfile/copy/mfmirror.h"
#include "modelfile/mfrecs.h"
#include "modelfile/mfrectbl.h"
#include "modelfile/symbols/mfsymhelp.h"
#include "modelfile/views/mfvset.h"
#include "regen/elcopy.h"
#include "regen/elxform.h"
#include "tasks/geometry/edca.h"
#include "tasks/geometry/edhist.h"
#include "tasks/geometry/edlabel.h"
#include "tasks/geometry/edmass.h"
#include "tasks/edmsg.h"
#include "tasks/geometry/edsect.h"
#include "tasks/geometry/edview.h"
#include "tavrin.h"
#include "ui/msgparm.h"

namespace {

constexpr double kDegree = 0.017453292519943295;

// Layout factors of the result view, in inches of the session's units, single precision.
constexpr double f32(float v) {
  return static_cast<double>(v);
}

// Calls fn with the construction element of every entry of every construction of the pick
// history, in order, until fn returns false. The selected construction follows the current
// one again afterwards.
template <class Fn>
void each_member(Fn fn) {
  int32_t ws = 0;
  ed_histwalk(1, ws);
  // Every construction at most once, every entry at most once.
  int32_t rounds = EDHIST.curcons + 1;
  int32_t entries = EDHIST.queue.len + 1;
  bool go = true;
  while (go && ws == 0 && rounds-- > 0) {
    int32_t st = 0;
    ed_histseek(1, st);
    if (st == 0) {
      EDPICK rec{};
      int32_t gs = 0;
      ed_histget(1, rec, gs);
      while (go && gs == 0 && entries-- > 0) {
        go = fn(rec.cons);
        if (go) ed_histget(2, rec, gs);
      }
    }
    if (go) ed_histwalk(2, ws);
  }
  EDHIST.selcons = EDHIST.curcons;
}

bool is_conic2(const ELEM_REF& e) {
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  return type == 12 && sub == 2;
}

// The geometry containers of a chain's conic lose their type-3998 records.
void clean_conic(const ELEM_REF& e) {
  const int32_t saved = md_curhdl();
  if (md_same(e.hdl, saved) == 0) md_select(e.hdl);
  int32_t type = 0, comps = 0, rels = 0, groups = 0;
  el_memrelcnt(e, type, comps, rels, groups);
  for (int32_t k = 0; k < rels; ++k) {
    ELEM_REF r{0, 0};
    el_getrels(e, 1, k, &r);
    if (r.off == 0) continue;
    int32_t pair[2] = {0, 0}, kind = 0;
    const int32_t cls = el_typeclass3(0, r, pair, kind);
    if (cls == 0 || pair[0] != 3011 || pair[1] != 1) continue;
    for (int32_t i = el_rectbllen(r); i >= 1; --i) {
      ELEM_REF x{0, 0};
      el_rectblget(r, 1, i - 1, &x);
      if (x.off == 0 || el_gettype(x) != 3998) continue;
      int32_t st = 0;
      el_delete(x, st);
    }
  }
  md_select(saved);
}

// The text attribute record of the table's texts: height h, width 5h/7, pitch h, line
// pitch h/2, then the words 0, 0, 3.
void table_attrs(double u, int32_t* attr) {
  std::fill(attr, attr + TXT_ATTRWORDS, 0);
  const float h = static_cast<float>(f32(0.12f) * u);
  txt_setreal(attr, 0, h);
  txt_setreal(attr, 1, 5.0f * h / 7.0f);
  txt_setreal(attr, 2, h);
  txt_setreal(attr, 3, h / 2.0f);
  attr[6] = 3;
}

// The texts of the table, placed row by row.
class Table {
 public:
  Table(double u, double step) : u_(u), step_(step) {
    table_attrs(u, attr_);
    x_ = -f32(5.0f) * u;
    y_ = -f32(0.65f) * u;
  }
  // Text of message label with count values at column col of the current line.
  bool label_text(int32_t label, int32_t count, const double* values, int32_t col,
                  int32_t& status) {
    TEXT16 t[MP_RESULT + 1];
    int32_t n = count;
    ed_msgnum(label, 8, 12, 0, n, values, t);
    static constexpr int32_t types[2] = {1002, 0};
    const double at[2] = {x_ + col * step_, y_};
    ELEM_REF made{0, 0};
    int32_t st = 0;
    maktxt2(0, types, at, attr_, 0, t, made, st);
    if (ed_failed(st)) {
      status = st;
      return false;
    }
    return true;
  }
  // One text per value, labels first to first + count - 1.
  bool row(int32_t first, int32_t count, const double* values, int32_t& status) {
    x_ = -f32(4.5f) * u_;
    y_ -= f32(0.27f) * u_;
    for (int32_t k = 0; k < count; ++k)
      if (!label_text(first + k, 1, values + k, k, status)) return false;
    return true;
  }
  bool heading(int32_t label, int32_t count, const double* values, int32_t& status) {
    x_ = -f32(5.0f) * u_;
    y_ -= f32(0.45f) * u_;
    return label_text(label, count, values, 0, status);
  }

 private:
  double u_, step_, x_, y_;
  int32_t attr_[TXT_ATTRWORDS];
};

bool area_table(double u, int32_t& status) {
  Table t(u, f32(2.5f) * u);
  const double* v = EDRES.values;
  for (int32_t k = 0; k < 4; ++k)
    if (!t.label_text(1163 + k, 1, v + k, k, status)) return false;
  for (int32_t set = 0; set < 2; ++set) {
    const double* w = v + 4 + 11 * set;
    if (set == 0 ? !t.heading(1178, 0, nullptr, status)
                 : !t.heading(1179, 2, EDRES.pointer, status))
      return false;
    if (!t.row(1167, 4, w, status) || !t.row(1171, 3, w + 4, status) ||
        !t.row(1174, 4, w + 7, status))
      return false;
  }
  return true;
}

bool mass_table(double u, int32_t& status) {
  Table t(u, f32(10.0f / 3.0f) * u);
  const double* s = EDPARCA.saved;
  // Mass, density, volume; centroid x, y, z; Ixx, Iyy, Izz; Pxy, Pxz, Pyz.
  double rows[12] = {s[0], s[10], s[11], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9]};
  for (double& x : rows)
    if (std::fabs(x) < 1e-6) x = 0.0;
  if (!t.label_text(1245, 0, nullptr, 0, status)) return false;
  for (int32_t r = 0; r < 4; ++r)
    if (!t.row(1246 + 3 * r, 3, rows + 3 * r, status)) return false;
  return true;
}

// The view, its chains, symbol and table; window 0 and no bracketing. Returns with status
// set on a failure; the second view word is given back on every path after the view exists.
void make_view(const int32_t& variant, ELEM_REF& view, int32_t& viewno, int32_t& status) {
  const double u = curupi();
  // The chains' conic containers lose their type-3998 records before the copy.
  each_member([](const ELEM_REF& e) {
    if (e.off != 0 && is_conic2(e)) clean_conic(e);
    return true;
  });

  int32_t kind = 0, vref[2] = {0, 0};
  getvdt(&kind, vref);
  const ELEM_REF cur{vref[0], vref[1]};
  double place[5] = {0, 0, 1, 0, 1};
  el_viewplace2(cur, place);
  double matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  el_viewmatrix(cur, matrix);
  bool symbol = false;
  double ref[2] = {0.0, 0.0};
  if (variant == 1) {
    xf_pt2(1, place, EDRES.values, ref);
    symbol = true;
  } else if (variant == 2 && EDPARCA.sumswitch != 0) {
    double local[3];
    xf_pt3(2, matrix, &EDPARCA.saved[1], local);
    xf_pt2(1, place, local, ref);
    symbol = true;
  }

  el_create_std(view, viewno, status);
  // Without a view of its own there is nothing to put the copies into.
  if (status != 0) return;

  double box[4] = {9e7, 9e7, -9e7, -9e7};
  each_member([&box](const ELEM_REF& e) {
    if (e.off != 0) wm_elmext(e, box[0], box[1], box[2], box[3]);
    return true;
  });
  const double cx = 0.5 * (box[0] + box[2]), cy = 0.5 * (box[1] + box[3]);
  double f = std::max((box[2] - box[0]) / (f32(9.0f) * u), (box[3] - box[1]) / (f32(3.5f) * u));
  // A single point or nothing at all: the copies keep their size.
  if (!(f > 0.0)) f = 1.0;
  const double from[5] = {cx, cy, 1.0, 0.0, f};
  const double to[5] = {0.0, f32(1.75f) * u, 1.0, 0.0, 1.0};

  each_member([&](const ELEM_REF& e) {
    if (e.off == 0) return true;
    ELEM_REF copy{0, 0}, mapped{0, 0};
    int32_t st = 0;
    if (is_conic2(e)) {
      ELEM_REF second{0, 0};
      mf_openel11(1, e, copy, second, st);
      mapped = st == 1 ? second : copy;
      if (st == 1) st = 0;
    } else {
      int32_t owner = 0;
      el_copyrec3(e, owner, copy, st);
      mapped = copy;
    }
    if (ed_failed(st)) {
      status = st;
      return false;
    }
    if (st != 0 || copy.off == 0) return true;
    if (mapped.off != 0) pa_regenel(from, to, mapped);
    el_setattrs_tree(1, copy);
    return true;
  });

  if (status == 0 && symbol) {
    double at[2] = {ref[0], ref[1]};
    xf_pt2to2(from, to, at);
    const double dir = std::atan2(place[3], place[2]) + EDRES.values[10] * kDegree;
    const double v[5] = {at[0], at[1], std::cos(dir), std::sin(dir), f32(0.375f) * u};
    ELEM_REF sym{0, 0};
    int32_t st = 0;
    mf_openstp1(3, "", v, 0, sym, st);
    if (ed_failed(st)) status = st;
  }
  if (status == 0) {
    if (variant == 1)
      area_table(u, status);
    else if (variant == 2)
      mass_table(u, status);
  }
  if (status == 0) {
    int32_t one = 1;
    update(&one);
  }
  // The model's second view word: cleared, or back on the view that was current.
  md_setauxview(0, view);
  if (kind == 1) md_setauxview(1, cur);
}

}  // namespace

void ed_resview(const int32_t& mode, const int32_t& variant, int32_t& window, ELEM_REF& view,
                int32_t& viewno, int32_t& status) {
  status = 0;
  window = 0;
  view = ELEM_REF{0, 0};
  viewno = 0;
  int32_t noted = 0;
  if (mode == 1) {
    EDRES.attrsw = at_isactive();
    at_setactive(0);
    noted = mfmode();
    int32_t force = 1, zero = 0, st = 0;
    scmpat(&force, &zero, &st);
  }
  make_view(variant, view, viewno, status);
  if (mode == 1 && status == 0) {
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    qrygeo(&x0, &x1, &y0, &y1);
    const float dx = x1 - x0, dy = y1 - y0;
    const float ll[3] = {x0 + 0.1f * dx, y0 + 0.1f * dy, 0.0f};
    const float ur[3] = {x1 - 0.2f * dx, y1 - 0.2f * dy, 1.0f};
    int32_t st = 0;
    ed_viewprep(ll, ur, view, window, st);
  }
  if (mode == 1) {
    int32_t force = 1, st = 0;
    scmpat(&force, &noted, &st);
    if (status == 0) status = st;
  }
}

void ed_resviewop(const int32_t& variant, const int32_t& rvariant, int32_t& viewno,
                  const int32_t& window, ELEM_REF& view, int32_t& status) {
  status = 0;
  const int32_t back = EDRES.attrsw != 0 ? 1 : 0;
  if (variant == 2) {
    int32_t counts[2] = {0, 0}, hs = 0;
    mf_rdhdr(counts, hs);
    if (hs != 0) {
      status = 1;
      return;
    }
    int32_t none = 0, no = 0;
    ELEM_REF made{0, 0};
    const int32_t h = md_curhdl(), size0 = md_getsize(h);
    ed_resview(2, rvariant, none, made, no, status);
    if (ed_failed(status)) {
      // The partly made view goes with all it holds, and the weight charged for it with it.
      int32_t st = 0;
      if (made.off != 0) mf_delel(made, st);
      md_setsize(h, size0);
      at_setactive(back);
      return;
    }
    EDRES.viewno = viewno = no;
    EDRES.view = view = made;
  } else if (variant == 3 || variant == 4) {
    int32_t st = 0;
    if (window != 0) WMDELWDO(window, st);
    if (variant == 3 && view.off != 0) mf_delel(view, st);
    at_setactive(back);
  }
}
