// Element extents: the box of one element by its type, of the elements of the current
// selection context, the chosen-element list, and the fit commands built on them.
//
// The model data that drives these walks is bounded: member recursion has a depth limit
// and measures each element once per context, segment numbers are clamped to the values
// the element holds, and each symbol definition is measured once per pass (one that is
// being measured adds nothing, so a definition placing itself ends).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/blkall.h"
#include "base/place.h"
#include "base/words.h"
#include "curves/segments/crvseg.h"
#include "graphics/bd_graphics.h"
#include "graphics/gica.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/complist.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/filter.h"
#include "model/geom.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/sellist.h"
#include "model/usecount.h"
#include "modelfile/mflayer.h"
#include "modelfile/mfstore.h"
#include "modelfile/symbols/mfsymtab.h"
#include "modelfile/text/mftxtbox.h"
#include "regen/afrec.h"
#include "regen/rgxfhelp.h"
#include "tasks/edmsg.h"
#include "tasks/view/vwtext.h"
#include "tavrin.h"
#include "ui/msgparm.h"

int32_t wm_extnest = 0;
SLLQUE wm_picklist{};

namespace {

constexpr double kEmpty = 1.0e10;
constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kMaxNest = 65;
constexpr int32_t kMaxMemberDepth = 65;

uint64_t key_of(const ELEM_REF& e) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(e.hdl)) << 32) | static_cast<uint32_t>(e.off);
}

// A definition's box in its own frame; truncated when a nesting limit cut into it, and
// then valid only at the nesting level it was measured at.
struct DefBox {
  double box[4];
  bool truncated;
};

// One extent pass: from an outermost wm_ctxext (or a lone wm_elmext) to its end.
struct Pass {
  std::map<std::pair<uint64_t, int32_t>, DefBox> defs;  // level 0: not truncated
  std::set<uint64_t> busy;                              // definitions being measured
  std::vector<std::unordered_set<uint64_t>> frames;     // members measured per context
  bool truncated = false;
  int32_t memdepth = 0;
};
Pass* g_pass = nullptr;

// Starts a pass when none runs; the destructor ends the one it started.
class PassScope {
 public:
  PassScope() {
    if (g_pass == nullptr) {
      own_.emplace();
      g_pass = &*own_;
    }
  }
  ~PassScope() {
    if (own_) g_pass = nullptr;
  }
  PassScope(const PassScope&) = delete;
  PassScope& operator=(const PassScope&) = delete;

 private:
  std::optional<Pass> own_;
};

void set_empty(double b[4]) {
  b[0] = b[1] = kEmpty;
  b[2] = b[3] = -kEmpty;
}
bool is_empty(const double b[4]) {
  return b[0] > b[2] && b[1] > b[3];
}
void widen(double b[4], double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  b[0] = std::min(b[0], x);
  b[1] = std::min(b[1], y);
  b[2] = std::max(b[2], x);
  b[3] = std::max(b[3], y);
}

// Type, subtype and value count of an element from one look-up of its model (the fields
// el_gethdr gives).
// The element's data block and whether its values are doubles come with them.
struct Kind {
  int32_t type = 0, sub = 0, count = 0;
  const int32_t* blk = nullptr;
  bool dbl = false;
};
Kind kind_of(const ELEM_REF& e) {
  Kind k;
  const int32_t* rec = md_recptr(e.hdl);
  if (rec == nullptr || e.off <= 0) return k;
  const int32_t* h = el_hdrp(rec, e.off);
  const uint32_t w = static_cast<uint32_t>(h[EH_TYPE]);
  k.type = static_cast<int32_t>(w & 0xFFFFu);
  k.sub = static_cast<int32_t>((w >> 16) & 0xFFu);
  if (h[EH_DATA] == 0) return k;
  k.blk = md_datw(rec, h[EH_DATA]);
  k.dbl = (w >> 31) != 0;
  k.count = k.blk[0] - 2;
  if (k.dbl) k.count /= 2;
  return k;
}

// The first five values of the element read from its block (as el_getpts reads them);
// false when it holds fewer.
bool five_values(const Kind& k, double v[5]) {
  if (k.blk == nullptr || k.count < 5) return false;
  for (int i = 0; i < 5; ++i)
    v[i] = k.dbl ? word_getdbl(k.blk + 2 + 2 * i) : static_cast<double>(word_getflt(k.blk + 2 + i));
  return true;
}

int32_t count_of(const ELEM_REF& e) {
  int32_t t = 0, s = 0, d = 0, n = 0;
  el_gethdr(e, t, s, d, n);
  return n;
}

// n values from index i, only when they lie within the element's cnt values.
bool values(const ELEM_REF& e, int32_t cnt, int32_t n, int32_t i, double* out) {
  if (i < 0 || n < 0 || static_cast<int64_t>(i) + n > cnt) return false;
  if (n > 0) el_getpts(e, n, i, out);
  return true;
}
bool values(const ELEM_REF& e, int32_t n, int32_t i, double* out) {
  return values(e, count_of(e), n, i, out);
}

// A header slot of the model's element array that is in use.
bool live(const ELEM_REF& e) {
  const int32_t* rec = md_recptr(e.hdl);
  return rec != nullptr && e.off >= 1 && (e.off - 1) % EL_HDRWORDS == 0 &&
         e.off <= rec[MR_ELEMEND] - EL_HDRWORDS && el_hdrp(rec, e.off)[EH_DATA] != 0;
}

double far_limit() {
  return 9500.0 * curupi();
}

void line_ext(const double v[5], double b[4]) {
  const double L = far_limit(), u = curupi();
  const double a = v[0], bb = v[1], d = v[2];
  double t1 = v[3], t2 = v[4];
  if (!(std::fabs(d) < L) || !(std::fabs(a) < 2.0)) return;
  // Either end parameter beyond the far limit, on either side, marks an infinite end.
  const bool far1 = !(std::fabs(t1) < L), far2 = !(std::fabs(t2) < L);
  if (far1 || far2) {
    if (far1 && far2) {
      t1 = t2 = 0.0;
    } else if (far1) {
      t1 = t2 - u;
    } else {
      t2 = t1 + u;
    }
    widen(b, d * a + t1 * bb, d * bb - t1 * a);
    widen(b, d * a + t2 * bb, d * bb - t2 * a);
    return;
  }
  // The end points, as the element geometry gives them: the points of t1 and t2.
  const double x1 = d * a + t1 * bb, y1 = d * bb - t1 * a;
  const double x2 = d * a + t2 * bb, y2 = d * bb - t2 * a;
  if (std::fabs(x1 - x2) < 0.0001 && std::fabs(y1 - y2) < 0.0001) return;
  widen(b, x1, y1);
  widen(b, x2, y2);
}

// Highest segment number whose stored values lie within the curve's values.
int32_t curve_segments(const ELEM_REF& e, int32_t sub, int32_t n) {
  if (sub == 1 || sub == 4) return n >= 6 ? (n - 6) / 10 : 0;
  if (sub == 3) return n >= 6 ? (n - 6) / 2 : 0;
  if (sub == 2 || sub == 5 || sub == 6 || sub == 7) {
    ELEM_REF b{0, 0}, g{0, 0};
    el_getrels(e, 1, 0, &b);
    if (b.off == 0 || !live(b)) return 0;
    if (el_gettype(b) != 3012) el_owngroup(b, g);
    if (g.off == 0 || !live(g)) return 0;
    const int32_t c = count_of(g);
    return c >= 2 ? (c - 2) / 10 : 0;
  }
  return 0;
}

// Widens by segment k of the curve trimmed to [u0, u1].
void segment_ext(const ELEM_REF& e, int32_t k, double u0, double u1, double z, double b[4]) {
  double seg[12];
  el_geom3011(e, k, seg);
  BEZSEG bez, first, second;
  crv_extcrv2(seg, bez);
  if (u1 != 1.0) {
    crv_extcrv(bez, u1, first, second);
    std::memcpy(bez, first, sizeof bez);
  }
  if (u0 != 0.0) {
    // After a cut at u1 the old parameter u0 lies at u0 / u1 of what is left.
    const double t = u1 != 1.0 ? (u1 > 0.0 ? u0 / u1 : 0.0) : u0;
    crv_extcrv(bez, t, first, second);
    std::memcpy(bez, second, sizeof bez);
  }
  CRVBOX box;
  crv_extrat(&bez, 4, z, box);
  widen(b, box[0], box[1]);
  widen(b, box[2], box[3]);
}

void curve_ext(const ELEM_REF& e, int32_t sub, int32_t n, double b[4]) {
  double v[5] = {0, 0, 0, 0, 0};
  if (!values(e, 4, 0, v)) return;
  double z = 0.0;
  if ((sub == 2 || sub == 5 || sub == 6 || sub == 7) && n > 4) values(e, 1, 4, &z);
  const int32_t K = curve_segments(e, sub, n);
  if (K < 1) return;
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(v[i])) return;
  auto clampk = [K](double s) {
    const double t = std::trunc(s);
    return t < 1.0 ? 1 : t > K ? K : static_cast<int32_t>(t);
  };
  int32_t k0 = clampk(v[0]), k1 = clampk(v[2]);
  double t0 = std::clamp(v[1], 0.0, 1.0), t1 = std::clamp(v[3], 0.0, 1.0);
  if (k0 > k1 || (k0 == k1 && t1 < t0)) {
    for (int32_t k = 1; k <= k1; ++k) segment_ext(e, k, 0.0, k == k1 ? t1 : 1.0, z, b);
    t1 = 1.0;
    k1 = K;
  }
  for (int32_t k = k0; k <= k1; ++k)
    segment_ext(e, k, k == k0 ? t0 : 0.0, k == k1 ? t1 : 1.0, z, b);
}

void text_ext(const ELEM_REF& e, double b[4]) {
  double c[8];
  txt_boxcorners(e, c);
  for (int k = 0; k < 4; ++k) widen(b, c[2 * k], c[2 * k + 1]);
}

void propbox_ext(const ELEM_REF& e, double b[4]) {
  int32_t w[8] = {}, form = 0, nread = 0, st = 0;
  el_propget(e, 37000, 1, 8, 0, form, w, nread, st);
  if (st != 0 || nread < 8) {
    el_propget(e, 37000, 0, 8, 0, form, w, nread, st);
    if (st != 0 || nread < 8) return;
  }
  double p[2];
  if (!values(e, 2, 0, p)) return;
  float f[8];
  for (int k = 0; k < 8; ++k) f[k] = word_getflt(&w[k]);
  widen(b, p[0] + f[0], p[1] + f[1]);
  widen(b, p[0] + f[4], p[1] + f[5]);
}

void symbol_ext(const ELEM_REF& e, int32_t type, double b[4]) {
  ELEM_REF def{0, 0};
  if (type == 2002) {
    int32_t st = 0;
    mf_symdef(e, def, st);
    if (st != 0) return;
  } else {
    int32_t pos = 0;
    el_findrootmem(e, pos, def);
  }
  if (def.off == 0 || !live(def)) return;
  double place[5];
  if (!values(e, 5, 0, place)) return;
  Pass& p = *g_pass;
  const uint64_t key = key_of(def);
  if (p.busy.count(key) != 0) return;  // placing itself: adds nothing
  const int32_t level = wm_extnest + 1;
  double db[4];
  auto it = p.defs.find({key, 0});
  if (it == p.defs.end()) it = p.defs.find({key, level});
  if (it != p.defs.end()) {
    std::memcpy(db, it->second.box, sizeof db);
  } else {
    p.busy.insert(key);
    const bool outer = p.truncated;
    p.truncated = false;
    const int32_t kinds[4] = {2, 3, 4, 0};
    int32_t st = 0, ps = 0;
    set_empty(db);
    const int32_t keep = md_curhdl();
    ctx_push(0, kinds, def.off, def.hdl, -99, st);
    if (st == 0) {
      wm_ctxext(4, db[0], db[1], db[2], db[3]);
      ctx_pop(ps);
    }
    md_select(keep);
    const bool cut = p.truncated;
    p.truncated = outer || cut;
    p.busy.erase(key);
    DefBox d{};
    std::memcpy(d.box, db, sizeof db);
    d.truncated = cut;
    p.defs[{key, cut ? level : 0}] = d;
  }
  if (is_empty(db)) db[0] = db[1] = db[2] = db[3] = 0.0;
  if (el_getwidthb(e) != 0) {
    const double lo = db[1];
    db[1] = -db[3];
    db[3] = -lo;
  }
  const double ident[5] = {0, 0, 1, 0, 1};
  const double corners[4][2] = {{db[0], db[1]}, {db[2], db[3]}, {db[0], db[3]}, {db[2], db[1]}};
  for (const auto& c : corners) {
    double q[2] = {c[0], c[1]};
    xf_pt2to2(ident, place, q);
    widen(b, q[0], q[1]);
  }
}

void fill_ext(const ELEM_REF& e, double b[4]) {
  int32_t rec[8] = {}, st = 0;
  double vals[6];
  el_fillgeom(e, rec, vals, st);
  if (st != 0) return;
  const int32_t n = count_of(e);
  for (int32_t k = 1; k <= rec[6]; ++k) {
    int32_t s = 0, w = 0;
    af_bndstart(e, k, s, st);
    if (st != 0 || s < 0 || s >= n) return;
    el_getints(e, 1, s, &w);
    if ((static_cast<uint32_t>(w) >> 16) != 0) continue;
    const int32_t len = static_cast<int16_t>(static_cast<uint32_t>(w) & 0xFFFFu);
    for (int32_t j = 1; j <= len - 2; j += 2) {
      double p[2];
      if (!values(e, 2, s + j, p)) break;
      widen(b, p[0], p[1]);
    }
  }
}

void raster_ext(const ELEM_REF& e, double b[4]) {
  int32_t w[6] = {}, st = 0;
  el_getvals6(e, 6, 0, w, st);
  if (st != 0) return;
  const double x0 = word_getflt(&w[0]), y0 = word_getflt(&w[1]);
  const double r = word_getflt(&w[5]);
  if (!(r > 0.0) || !std::isfinite(r)) return;
  widen(b, x0, y0);
  widen(b, x0 + w[3] / r, y0 - w[2] / r);
}

void members_ext(const ELEM_REF& e, double b[4]) {
  int32_t kind = 0, comps = 0, groups = 0, st = 0;
  el_getmembers(e, kind, comps, groups);
  if (kind == 0) return;
  Pass& p = *g_pass;
  if (p.memdepth >= kMaxMemberDepth) {
    p.truncated = true;
    return;
  }
  el_packmembers(e, st);
  if (st != 0) return;
  const int32_t count = el_datlen(e);
  if (p.frames.empty()) p.frames.emplace_back();
  ++p.memdepth;
  for (int32_t i = 0; i < count; ++i) {
    ELEM_REF m{0, 0};
    el_getrefs(e, 1, i, &m);
    if (m.off == 0 || !live(m)) continue;
    // A member measured before in this context (shared, or on a cycle) adds nothing.
    if (!p.frames.back().insert(key_of(m)).second) continue;
    wm_elmext(m, b[0], b[1], b[2], b[3]);
  }
  --p.memdepth;
}

void arc_ext(const double v[5], double b[4]) {
  const double cx = v[0], cy = v[1], r = v[2], a1 = v[3], a2 = v[4];
  // A circle inside the box, its edges included, adds nothing.
  if (cx - r >= b[0] && cy - r >= b[1] && cx + r <= b[2] && cy + r <= b[3]) return;
  if (a2 >= a1 + kTwoPi) {
    widen(b, cx - r, cy - r);
    widen(b, cx + r, cy + r);
    return;
  }
  // The end points P1 and P2 (those of the element geometry: the points of a1 and a2);
  // the arc runs counterclockwise from P1 to P2, so a quadrant point lies on it when its
  // angle, measured from a1, lies within the span.
  widen(b, cx + r * std::cos(a1), cy + r * std::sin(a1));
  widen(b, cx + r * std::cos(a2), cy + r * std::sin(a2));
  auto norm = [](double a) {
    if (a < 0.0 || a >= kTwoPi) a = std::fmod(a, kTwoPi);
    return a < 0.0 ? a + kTwoPi : a;
  };
  const double span = norm(a2 - a1);
  const double q[4][3] = {
      {0.0, cx + r, cy}, {M_PI / 2, cx, cy + r}, {M_PI, cx - r, cy}, {1.5 * M_PI, cx, cy - r}};
  for (const auto& c : q)
    if (norm(c[0] - a1) <= span) widen(b, c[1], c[2]);
}

}  // namespace

void wm_elmext(const ELEM_REF& e, double& xmin, double& ymin, double& xmax, double& ymax) {
  PassScope scope;
  const Kind k = kind_of(e);
  const int32_t type = k.type, sub = k.sub, n = k.count;
  double b[4] = {xmin, ymin, xmax, ymax};
  switch (type) {
    case 1:
    case 2000: {
      const double L = far_limit();
      double v[2];
      if (values(e, n, 2, 0, v) && std::fabs(v[0]) < L && std::fabs(v[1]) < L) widen(b, v[0], v[1]);
      break;
    }
    case 2:
    case 3: {
      double v[5];
      if (!five_values(k, v)) break;
      if (type == 2)
        line_ext(v, b);
      else
        arc_ext(v, b);
      break;
    }
    case 21:
      for (int32_t i = 1; i + 1 < n; i += 2) {
        double v[2];
        if (values(e, n, 2, i, v)) widen(b, v[0], v[1]);
      }
      break;
    case 12:
      curve_ext(e, sub, n, b);
      break;
    case 1002:
      text_ext(e, b);
      break;
    case 2004:
      break;
    case 2001:
    case 2005:
      symbol_ext(e, type, b);
      break;
    case 2002:
      if (sub == 40 || sub == 41)
        propbox_ext(e, b);
      else
        symbol_ext(e, type, b);
      break;
    case 2010:
      fill_ext(e, b);
      break;
    case 2050:
      raster_ext(e, b);
      break;
    default:
      members_ext(e, b);
      break;
  }
  xmin = b[0];
  ymin = b[1];
  xmax = b[2];
  ymax = b[3];
}

void wm_arcext(const ELEM_REF& e, double box[4]) {
  double v[5];
  if (five_values(kind_of(e), v)) arc_ext(v, box);
}

void wm_ctxext(const int32_t& mode, double& xmin, double& ymin, double& xmax, double& ymax) {
  if (mode == 0 || mode == 2 || mode == 4) {
    xmin = ymin = kEmpty;
    xmax = ymax = -kEmpty;
    if (mode != 4) wm_extnest = 0;
  }
  PassScope scope;
  g_pass->frames.emplace_back();  // the members measured in this context
  ++wm_extnest;
  if (wm_extnest <= kMaxNest) {
    const bool all = mode == 2 || mode == 3;
    // The layer of an element linked to none is the first layer of the layer owner; it is
    // looked up once for each owner met in the walk.
    int32_t owner = -1;
    ELEM_REF first{0, 0};
    ELEM_REF cur{0, 0};
    while (ctx_next(cur, cur) != 0 && cur.off != 0) {
      if (!all) {
        if (el_getdisp(cur) == 0) continue;
        ELEM_REF layer = mf_txtlink(cur);
        if (layer.off == 0 && mf_txttest(cur) != 0) {
          if (mf_txtowner() != owner) {
            owner = mf_txtowner();
            mf_txtcur(0, first);
          }
          layer = first;
        }
        if (layer.off != 0 && el_getdisp(layer) == 0) continue;
      }
      const ELEM_REF e = cur;
      wm_elmext(e, xmin, ymin, xmax, ymax);
    }
  } else {
    g_pass->truncated = true;
  }
  int32_t words[8];
  word_putdbl(&words[0], xmin);
  word_putdbl(&words[2], ymin);
  word_putdbl(&words[4], xmax);
  word_putdbl(&words[6], ymax);
  int32_t st = 0;
  md_hookrun(2, 0, nullptr, 0, nullptr, 4, words, st);
  xmin = word_getdbl(&words[0]);
  ymin = word_getdbl(&words[2]);
  xmax = word_getdbl(&words[4]);
  ymax = word_getdbl(&words[6]);
  --wm_extnest;
  g_pass->frames.pop_back();
}

void wm_pickset(const int32_t& mode) {
  while (wm_picklist.head != nullptr) gi_freep(SLLREMHD(&wm_picklist));
  SLLINITQ(&wm_picklist);
  int32_t flt = 0, st = 0;
  el_fltnew(flt, st);
  if (st != 0) return;
  const int32_t highlighted = 2;
  el_fltattr(flt, 1, 5, 1, &highlighted, st);
  const int32_t kinds[7] = {5, 1, 2, 3, 4, 6, 0};
  ctx_push(0, kinds, static_cast<int32_t>(0xFFFF0101u), -2, flt, st);
  if (st == 0) {
    ELEM_REF cur{0, 0};
    while (ctx_next(cur, cur) != 0 && cur.off != 0) {
      if (el_getdisp(cur) != 2) continue;
      ELEM_REF owner{0, 0};
      el_relfind(cur, owner);
      ELEM_REF taken{0, 0};
      bool viaowner = false;
      if (owner.off == 0 || (owner.hdl == cur.hdl && owner.off == cur.off)) {
        taken = cur;
      } else if (el_getdisp(owner) != 2) {
        taken = cur;
        viaowner = true;
      } else {
        continue;
      }
      auto* node = static_cast<WM_PICKEL*>(gi_getmemp(sizeof(WM_PICKEL)));
      if (node == nullptr) break;
      SLLINITEL(&node->q);
      node->ref = taken;
      SLLINSHD(&wm_picklist, &node->q);
      if (mode == 1) {
        ed_hilite(1, taken);
      } else if (mode == 2) {
        int32_t in = 0;
        sel_has(viaowner ? owner : taken, in);
        if (in == 0) ed_hilite(1, taken);
      }
    }
    int32_t ps = 0;
    ctx_pop(ps);
  }
  el_fltfree(flt, st);
}

namespace {
void fit_msg(int32_t n) {
  pcmsg(&n);
}
// True when the window's second application parameter holds a usable units per inch.
bool window_upi(int32_t wdo) {
  float view[6];
  int32_t parms[2] = {0, 0}, count = 0, st = 0;
  WMQVW2D(wdo, 2, view, count, parms, st);
  if ((st != 0 && st != 1) || count < 2) return false;
  const float p = word_getflt(&parms[1]);
  return p != 0.0f && std::isfinite(p);
}
}  // namespace

void wm_fitall(const int32_t& mode) {
  if (mode < 1 || mode > 3) return;
  double b[4];
  set_empty(b);
  int32_t st = 0;
  if (mode == 1 || mode == 3) {
    const int32_t kinds[6] = {1, 2, 3, 4, 6, 0};
    ctx_push(0, kinds, static_cast<int32_t>(0xFFFF0101u), -2, -99, st);
    if (st != 0) return;
    int32_t kind = 0, ref[2] = {0, 0};
    getvdt(&kind, ref);
    if (kind == 0) {
      const int32_t viewmdl = md_recptr(ref[0]) != nullptr ? ref[0] : md_curhdl();
      if (md_same(ref[0], 217) != 0) {
        int32_t m1 = 1, h = 0;
        actvmd(&m1, &h);
        if (md_recptr(h) != nullptr) md_select(h);
      }
      if (vw_txtwords.auxwdo != 0 && phstat.ses_curwdo == vw_txtwords.auxwdo) md_select(230);
      wm_ctxext(0, b[0], b[1], b[2], b[3]);
      int32_t a = 0, set = 0, c = 0;
      wm_qmdlinf(217, a, set, c);
      if (set != 0) {
        md_select(217);
        wm_ctxext(1, b[0], b[1], b[2], b[3]);
      }
      md_select(viewmdl);
    } else {
      wm_ctxext(0, b[0], b[1], b[2], b[3]);
    }
  } else {
    wm_pickset(2);
    const int32_t kinds[7] = {5, 1, 2, 3, 4, 6, 0};
    ctx_push(CTX_WALKREFLIST, kinds, static_cast<int32_t>(0xFFFF0101u), -2, -99, st);
    if (st != 0) return;
    wm_ctxext(0, b[0], b[1], b[2], b[3]);
  }
  // An empty box changes nothing, not even the angle.
  const int32_t wdo = phstat.ses_curwdo;
  const float zero = 0.0f;
  if (b[0] == b[2] && b[1] == b[3]) {
    wm_refitvw(wdo, 2, zero, zero, nullptr, st);
    const float c[2] = {static_cast<float>(b[0]), static_cast<float>(b[1])};
    wm_refitvw(wdo, 4, zero, zero, c, st);
    if (mode == 1) fit_msg(24024);
    if (mode == 2) fit_msg(24040);
  } else if (b[0] < b[2] || b[1] < b[3]) {
    wm_refitvw(wdo, 2, zero, zero, nullptr, st);
    float scale = 0.0f, c[2] = {0.0f, 0.0f};
    wm_fitrect(b[0], b[1], b[2], b[3], scale, c);
    scale = std::min(scale * 1.1f, bd_wintask.zoommax);
    // A window without its units per inch (wm_fitrect keeps its scale) takes the centre.
    wm_refitvw(wdo, window_upi(wdo) ? 5 : 4, scale, zero, c, st);
    if (mode != 3) {
      const double s = scale;
      ms_shownum(24014, 1, &s);
      if (scale >= bd_wintask.zoommax) {
        fit_msg(24026);
      } else {
        fit_msg(mode == 1 ? 24024 : 24040);
        if (scale == bd_wintask.zoommin) fit_msg(24025);
      }
    }
  }
  int32_t ps = 0;
  ctx_pop(ps);
}
