// Mirroring of elements. A point is mirrored by taking it into the axis placement's frame,
// negating its y and bringing it back; a direction likewise without the translation.
// Relation bookkeeping is best effort and bounded by its buffers: 100 view-set sub-records,
// 100 related elements, 400 words of a relation list, 600 words of a side-flag record.
#include "modelfile/copy/mfmirror.h"

#include <cmath>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/dimfit.h"
#include "annotation/dimbuild.h"
#include "annotation/dimtxtangle.h"
#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/place.h"
#include "base/vec2.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/sellist.h"
#include "model/symref.h"
#include "model/vsrel.h"
#include "model/weight.h"
#include "modelfile/text/mfdimtext.h"
#include "modelfile/copy/mfrelink.h"
#include "modelfile/mfstore.h"
#include "modelfile/symbols/mfsymhelp.h"
#include "modelfile/text/mftxtstr.h"
#include "modelfile/upgrade/mfupgview.h"
#include "modelfile/copy/mfxform.h"
#include "regen/afrec.h"
#include "regen/paname.h"
#include "regen/elcopy.h"
#include "regen/rgxfhelp.h"
#include "tavrin.h"
#include "ui/angfmt.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kAngTol = 0.0001745329;
constexpr int32_t kMaxSubs = 100, kMaxRel = 100, kMaxList = 400, kMaxFlags = 600;

// The point is changed in place. With an axis through (0, 0) at angle 0, (3, 2) becomes (3, -2).
void mpt(const double* m, double* p) {
  xf_pt2(2, m, p, p);
  p[1] = -p[1];
  xf_pt2(1, m, p, p);
}

void mvec(const double* m, double* v) {
  xf_vec2(2, m, v, v);
  v[1] = -v[1];
  xf_vec2(1, m, v, v);
}

int32_t value_count(const ELEM_REF& e) {
  int32_t t = 0, s = 0, d = 0, n = 0;
  el_gethdr(e, t, s, d, n);
  return n;
}

// The view-set partners of e under (code, view), at most max.
std::vector<ELEM_REF> partners(const ELEM_REF& e, int32_t code, int32_t view, int32_t max) {
  int32_t count = 0, codes[kMaxSubs], kinds[kMaxSubs], counts[kMaxSubs];
  el_viewsubs(e, kMaxSubs, count, codes, kinds, counts);
  for (int32_t i = 0; i < count && i < kMaxSubs; ++i) {
    if (codes[i] != code || kinds[i] != view) continue;
    // A larger set is cut to its first max members. A failed read gives an empty list, which
    // callers treat like an element without partners.
    const int32_t n = counts[i] < max ? counts[i] : max;
    std::vector<ELEM_REF> v(static_cast<std::size_t>(n > 0 ? n : 0));
    int32_t st = 0;
    if (n > 0) el_getviewsub(code, view, e, n, 0, v.data(), st);
    if (st != 0) v.clear();
    return v;
  }
  return {};
}

// Exchanges the two values of sub-record 34010.
void swap34010(const ELEM_REF& e) {
  int32_t a = 0, b = 0, st = 0;
  el_get34010(e, a, b, st);
  if (st == 0) el_set34010(e, b, a, st);
}

// An angle dimension attached to a mirrored line: its parts exchange their roles, its pair
// of measured elements and its 34010 values are exchanged.
void swap_angle_dim(const ELEM_REF& dim) {
  ELEM_REF p[8];
  int32_t st = 0;
  el_dimparts(dim, p, st);
  if (p[3].off != 0) el_setsubtype(3, p[3]);
  if (p[4].off != 0) el_setsubtype(2, p[4]);
  // A first part without a second keeps its role; only when the second is there do the two change.
  if (p[1].off != 0) {
    if (p[0].off != 0) el_setsubtype(4, p[0]);
    el_setsubtype(3, p[1]);
  }
  const std::vector<ELEM_REF> pair = partners(dim, 34001, 0, 2);
  int32_t a = 0, b = 0;
  el_get34010(dim, a, b, st);
  // Both the pair and the values are tested before either is changed, because the values belong to
  // the measured elements by position and must move with them.
  if (pair.size() == 2 && pair[0].off != 0 && pair[1].off != 0 && st == 0) {
    el_vsswap(dim, 34001, 0, pair[0], pair[1], st);
    swap34010(dim);
  }
}

// The angle dimensions exchanged while several elements are mirrored as one (the members of
// a group or a symbol): both lines of a dimension mirrored together leave it measuring the
// angle it measured before, so it is exchanged once, not once for each line. Outside such
// a mirroring every line exchanges its dimensions.
struct MirrorPass {
  // Counts the open scopes, so that they can nest; the list of exchanged dimensions lasts until
  // the outermost one ends.
  int32_t depth = 0;
  std::vector<ELEM_REF> exchanged;
};
MirrorPass mirror_pass;

class MirrorPassScope {
 public:
  MirrorPassScope() { ++mirror_pass.depth; }
  ~MirrorPassScope() {
    if (--mirror_pass.depth == 0) mirror_pass.exchanged.clear();
  }
  // A copied scope would lower the depth twice and empty the list too early.
  MirrorPassScope(const MirrorPassScope&) = delete;
  MirrorPassScope& operator=(const MirrorPassScope&) = delete;
};

// Whether the dimension is to be exchanged now: always outside a mirroring of several
// elements, inside one only the first time.
bool first_exchange(const ELEM_REF& dim) {
  if (mirror_pass.depth == 0) return true;
  for (const ELEM_REF& d : mirror_pass.exchanged)
    if (d.hdl == dim.hdl && d.off == dim.off) return false;
  // Asking also records the dimension, so a caller must ask only when nothing else can prevent the
  // exchange; a second call for the same dimension gets false.
  mirror_pass.exchanged.push_back(dim);
  return true;
}

void write_values(const ELEM_REF& e, const double* v, int32_t n) {
  if (n > 0) el_putpts(e, n, 0, v);
}

}  // namespace

// Builds the axis placement the other routines take as m: origin, cosine and sine of the axis
// angle, scale 1, the angle, and twice the angle. The last serves arcs, since a direction at angle
// t mirrors to 2a - t: with a = 45 degrees, 30 becomes 60.
void mf_mirrec(const double& x, const double& y, const double& a, double* m) {
  m[0] = x, m[1] = y, m[2] = std::cos(a), m[3] = std::sin(a), m[4] = 1.0, m[5] = a, m[6] = 2 * a;
}

// Positions count from 1, so 0 can mean not found. Only offsets are compared, which requires that
// the whole list and the element looked for lie in one model.
int32_t mf_listpos(const int32_t& offset, const int32_t& n, const ELEM_REF* list) {
  for (int32_t i = 0; i < n; ++i)
    if (list[i].off == offset) return i + 1;
  return 0;
}

// An element without sub-record 133/0 gives 0, the same as one that holds 0.
int32_t mf_xfmark(const ELEM_REF& e) {
  int32_t w = 0, form = 0, nread = 0, st = 0;
  el_propget(e, 133, 0, 1, 0, form, &w, nread, st);
  return st == 0 && nread >= 1 ? w : 0;
}

// Leaves the mirrored point in v and the unpacked header in info without writing the element;
// mf_mirror stores the values. The line, arc and symbol variants below leave their own values to
// it in the same way.
void mf_mirpnt(const double* m, const ELEM_REF& e, double* v, ELEM_INFO& info) {
  int32_t n = 0;
  el_unpack(e, info, n);
  el_getpts(e, 2, 0, v);
  mpt(m, v);
}

// A line is stored as unit normal n, distance d and two parameters t1 and t2; its point at t is d
// * n + t * (n[1], -n[0]). The foot F and the end point E are mirrored as points, and the five
// values are worked out again from them.
void mf_mirline(const double* m, const ELEM_REF& e, double* v, ELEM_INFO& info) {
  int32_t cnt = 0;
  el_unpack(e, info, cnt);
  el_getpts(e, 5, 0, v);
  const double n[2] = {v[0], v[1]}, d = v[2], t1 = v[3], t2 = v[4];
  double n1[2] = {n[0], n[1]};
  mvec(m, n1);
  double F[2] = {d * n[0], d * n[1]};
  double E[2] = {F[0] + t2 * n[1], F[1] - t2 * n[0]};
  mpt(m, F);
  mpt(m, E);
  // Mirroring reverses the turn from normal to line direction, so the new normal is the negated
  // mirrored one; that keeps the start the start. Taking tt1 from tt2 keeps the length. In the x
  // axis, (0, 1, 2, 1, 4), the line from (1, 2) to (4, 2), gives n1 = (0, -1), d2 = -2, tt2 = 4
  // and tt1 = 1, which is the line from (1, -2) to (4, -2).
  const double d2 = -(n1[0] * F[0] + n1[1] * F[1]);
  const double tt2 = n1[0] * E[1] - n1[1] * E[0];
  const double tt1 = tt2 - (t2 - t1);
  double nn[2] = {-n1[0], -n1[1]}, u[2], len = 0;
  vec_unit2(nn, u, len);
  v[0] = u[0], v[1] = u[1], v[2] = d2, v[3] = tt1, v[4] = tt2;
  // Angle dimensions of the line.
  for (const ELEM_REF& r : partners(e, 34000, 0, kMaxRel)) {
    if (r.off == 0 || el_hdrc(r) == nullptr) continue;
    // first_exchange comes last because it records the dimension: asked earlier, it would mark
    // elements that the other two tests then turn away.
    if (el_getsubtype(r) == 8 && el_getbit9(r) != 0 && first_exchange(r)) swap_angle_dim(r);
  }
}

// The values are centre, radius, start angle and end angle. Besides the arc itself, the related
// elements that note a side of it have that side changed, and these are written at once, not
// through v.
void mf_mircirc(const double* m, const ELEM_REF& e, double* v, ELEM_INFO& info) {
  int32_t cnt = 0;
  el_unpack(e, info, cnt);
  el_getpts(e, 5, 0, v);
  mpt(m, v);
  // A full circle from 0 to 2 pi keeps its angles; only its centre moves.
  const bool full = v[3] <= kAngTol && std::fabs(v[4] - kTwoPi) <= kAngTol;
  if (!full) {
    const double A = m[6];
    // The mirrored end becomes the new start and the mirrored start the new end, so the arc still
    // runs counterclockwise. In the x axis, 30 to 200 degrees gives s = -200 and en = -30 with
    // sweep 170; s is brought to 160 and en becomes 330.
    double s = std::fmod(A - v[4], kTwoPi), en = std::fmod(A - v[3], kTwoPi);
    const double sweep = en - s;
    if (std::fabs(s) > kPi) s += s > 0 ? -kTwoPi : kTwoPi;
    en = s + sweep;
    // The two remainders can wrap differently. For 300 to 400 degrees in the x axis s is -40 and
    // en is -300, so a full turn is added and the arc runs from -40 to 60.
    if (!(en > s)) en += kTwoPi;
    v[3] = s, v[4] = en;
  }
  // Side flags of related elements.
  int32_t count = 0, codes[kMaxSubs], kinds[kMaxSubs], counts[kMaxSubs];
  el_viewsubs(e, kMaxSubs, count, codes, kinds, counts);
  bool stop = false;
  for (int32_t i = 0; i < count && i < kMaxSubs && !stop; ++i) {
    if (codes[i] != 34000) continue;
    if (kinds[i] == 20) {
      for (const ELEM_REF& r : partners(e, 34000, 20, kMaxRel)) {
        int32_t f = 0, nl = 0, fs = 0, st = 0;
        if (el_findsub(r, 34001, 20, f, nl, fs, st) == 0 && st != 0) {
          stop = true;
          break;
        }
        const std::vector<ELEM_REF> list = partners(r, 34001, 20, kMaxList);
        int32_t nf = 0;
        // An element reference takes two words, so a list of 200 elements just fits the 400 words
        // and one of 201 ends the work on related elements.
        if (el_findsub(r, 36000, 0, f, nf, fs, st) == 0 || nf > kMaxFlags ||
            static_cast<int32_t>(list.size()) * 2 > kMaxList) {
          stop = true;
          break;
        }
        std::vector<int32_t> w(static_cast<std::size_t>(nf));
        int32_t nread = 0;
        el_propget(r, 36000, 0, nf, 0, f, w.data(), nread, st);
        if (st != 0) {
          stop = true;
          break;
        }
        // The flag entries name an element by its position in this list, counted from 1; with 0,
        // when the arc is not listed, nothing is changed.
        const int32_t k = mf_listpos(e.off, static_cast<int32_t>(list.size()), list.data());
        bool changed = false;
        if (k > 0 && nread > 0) {
          // The upper half of the first word is the number of groups. Each group starts with a
          // word whose upper half counts the group's words including itself, hence the minus 1.
          // The tests of pos against nread keep a damaged count inside the buffer.
          const int32_t groups = static_cast<int32_t>(static_cast<uint32_t>(w[0]) >> 16);
          int32_t pos = 1;
          for (int32_t g = 0; g < groups && pos < nread; ++g) {
            const int32_t entries =
                static_cast<int32_t>(static_cast<uint32_t>(w[static_cast<std::size_t>(pos)]) >>
                                     16) -
                1;
            ++pos;
            for (int32_t j = 0; j < entries && pos < nread; ++j, ++pos) {
              uint32_t x = static_cast<uint32_t>(w[static_cast<std::size_t>(pos)]);
              if (static_cast<int32_t>(x & 0xFFFF) != k) continue;
              // An entry has the flag in its upper half and the list position in its lower half.
              // Flag 1 becomes 2 and anything else becomes 1: for position 3, 0x00010003 turns
              // into 0x00020003.
              const uint32_t flag = (x >> 16) == 1 ? 2u : 1u;
              w[static_cast<std::size_t>(pos)] = static_cast<int32_t>((flag << 16) | (x & 0xFFFF));
              changed = true;
            }
          }
        }
        if (changed) el_subset(r, 36000, 0, f, nread, w.data(), st);
      }
    } else if (kinds[i] == 1) {
      for (const ELEM_REF& r : partners(e, 34000, 1, kMaxRel)) {
        int32_t rt = 0, rs = 0;
        el_gettypes(r, rt, rs);
        if (rt != 3500 || (rs != 8 && rs != 11)) continue;
        const std::vector<ELEM_REF> two = partners(r, 34001, 1, 2);
        int32_t val[2] = {0, 0}, st = 0;
        el_get34010(r, val[0], val[1], st);
        if (st != 0) continue;
        // Each of the two values belongs to the partner at the same position, so only the one for
        // this arc goes from 1 to 2 or back; other values stay. If both partners are this arc,
        // both change.
        for (std::size_t j = 0; j < two.size() && j < 2; ++j)
          if (two[j].off == e.off) val[j] = val[j] == 1 ? 2 : (val[j] == 2 ? 1 : val[j]);
        el_set34010(r, val[0], val[1], st);
      }
    }
  }
  // The ends of the arc have changed places, and these two header values follow them; mf_mirror
  // writes them back as bytes 2 and 3.
  std::swap(info.w[6], info.w[7]);
}

// The first two values are a point and the next two a direction, so the direction is mirrored
// without the translation. The fifth value is passed through unchanged.
void mf_mirsym(const double* m, const ELEM_REF& e, double* v, ELEM_INFO& info) {
  int32_t cnt = 0;
  el_unpack(e, info, cnt);
  el_getpts(e, 5, 0, v);
  mpt(m, v);
  mvec(m, v + 2);
}

void mf_mir21(const ELEM_REF& e, const double* m) {
  const int32_t sub = el_getsubtype(e);
  if (sub == 1) {
    double v[10];
    el_getpts(e, 10, 1, v);
    // This subtype is moved, not reflected. The midpoint of its second and fourth points is
    // mirrored and all five points are shifted by the same amount: a midpoint (4, 2) goes to (4,
    // -2) in the x axis, so every point moves by (0, -4) and the shape stays upright.
    double M[2] = {(v[2] + v[6]) * 0.5, (v[3] + v[7]) * 0.5}, M1[2] = {M[0], M[1]};
    mpt(m, M1);
    for (int k = 0; k < 5; ++k) v[2 * k] += M1[0] - M[0], v[2 * k + 1] += M1[1] - M[1];
    el_putpts(e, 10, 1, v);
  } else if (sub == 2) {
    pl_mapsketch(e, -1.0, [&](double* p) { mpt(m, p); });
  } else {
    // The first value is not a coordinate and is left alone; the points follow in pairs, so 9
    // values hold 4 points. This is also why reading and writing start at offset 1.
    const int32_t n = (value_count(e) - 1) / 2;
    if (n <= 0) return;
    std::vector<double> v(static_cast<std::size_t>(2 * n));
    el_getpts(e, 2 * n, 1, v.data());
    for (int32_t k = 0; k < n; ++k) mpt(m, &v[static_cast<std::size_t>(2 * k)]);
    el_putpts(e, 2 * n, 1, v.data());
  }
}

void mf_mirparam(const int32_t& /*mode*/, const ELEM_REF& e, const double* m, int32_t& status) {
  char name[PA_NAMELEN];
  double origin[2] = {0, 0}, values[3 * PA_MAXCOMP] = {};
  int32_t rotate = 0, count = 0, kinds[PA_MAXCOMP] = {}, counts[PA_MAXCOMP] = {};
  pa_getparams(e, name, origin, 0, rotate, count, kinds, counts, values, status);
  if (status != 0) return;
  mpt(m, origin);
  auto fix = [](double& a) {
    if (a <= -180.0 && std::fabs(a + 180.0) <= 1e-6) a = 180.0;
    if (std::fabs(a) <= 1e-6) a = 0.0;
  };
  // Degrees are turned into a unit direction, mirrored and turned back, so the result comes out
  // between -180 and 180. In the x axis 30 gives -30. fix then makes -180 into 180 and takes
  // rounding remains near 0 to exactly 0, so that equal angles are stored alike.
  auto turn = [&](double& deg) {
    double rad = 0;
    int32_t dms[4];
    tx_num2fmt(2, rad, deg, dms);
    double d[2] = {std::cos(rad), std::sin(rad)};
    mvec(m, d);
    rad = std::atan2(d[1], d[0]);
    tx_num2fmt(1, rad, deg, dms);
    fix(deg);
  };
  for (int32_t k = 0; k < count; ++k) {
    // Each component has three places in values, whichever of them its kind uses.
    double* v = values + 3 * k;
    if (kinds[k] == 1) {
      turn(v[1]);
    } else if (kinds[k] == 2) {
      // A circular component: the start angle turns, the increment runs the other way,
      // and the angle dimension on the pattern's first relation swaps its sides.
      turn(v[2]);
      v[1] = -v[1];
      ELEM_REF c{0, 0};
      int32_t st = 0;
      el_getviewsub(34000, 0, e, 1, 0, &c, st);
      int32_t in = 0;
      // A dimension that is itself in the selection is not exchanged here.
      if (st == 0 && c.off != 0) sel_has(c, in);
      if (st == 0 && c.off != 0 && in == 0) swap_angle_dim(c);
    }
  }
  pa_valtags(e, name, origin, 0, rotate, count, kinds, counts, values, status);
}

// With mode 0 the element is changed in place; with another mode a copy is made first and the copy
// is changed, so e keeps its geometry. Types outside the list return status 0 with result set to e
// and no copy made.
void mf_mirror(const int32_t& mode, const double* m, const ELEM_REF& e, ELEM_REF& result,
               int32_t& status) {
  status = 0;
  result = e;
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  if (type == 12 && (sub == 2 || sub == 5 || sub == 6 || sub == 7)) {
    int32_t in = 0;
    sel_has(e, in);
    if (in != 0 || mode != 0) {
      ELEM_REF rel{0, 0};
      int32_t st = 0;
      mf_openel11(mode, e, result, rel, st);
      if (st == -1 || st == -3) {
        status = st;
        return;
      }
      // Status 1 means this call made the separate relation, or found it used by this curve alone,
      // and so has to mirror it. With status 0 there is none, or it was already there and
      // mirroring it again would bring it back.
      if (st == 1) mf_openel5(mode, rel, m);
    }
    int32_t n = 0, k1 = 0, k2 = 0;
    double t1 = 0, t2 = 0, d = 0;
    // Only the sign of d changes; both ends and their parameters are written back as read, since
    // they refer to the relation.
    el_geomcurve(result, n, k1, t1, k2, t2, d);
    mf_upg_w6(result, k1, t1, k2, t2, -d);
    status = 0;
    return;
  }
  const bool listed = type == 1 || type == 2 || type == 3 || type == 12 || type == 21 ||
                      type == 1002 || type == 2001 || type == 2002 || type == 2005;
  if (!listed) return;
  if (mode != 0) {
    int32_t copy_id = 0;
    el_copyrec3(e, copy_id, result, status);
    if (status != 0) return;
  }
  const ELEM_REF& r = result;
  if (type == 12) {
    mf_openel5(mode, r, m);
  } else if (type == 1002) {
    mf_txtmirror(1, r, m);
  } else if (type == 21) {
    mf_mir21(r, m);
  } else if (type == 2005) {
    if (mode == 0) mf_mirparam(mode, r, m, status);
  } else {
    double v[5] = {};
    ELEM_INFO info{};
    int32_t n = 0;
    if (type == 1) {
      mf_mirpnt(m, r, v, info);
      n = 2;
    } else if (type == 2) {
      mf_mirline(m, r, v, info);
      n = 5;
    } else if (type == 3) {
      mf_mircirc(m, r, v, info);
      n = 5;
      el_setbyte2(info.w[6], r);
      el_setbyte3(info.w[7], r);
    } else {
      mf_mirsym(m, r, v, info);
      n = 5;
      // The value is a switch between 0 and 1, and mirroring turns it over.
      el_setwidthb(1 - el_getwidthb(r), r);
    }
    write_values(r, v, n);
  }
}

// ---- Dimensions, references, area fills --------------------------------------------------

void mf_splineowner(const ELEM_REF& dim, ELEM_REF& owner) {
  owner = ELEM_REF{dim.hdl, 0};
  ELEM_REF p[8];
  int32_t st = 0;
  el_dimparts(dim, p, st);
  if (p[0].off == 0) return;
  ELEM_REF rel{0, 0};
  el_getrels(p[0], 1, 0, &rel);
  if (rel.off != 0) pa_owner(rel, owner);
}

void mf_mirdim(const int32_t& mode, const double* m, const ELEM_REF& dim, ELEM_REF& result,
               int32_t& status) {
  status = 0;
  result = dim;
  int32_t T = 0, K = 0, st = 0;
  el_gettypes(dim, T, K);
  ELEM_REF p[8];
  el_dimparts(dim, p, st);
  if (mode == 0) {
    int32_t in = 0;
    sel_has(dim, in);
    if (K == 12 && in != 0 && p[0].off != 0) {
      ELEM_REF r{0, 0}, rel{0, 0};
      mf_openel11(0, p[0], r, rel, st);
      if (st == -1 || st == -3) {
        status = st;
        return;
      }
      if (st == 1) mf_openel5(0, rel, m);
      if (p[1].off != 0) mf_openel11(0, p[1], r, rel, st);
    }
  } else {
    ELEM_REF owner{0, 0};
    // Taken before the copying, as it tells whether the original's relation had an owner already.
    // Only if it had none is the owner found through the copy mirrored here.
    if (K == 12) mf_splineowner(dim, owner);
    int32_t copy_id = 0;
    el_copyrec3(dim, copy_id, result, status);
    if (status != 0) return;
    if (K == 12 && owner.off == 0) {
      mf_splineowner(result, owner);
      if (owner.off != 0) mf_openel5(mode, owner, m);
    }
  }
  // The members.
  el_dimparts(result, p, st);
  // The parts are those of the result, already copied where a copy was asked for, so they are
  // mirrored in place with mode 0. A part that fails does not stop the others.
  for (const ELEM_REF& q : p) {
    if (q.off == 0) continue;
    if (el_gettype(q) == 1002) {
      mf_txtmirror(2, q, m);
    } else {
      ELEM_REF r{0, 0};
      mf_mirror(0, m, q, r, st);
    }
  }
  if (K == 9 || K == 10) {
    double pt[2];
    int32_t w[4], form = 0, nread = 0;
    // The four words are two doubles, the coordinates of a point kept outside the parts, which
    // therefore has to be mirrored separately.
    el_propget(result, 103, 0, 4, 0, form, w, nread, st);
    if (st == 0 && nread == 4) {
      pt[0] = word_getdbl(w);
      pt[1] = word_getdbl(w + 2);
      mpt(m, pt);
      word_putdbl(w, pt[0]);
      word_putdbl(w + 2, pt[1]);
      el_subset(result, 103, 0, form, 4, w, st);
    }
  }
  el_dimparts(result, p, st);
  // When keep turns false the dimension is built again further down instead of keeping its
  // mirrored parts. T 3016 with K 9, part 7 and no part 6 keeps them and gets its added line
  // later; T 3022 with K 9 and part 7 is rebuilt.
  bool keep = true;
  if ((T == 3016 || T == 3022) && p[7].off != 0 &&
      !((K == 9 || K == 10 || K == 13) && T == 3016 && p[6].off == 0))
    keep = false;
  if (T == 3021 && (K == 9 || K == 10) && p[6].off != 0) keep = false;
  if (K == 8 || K == 11) {
    bool swap = true;
    const std::vector<ELEM_REF> pair = partners(result, 34001, 0, 2);
    if (K == 8 && pair.size() == 2) {
      int32_t a = 0, b = 0;
      sel_has(pair[0], a);
      sel_has(pair[1], b);
      // In place, a K 8 dimension with two measured elements is left to the mirroring of its
      // lines, which exchanges the roles through swap_angle_dim. A copy exchanges them here, but
      // only when both elements or neither are selected. K 11, and K 8 without a full pair, always
      // exchange.
      swap = mode != 0 && ((a != 0) == (b != 0));
    }
    if (swap) {
      if (p[3].off != 0) el_setsubtype(3, p[3]);
      if (p[4].off != 0) el_setsubtype(2, p[4]);
      if (T != 3015 && T != 3020 && p[1].off != 0) {
        if (p[0].off != 0) el_setsubtype(4, p[0]);
        el_setsubtype(3, p[1]);
      }
    }
  }
  if (!keep && p[5].off != 0) {
    double tp[2] = {0.0, 0.0};
    int32_t ttype = 0, bytes = 0;
    txt_settext(1, p[5], ttype, tp, nullptr, bytes, nullptr, st);
    // Read before the rebuild and put back on the whole tree after it. The parts are then fetched
    // again, because p still holds those from before dim_build.
    const int32_t disp = el_getdisp(result);
    double was[2] = {0.0, 0.0};
    dim_build(-2, result, tp, was, st);
    el_setattrs_tree(disp, result);
    el_dimparts(result, p, st);
  }
  if (T == 3016 || T == 3022 || (T == 3021 && (K == 8 || K == 11 || K == 12)))
    dim_update(0, result, st);
  const bool angle_text = T == 3015 || T == 3020 ||
                          (T == 3021 && ((K >= 1 && K <= 5) || K == 7 || K == 13 ||
                                         ((K == 8 || K == 11 || K == 12) && p[7].off != 0)));
  if (angle_text && p[5].off != 0) {
    int32_t at[TXT_ATTRWORDS] = {}, ttype = 0, bytes = 0;
    txt_settext(2, p[5], ttype, nullptr, at, bytes, nullptr, st);
    if (st == 0) {
      // Word 5 is the text angle in tenths of a degree. What is passed on is the perpendicular to
      // the text direction: 900 is 90 degrees and gives (1, 0).
      const double a = at[5] / 10.0 * kPi / 180.0;
      int32_t na = 0;
      dim_txtangle(T, K, std::sin(a), -std::cos(a), na);
      at[5] = na;
      const int32_t own[2] = {el_gettype(p[5]), el_getsubtype(p[5])};
      txt_modtxent(2, p[5], own, nullptr, at, 0, nullptr, st);
    }
  }
  // Adds to the dimension a horizontal line of no length at the text position, with the display,
  // attributes and colour of the line it goes with. For a text at (3, 5) the values are (0, 1, 5,
  // 3, 3), so both ends lie on (3, 5). Without a text nothing is added.
  auto shoulder = [&](const ELEM_REF& from, int32_t role, bool clear_byte2) {
    if (p[5].off == 0) return;
    double tp[2] = {0.0, 0.0};
    int32_t ttype = 0, bytes = 0;
    txt_settext(1, p[5], ttype, tp, nullptr, bytes, nullptr, st);
    const double x = tp[0], y = tp[1];
    const double v[5] = {0.0, 1.0, y, x, x};
    const int32_t desc[8] = {2, role, el_getdisp(from), 0, 0, 0, 0, 0};
    int32_t id = 0;
    ELEM_REF ln{0, 0};
    el_newrec(desc, 5, v, id, ln, st);
    if (st != 0) return;
    // Both headers are fetched only after el_newrec, since adding a record can move the model's
    // arrays.
    const int32_t* fh = el_hdrc(from);
    int32_t* lh = el_hdrw(ln);
    lh[EH_ATTR] = fh[EH_ATTR];
    lh[EH_COLR] = fh[EH_COLR];
    if (clear_byte2) el_setbyte2(0, ln);
    el_insrels(result, 1, 0, &ln, st);
  };
  const bool shoulder_kinds = p[6].off == 0 && ((T == 3016 && (K == 9 || K == 10 || K == 13)) ||
                                                (T == 3021 && (K == 9 || K == 10)));
  if (shoulder_kinds && p[7].off != 0) {
    double n[2] = {0, 0};
    el_getpts(p[7], 2, 0, n);
    // The first two values of a line are its normal, and a horizontal line has normal x 0; so only
    // a line that is not horizontal gets the added piece.
    if (std::fabs(n[0]) > 0.0001) {
      el_setsubtype(4, p[7]);
      shoulder(p[7], 5, true);
    }
  }
  if ((K == 1 || K == 2 || K == 3) && p[0].off != 0) {
    double n[2] = {0, 0};
    el_getpts(p[0], 2, 0, n);
    // The subtype follows the mirrored direction of the first part: 1 horizontal, 2 vertical, 3
    // slanted. In an axis at 45 degrees the normal (0, 1) becomes (1, 0), so subtype 1 becomes 2.
    // K keeps the old subtype for the tests below.
    int32_t nk = 3;
    if (std::fabs(n[0]) <= 0.0001)
      nk = 1;
    else if (std::fabs(n[1]) <= 0.0001)
      nk = 2;
    el_setsubtype(nk, result);
    if (T == 3016 && keep && p[2].off != 0) {
      double n3[2] = {0, 0};
      el_getpts(p[2], 2, 0, n3);
      if (std::fabs(n3[0]) > 0.0001) shoulder(p[2], 5, false);
    }
  }
  if (K != 8 && K != 11 && p[7].off == 0) {
    int32_t w[4], form = 0, nread = 0;
    el_propget(result, 107, 0, 4, 0, form, w, nread, st);
    if (st == 0 && nread == 4) {
      // Of the two doubles stored here only the second changes sign.
      word_putdbl(w + 2, -word_getdbl(w + 2));
      el_subset(result, 107, 0, form, 4, w, st);
    }
  }
  // Failures of parts and follow-up steps stay in st; once any copying or separating has
  // succeeded, the caller gets 0.
  status = 0;
}

void mf_mirref(const int32_t& mode, const double* m, const ELEM_REF& e, ELEM_REF& result,
               int32_t& status) {
  status = 0;
  result = e;
  int32_t type = 0, sub = 0, st = 0;
  el_gettypes(e, type, sub);
  if (type != 3014 && type != 3018 && type != 3025) return;
  if (mode != 0) {
    int32_t copy_id = 0;
    el_copyrec3(e, copy_id, result, status);
    if (status != 0) return;
  }
  const ELEM_REF r = result;
  if (type == 3025) {
    ELEM_REF fill{0, 0}, second{0, 0};
    el_fillparts(r, fill, second, st);
    if (st != 0 || fill.off == 0) return;
    int32_t rec[8] = {};
    double v[6] = {};
    el_fillgeom(r, rec, v, st);
    if (st == 0) {
      if (sub != 3) mpt(m, v + 1);
      // The direction used is opposite to the one at v[3], which is the same for lines without a
      // sense: 30 degrees in the x axis gives 150, parallel to -30.
      double d[2] = {-std::sin(v[3] + kPi / 2), std::cos(v[3] + kPi / 2)};
      mvec(m, d);
      v[3] = std::atan2(d[1], d[0]);
      af_getbound(fill, rec, v, st);
      // Record word 7 counts the loops; a loop holds its value count (twice its points)
      // behind its header.
      for (int32_t k = 1; k <= af_info(rec).loops; ++k) {
        int32_t start = 0, nv = 0, flag = 0;
        af_setbound(fill, k, start, st);
        if (st == 0) af_getloop(1, fill, start, 0, nullptr, nv, flag, st);
        if (st != 0) break;
        const int32_t n = nv / 2;
        if (n <= 0) continue;
        std::vector<double> pts(static_cast<std::size_t>(2 * n));
        el_getpts(fill, 2 * n, start + 1, pts.data());
        for (int32_t i = 0; i < n; ++i) mpt(m, &pts[static_cast<std::size_t>(2 * i)]);
        // Mirroring reverses the sense in which a loop runs, so its points are stored backwards to
        // restore it: A, B, C, D becomes D, C, B, A.
        for (int32_t i = 0, j = n - 1; i < j; ++i, --j) {
          std::swap(pts[static_cast<std::size_t>(2 * i)], pts[static_cast<std::size_t>(2 * j)]);
          std::swap(pts[static_cast<std::size_t>(2 * i + 1)],
                    pts[static_cast<std::size_t>(2 * j + 1)]);
        }
        el_putpts(fill, 2 * n, start + 1, pts.data());
      }
      if (sub == 1) af_updgeom(r, st);
    }
    return;
  }
  if (type == 3014 || sub == 5) {
    // Open for the whole member loop, so that an angle dimension between two lines of this group
    // is exchanged once and not back again by the second line.
    const MirrorPassScope pass;
    const int32_t len = el_datlen(r);
    for (int32_t k = 0; k < len; ++k) {
      ELEM_REF q{0, 0}, out{0, 0};
      el_getrefs(r, 1, k, &q);
      if (q.off == 0 || el_hdrc(q) == nullptr) continue;
      // The members of a copied group are copies themselves, so they are mirrored in place. A
      // failing member does not end the loop.
      mf_mirror(0, m, q, out, st);
    }
    if (type == 3018) el_symrefresh(r, st);
    return;
  }
  double pl[3][2] = {};
  int32_t ttype = 0, bytes = 0;
  txt_settext(1, r, ttype, &pl[0][0], nullptr, bytes, nullptr, st);
  if (st != 0) return;
  double P1[2] = {pl[0][0], pl[0][1]}, P2[2] = {pl[1][0], pl[1][1]}, P3[2] = {pl[2][0], pl[2][1]};
  double D[2] = {P2[0] - P1[0], P2[1] - P1[1]}, len = 0;
  vec_unit2(D, D, len);
  double P1m[2] = {P1[0], P1[1]};
  mpt(m, P1m);
  if (sub == 1) {
    double P2m[2] = {P2[0], P2[1]};
    mpt(m, P2m);
    // The third point keeps its x distance from the second and takes the second's new height. In
    // the x axis, P2 (5, 2) and P3 (8, 4) become (5, -2) and (8, -2).
    P3[0] = P2m[0] + (P3[0] - P2[0]);
    P3[1] = P2m[1];
    P1[0] = P1m[0], P1[1] = P1m[1], P2[0] = P2m[0], P2[1] = P2m[1];
  } else if (sub == 4) {
    double box[8] = {};
    mf_upg_w11(r, box);
    // The box centre is projected onto the line through P3 along the old direction, and rr is the
    // distance from P3 to that projection. For P3 (2, 3), direction (1, 0) and centre (6, 4), C0
    // is (6, 3) and rr is 4. Mirroring C0 and stepping back by rr gives the new P3.
    const double C[2] = {(box[0] + box[4]) * 0.5, (box[1] + box[5]) * 0.5};
    const double t = (C[0] - P3[0]) * D[0] + (C[1] - P3[1]) * D[1];
    double C0[2] = {P3[0] + t * D[0], P3[1] + t * D[1]};
    const double rr = std::hypot(C0[0] - P3[0], C0[1] - P3[1]);
    double P2m[2] = {P2[0], P2[1]};
    mpt(m, P2m);
    mpt(m, C0);
    double D1[2] = {P2m[0] - P1m[0], P2m[1] - P1m[1]};
    vec_unit2(D1, D1, len);
    // If the mirrored direction points against the old one, the ends change places so that the
    // symbol still reads the same way. In a vertical axis at x = 0, C0 (6, 3) becomes (-6, 3), and
    // with the direction back at (1, 0) P3 lands at (-10, 3).
    if (D[0] * D1[0] + D[1] * D1[1] < 0) {
      std::swap(P1m[0], P2m[0]);
      std::swap(P1m[1], P2m[1]);
      D1[0] = -D1[0], D1[1] = -D1[1];
    }
    P3[0] = C0[0] - rr * D1[0];
    P3[1] = C0[1] - rr * D1[1];
    // When the line between the first two points is shorter than the distance from P2 to P3, the
    // end chosen by vec_nearer2 is moved to P3.
    if (std::hypot(P2m[0] - P1m[0], P2m[1] - P1m[1]) < std::hypot(P3[0] - P2m[0], P3[1] - P2m[1])) {
      int32_t which = 0;
      vec_nearer2(P1m, P2m, P3, which);
      if (which == 1) {
        P1m[0] = P3[0], P1m[1] = P3[1];
      } else {
        P2m[0] = P3[0], P2m[1] = P3[1];
      }
    }
    int32_t kb = 0;
    mf_kindbit(2, kb);
    if (kb != 0 && std::fabs(D[0] * D1[1] - D[1] * D1[0]) > kAngTol) {
      const double mid[2] = {(P1m[0] + P2m[0]) * 0.5, (P1m[1] + P2m[1]) * 0.5};
      // Both frames have the midpoint as origin and differ only in direction, so the three points
      // turn about it by the angle between the new and the old direction.
      const double a[5] = {mid[0], mid[1], D1[0], D1[1], 1.0};
      const double b[5] = {mid[0], mid[1], D[0], D[1], 1.0};
      xf_pt2to2(a, b, P1m);
      xf_pt2to2(a, b, P2m);
      xf_pt2to2(a, b, P3);
    }
    P1[0] = P1m[0], P1[1] = P1m[1], P2[0] = P2m[0], P2[1] = P2m[1];
  } else {
    // For the other subtypes only the first point moves; the second and third keep their places.
    P1[0] = P1m[0], P1[1] = P1m[1];
  }
  pl[0][0] = P1[0], pl[0][1] = P1[1];
  pl[1][0] = P2[0], pl[1][1] = P2[1];
  pl[2][0] = P3[0], pl[2][1] = P3[1];
  const int32_t own[2] = {el_gettype(r), el_getsubtype(r)};
  txt_modtxent(1, r, own, &pl[0][0], nullptr, 0, nullptr, st);
  status = 0;
}

// Separates an element from a relation it shares with others. G is the owner found for its
// relation R or, failing that, a new copy of R. With mode 0 the element itself moves from R to G;
// otherwise it is copied. relcopy names the relation to work on, with offset 0 if there is none.
// The current model may be switched on the way, so every return has to select the saved one again.
void mf_openel11(const int32_t& mode, const ELEM_REF& e, ELEM_REF& result, ELEM_REF& relcopy,
                 int32_t& status) {
  status = 0;
  result = e;
  relcopy = ELEM_REF{e.hdl, 0};
  const int32_t saved = md_curhdl();
  int32_t ovmd = 0;
  gtovmd(&ovmd);
  if (ovmd == 2 && e.hdl != 0) md_select(e.hdl);
  ELEM_REF R{0, 0}, G{0, 0};
  el_getrels(e, 1, 0, &R);
  if (R.off != 0) pa_owner(R, G);
  bool created = false;
  int32_t rtype = 0, rcomps = 0, rgroups = 0;
  if (R.off != 0) el_getmembers(R, rtype, rcomps, rgroups);
  if (G.off == 0) {
    // A relation with this element as its only member is shared with nobody, so it is used as it
    // is. Status 1 still asks the caller to mirror it.
    if (mode == 0 && R.off != 0 && rcomps == 1) {
      relcopy = R;
      status = 1;
      md_select(saved);
      return;
    }
    if (R.off == 0) {
      // Nothing to own the element: it is its own relation.
      int32_t copy_id = 0;
      if (mode != 0) el_copyrec3(e, copy_id, result, status);
      md_select(saved);
      return;
    }
    int32_t copy_id = 0;
    el_copyrec3(R, copy_id, G, status);
    if (status != 0) {
      md_select(saved);
      return;
    }
    created = true;
  }
  int32_t st = 0;
  if (mode == 0) {
    el_insrels(G, 1, 10000, &e, st);
    if (st == 0) {
      for (const ELEM_REF& x : partners(e, 34000, 20, kMaxRel)) {
        (void)x;  // area-fill loops naming R's group follow the element to G (not built)
      }
      if (rcomps == 1) md_subsize(R, st);
      // Taken out of R only after G has accepted it, so a failed insertion leaves the element
      // where it was.
      el_delmember(R, e, st);
      st = 0;
    }
  } else {
    int32_t copy_id = 0;
    el_copyrec3(e, copy_id, result, st);
  }
  // Without room, the relation made above is deleted again so that no unused copy remains. The
  // deletion has its own status, which keeps the original failure for the caller.
  if ((st == -1 || st == -3) && created) {
    int32_t s2 = 0;
    el_delete(G, s2);
    status = st;
    md_select(saved);
    return;
  }
  if (st == -1 || st == -3) {
    status = st;
    md_select(saved);
    return;
  }
  relcopy = G;
  status = created ? 1 : 0;
  md_select(saved);
}
