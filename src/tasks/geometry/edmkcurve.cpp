// Conic copies: every source segment is replaced by m plain cubic Hermite pieces sampled at
// equal parameter steps; the copy's range comes from the feet of the source's end points.
#include "tasks/geometry/edmkcurve.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "datatran/import/dtingeom.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "modelfile/mfrecmake.h"
#include "modelfile/copy/mfxform.h"
#include "regen/rgconic.h"
#include "tasks/edptonel.h"
#include "tavrin.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The current model, restored when the scope ends.
struct KeepModel {
  int32_t saved = md_curhdl();
  ~KeepModel() { md_select(saved); }
};

void drop(const ELEM_REF& e) {
  if (e.off == 0) return;
  int32_t st = 0;
  el_delete(e, st);
}

// Pieces for one source segment: 8 for an associative ellipse; else from the weights, 10
// for a plain segment, up to 50 for a strongly rational one (damaged weights count as 50).
int32_t piece_count(bool ellipse, const double* s) {
  if (ellipse) return 8;
  const double w1 = s[4], w2 = s[5], w3 = s[6];
  const double q = (w1 + 0.5 * w2) / (std::sqrt(w1 * w3) + w1 + 0.5 * w2);
  if (!std::isfinite(q)) return 50;
  const double m = 10.0 + std::floor(40.0 * std::fabs(q - 0.5));
  if (!(m < 50.0)) return 50;
  return m < 10.0 ? 10 : static_cast<int32_t>(m);
}

// Start and end point of a conic (its range) or of a container (its whole chain).
bool source_ends(const ELEM_REF& e, double* sp, double* ep) {
  double ts[3], te[3], s3[3], e3[3];
  int32_t st = 1;
  if (el_gettype(e) == 12) {
    el_geom(e, s3, e3, ts, te, st);
  } else {
    int32_t n = 0, k1 = 0, k2 = 0;
    double t1 = 0, t2 = 0, d = 0;
    el_geomcurve(e, n, k1, t1, k2, t2, d);
    if (n >= 1) {
      double c[12];
      el_geom3011(e, 1, c);
      el_geom3011c(c, c);
      el_geom3011b(0.0, c, d, s3, ts);
      el_geom3011(e, n, c);
      el_geom3011c(c, c);
      el_geom3011b(1.0, c, d, e3, te);
      st = 0;
    }
  }
  if (st != 0) return false;
  sp[0] = s3[0], sp[1] = s3[1], ep[0] = e3[0], ep[1] = e3[1];
  return std::isfinite(sp[0]) && std::isfinite(sp[1]) && std::isfinite(ep[0]) &&
         std::isfinite(ep[1]);
}

// The foot of X nearest Q among the feet on the pieces first .. first + count - 1 alone, when
// that is the foot the search of the whole chain returns: Q is met to rounding, and the
// pieces are the chain's first (ties to the earlier foot) or last (ties to the later foot),
// so no foot elsewhere can win. False when that is not shown; the whole chain is searched
// then.
bool piece_foot(const double* X, const ELEM_REF& copy, const double* Q, bool tie_last,
                int32_t first, int32_t count, double offset, double* pt, double* tan, int32_t& k,
                double& t) {
  constexpr double kTie = 1e-12;  // the squared distances the search holds equal
  constexpr int32_t kMax = 10;    // one list of the whole-chain search
  auto d2 = [](const CRVPT& c, const double* q) {
    return (c.x - q[0]) * (c.x - q[0]) + (c.y - q[1]) * (c.y - q[1]);
  };
  CRVPT list[kMax];
  int32_t found = 0, st = 1;
  ed_perpfeet(X, copy, first, count, 0.0, 1.0, offset, kMax, found, list, st);
  if (st != 0 || found == 0 || found == kMax) return false;
  int32_t best = 0;
  for (int32_t i = 1; i < found; ++i) {
    const double dc = d2(list[i], Q), dk = d2(list[best], Q);
    if (std::fabs(dc - dk) <= kTie ? tie_last : dc < dk) best = i;
  }
  const CRVPT& b = list[best];
  if (!(d2(b, Q) <= kTie)) return false;
  // A foot at the start of the last pieces may repeat one just before them, which the
  // whole-chain search drops.
  if (tie_last && best == 0) {
    double c[12], s[2], sd[2];
    el_geom3011(copy, first, c);
    el_geom3011c(c, c);
    el_geom3011b(0.0, c, offset, s, sd);
    if (!(std::hypot(b.x - s[0], b.y - s[1]) > 0.002)) return false;
  }
  pt[0] = b.x, pt[1] = b.y, tan[0] = b.tx, tan[1] = b.ty;
  k = static_cast<int32_t>(std::lround(b.seg));
  t = b.t;
  return true;
}

// The foot of a source end point X on the copy: the one nearest the copy's own end R, which
// tells the two ends of a closed chain apart; but when that foot is not X itself (the
// source covers only part of the copied chain, whose other feet of X may lie nearer R),
// the foot nearest X. The pieces made from the end's own source segment (first .. first +
// count - 1) are searched first.
void end_foot(int32_t mask, const double* X, const ELEM_REF& copy, const double* R, int32_t first,
              int32_t count, int32_t& k, double& t, int32_t& status) {
  constexpr double kSame = 0.0001;
  double pt[2], tan[2];
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, off = 0;
  el_geomcurve(copy, n, k1, t1, k2, t2, off);
  const bool tie_last = (mask & ED_PT_TIELAST) != 0;
  if (std::isfinite(off) && std::isfinite(X[0]) && std::isfinite(X[1])) {
    if (piece_foot(X, copy, R, tie_last, first, count, off, pt, tan, k, t) &&
        std::hypot(pt[0] - X[0], pt[1] - X[1]) <= kSame) {
      status = 0;
      return;
    }
  }
  ed_ptonelem(mask, X, copy, R, pt, tan, k, t, status);
  if (status == 0 && std::hypot(pt[0] - X[0], pt[1] - X[1]) <= kSame) return;
  if (std::isfinite(off) && piece_foot(X, copy, X, tie_last, first, count, off, pt, tan, k, t)) {
    status = 0;
    return;
  }
  ed_ptonelem(mask, X, copy, X, pt, tan, k, t, status);
}

void make_container(ELEM_REF& cont, int32_t& status) {
  int32_t rec = 0;
  mf_upg_txt(3011, 1, 10, rec, cont, status);
  if (status != 0) cont = ELEM_REF{0, 0};
}

// The associative-ellipse path of flag 1: status 1 when the ellipse cannot be formed, so
// that the caller takes the segment path.
bool ellipse_copy(const ELEM_REF& source, const double& offset, ELEM_REF& out, int32_t& status) {
  double rec[8];
  int32_t st = 0;
  rg_geomfix(1, source, rec, st);
  if (st != 0) return false;
  double pts[2 * ED_ELLMAXPTS], tans[2 * ED_ELLMAXPTS], chords[ED_ELLMAXPTS];
  int32_t count = 0;
  ed_ellpts(rec, rec + 6, pts, tans, chords, count);
  ed_mkhermite(count, pts, tans, chords, out, status);
  if (status != 0) return true;
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, d = 0;
  el_geomcurve(out, n, k1, t1, k2, t2, d);
  mf_upg_w6(out, k1, t1, k2, t2, offset);
  return true;
}

}  // namespace

void ed_mkinst(const ELEM_REF& container, const int32_t& count, const int32_t& position,
               const double* values, int32_t& status) {
  status = 1;
  if (container.off == 0 || el_gettype(container) == 3012) return;
  ELEM_REF member{0, 0};
  el_owngroup(container, member);
  if (member.off != 0) {
    dt_elemsel(member, count, position, values, status);
    return;
  }
  const int32_t desc[8] = {3009, 0, 1, 0, 0, 0, 0, 0};
  int32_t id = 0;
  el_newrec(desc, count, values, id, member, status);
  if (status != 0) return;
  el_insrels(container, 1, 0, &member, status);
  if (status != 0) drop(member);
}

void ed_ellpts(const double* ellipse, const double* angles, double* points, double* tangents,
               double* chords, int32_t& count) {
  count = 0;
  const double a0 = angles[0], a1 = angles[1];
  if (!std::isfinite(a0) || !std::isfinite(a1)) return;
  const double* c = ellipse;
  const double* u = ellipse + 2;
  const double* v = ellipse + 4;
  double pieces = std::floor(std::fabs(a1 - a0) * 18.0 / kPi + 0.5);
  if (pieces < 1.0) pieces = 1.0;
  if (pieces > ED_ELLMAXPTS - 1) pieces = ED_ELLMAXPTS - 1;
  const int32_t n = static_cast<int32_t>(pieces);
  for (int32_t i = 1; i <= n + 1; ++i) {
    const double a = i == n + 1 ? a1 : a0 + (i - 1) * (a1 - a0) / n;
    const double ca = std::cos(a), sa = std::sin(a);
    double* p = points + 2 * (i - 1);
    double* t = tangents + 2 * (i - 1);
    p[0] = c[0] + u[0] * ca + v[0] * sa;
    p[1] = c[1] + u[1] * ca + v[1] * sa;
    t[0] = -u[0] * sa + v[0] * ca;
    t[1] = -u[1] * sa + v[1] * ca;
    const double len = std::hypot(t[0], t[1]);
    if (len > 0.0) t[0] /= len, t[1] /= len;
    if (i >= 2) chords[i - 2] = std::hypot(p[0] - p[-2], p[1] - p[-1]);
  }
  chords[n] = 0.0;
  count = n + 1;
}

void ed_mkhermite(const int32_t& count, const double* points, const double* tangents,
                  const double* chords, ELEM_REF& out, int32_t& status) {
  out = ELEM_REF{0, 0};
  status = 1;
  if (count < 2) return;
  ELEM_REF cont{0, 0};
  make_container(cont, status);
  if (status != 0) return;
  ed_mkinst(cont, 2, 0, points, status);
  for (int32_t i = 0; status == 0 && i + 1 < count; ++i) {
    const double L = chords[i];
    const double* t0 = tangents + 2 * i;
    const double* t1 = tangents + 2 * (i + 1);
    const double* p1 = points + 2 * (i + 1);
    const double v[10] = {t0[0] * L, t0[1] * L, 1, 0, 1, 0, t1[0] * L, t1[1] * L, p1[0], p1[1]};
    ed_mkinst(cont, 10, 2 + 10 * i, v, status);
  }
  ELEM_REF conic{0, 0};
  if (status == 0) {
    const int32_t desc[8] = {12, 2, 1, 0, 0, 0, 0, 0};
    const double v[5] = {1.0, 0.0, static_cast<double>(count - 1), 1.0, 0.0};
    int32_t id = 0;
    el_newrec(desc, 5, v, id, conic, status);
    if (status != 0) conic = ELEM_REF{0, 0};
  }
  if (status == 0) {
    el_insrels(cont, 1, 1, &conic, status);
    if (status != 0) {
      drop(conic);
      conic = ELEM_REF{0, 0};
    }
  }
  if (status != 0) {
    drop(cont);
    return;
  }
  out = conic;
}

void ed_mkcurve(const int32_t& flag, const ELEM_REF& source, const double& offset, ELEM_REF& out,
                int32_t& status) {
  out = ELEM_REF{0, 0};
  KeepModel keep;
  int32_t cur = 0;
  getmdl(&cur);
  if (flag == 1 && source.hdl != 0 && source.hdl != cur) md_select(source.hdl);
  int32_t type = 0, sub = 0;
  el_gettypes(source, type, sub);
  status = 2;
  if (source.off == 0 || !((type == 12 && sub >= 1 && sub <= 7) || (type == 3011 && sub == 1)))
    return;
  const bool ellipse = type == 12 && sub == 1;
  if (flag == 1 && ellipse && ellipse_copy(source, offset, out, status)) return;

  ELEM_REF cont{0, 0};
  make_container(cont, status);
  if (status != 0) return;
  ELEM_REF conic{0, 0};
  auto fail = [&](int32_t st) {
    drop(conic);
    drop(cont);
    out = ELEM_REF{0, 0};
    status = st;
  };
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, d = 0;
  el_geomcurve(source, n, k1, t1, k2, t2, d);
  if (n < 1) return fail(1);

  int32_t pieces = 0, st = 0, first_m = 0, last_m = 0;
  const double none = 0.0;
  double P[2] = {0, 0};
  std::vector<double> vals;
  std::vector<double> segs(12 * static_cast<std::size_t>(n));
  el_geom3011all(source, n, segs.data());
  for (int32_t k = 1; k <= n; ++k) {
    double s[12], c[12];
    std::memcpy(s, segs.data() + 12 * static_cast<std::size_t>(k - 1), sizeof s);
    el_geom3011c(s, c);
    const int32_t m = piece_count(ellipse, s);
    const double h = 1.0 / m;
    double D[2];
    el_geom3011b(0.0, c, none, P, D);
    D[0] *= h, D[1] *= h;
    if (k == 1) {
      vals.reserve(static_cast<std::size_t>(n) * 10 * static_cast<std::size_t>(m) + 2);
      vals.push_back(P[0]);
      vals.push_back(P[1]);
    }
    for (int32_t j = 1; j <= m; ++j) {
      const double t = j == m ? 1.0 : j * h;
      double P1[2], D1[2];
      el_geom3011b(t, c, none, P1, D1);
      D1[0] *= h, D1[1] *= h;
      const double v[10] = {D[0], D[1], 1, 0, 1, 0, D1[0], D1[1], P1[0], P1[1]};
      vals.insert(vals.end(), v, v + 10);
      P[0] = P1[0], P[1] = P1[1], D[0] = D1[0], D[1] = D1[1];
    }
    pieces += m;
    if (k == 1) first_m = m;
    last_m = m;
  }
  // All pieces in one write: the start point, then ten values a piece.
  ed_mkinst(cont, static_cast<int32_t>(vals.size()), 0, vals.data(), st);
  if (st != 0) return fail(st);

  // Provisional range: the whole new chain; the feet below replace it.
  const double v[5] = {1.0, 0.0, static_cast<double>(pieces), 1.0, offset};
  int32_t desc[8] = {12, 2, flag == 1 ? 1 : 0, 0, 0, 0, 0, 0};
  if (flag == 1) {
    int32_t id = 0;
    el_newrec(desc, 5, v, id, conic, st);
  } else {
    el_createv(desc, 5, v, 0, conic, st);
  }
  if (st != 0) {
    conic = ELEM_REF{0, 0};
    return fail(st);
  }
  el_insrels(cont, 1, 1, &conic, st);
  if (st != 0) return fail(st);

  double S[2], E[2], NS[2], NE[2];
  if (!source_ends(source, S, E) || !source_ends(conic, NS, NE)) return fail(1);
  double ta = 0, tb = 0;
  int32_t ka = 0, kb = 0, sa = 1, sb = 1;
  end_foot(0, S, conic, NS, 1, first_m, ka, ta, sa);
  end_foot(ED_PT_TIELAST, E, conic, NE, pieces - last_m + 1, last_m, kb, tb, sb);
  // Both ends need their foot: a range with one end unset would be unusable.
  if (sa != 0) return fail(sa);
  if (sb != 0) return fail(sb);
  const double range[4] = {static_cast<double>(ka), ta, static_cast<double>(kb), tb};
  el_putpts(conic, 4, 0, range);
  out = conic;
  status = 0;
}
