#include "curves/surfaces/splroot.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "base/words.h"
#include "curves/splbasis.h"
#include "curves/spline.h"
#include "curves/splrec.h"
#include "curves/splspan.h"

namespace {

// The span's coordinate j, weight and their derivatives at s.
struct SpanFn {
  int32_t j, r, k, scaling;
  double h, tol1, c;
  const double* poly;
  double* table;
  int32_t status = 0;
  // Values at s: x, W, x', W'; false (status set) when the basis or the weight fails.
  bool at(double s, double* v) {
    double w1[SPL_MAXORDER + 2], w2[SPL_MAXORDER + 2], w3[SPL_MAXORDER + 2];
    int32_t st = 0;
    spl_cubbasis(h, k - 1, k, s, scaling, nullptr, 12, st, table, w1, w2, w3);
    if (st != 0) {
      status = -3;
      return false;
    }
    for (int32_t q = 0; q < 6; ++q) v[q] = 0.0;
    for (int32_t i = 0; i < k; ++i) {
      const double n = table[(k - 1) * k + i], d = table[(k - 2) * k + i];
      const double* p = poly + i * r;
      v[0] += n * p[0], v[1] += n * p[1], v[3] += d * p[0], v[4] += d * p[1];
      if (r == 3) v[2] += n * p[2], v[5] += d * p[2];
    }
    if (r == 2) {
      v[2] = 1.0;
      v[5] = 0.0;
    } else if (!(std::fabs(v[2]) >= tol1)) {
      status = -4;
      return false;
    }
    return true;
  }
  // f(s) = X(s) - c and f'(s).
  bool f(double s, double& fv, double& dv) {
    double v[6];
    if (!at(s, v)) return false;
    const double x = v[j - 1], dx = v[3 + j - 1], W = v[2], dW = v[5];
    const double X = x / W;
    fv = X - c;
    dv = (dx - dW * X) / W;
    return true;
  }
};

double sign(double x) { return x < 0.0 ? -1.0 : 1.0; }

}  // namespace

void spl_spanroot(const int32_t& j, const double& sa, const double& sb, const int32_t& r,
                  const int32_t& k, const double* poly, const int32_t& scaling, const double& h,
                  const double& tol1, const double& tol2, const int32_t& maxit, const double& c,
                  int32_t& status, double& s, double* point, double* deriv, double* table) {
  if ((r != 2 && r != 3) || k < 2 || k > SPL_MAXORDER || (j != 1 && j != 2)) {
    status = -50;
    return;
  }
  status = 3;
  SpanFn fn{j, r, k, scaling, h, tol1, c, poly, table};
  auto finish = [&](double at) {
    s = at;
    double v[6];
    if (!fn.at(at, v)) {
      status = fn.status == -4 ? -4 : -3;
      return;
    }
    const double W = v[2], dW = v[5];
    for (int32_t q = 0; q < 2; ++q) {
      point[q] = v[q] / W;
      deriv[q] = (v[3 + q] - dW * point[q]) / W;
    }
  };
  double a = sa, b = sb, Fa = 0, Da = 0, Fb = 0, Db = 0;
  if (!fn.f(a, Fa, Da)) {
    status = fn.status;
    return;
  }
  if (std::fabs(Fa) < tol2) {
    status = 2;
    finish(a);
    return;
  }
  double sg = sign(Fa);
  if (!fn.f(b, Fb, Db)) {
    status = fn.status;
    return;
  }
  if (std::fabs(Fb) < tol2) {
    status = 2;
    finish(b);
    return;
  }
  bool extremum = false;
  if (sg * Fb > 0.0) {
    sg = sign(Da);
    if (sg * Db >= 0.0) {
      status = -1;
      return;
    }
    // The derivative's root: the bracket follows f' from the start.
    extremum = true;
    Fa = Da;
    Fb = Db;
  }
  double p = sg, x = a;
  for (int32_t i = 1; i <= maxit; ++i) {
    if (std::fabs(b - a) < tol1) {
      status = 1;
      finish(x);
      return;
    }
    x = (Fa * b - Fb * a) / (Fa - Fb);
    double F = 0, D = 0;
    if (!fn.f(x, F, D)) {
      status = fn.status;
      return;
    }
    if (extremum) F = D;
    if (std::fabs(F) < tol2) {
      status = 2;
      finish(x);
      return;
    }
    const double g = sign(F);
    if (sg * g < 0.0) {
      b = x;
      Fb = F;
      if (g * p > 0.0) Fa /= 10.0;
    } else {
      a = x;
      Fa = F;
      if (g * p > 0.0) Fb /= 10.0;
    }
    p = g;
  }
  status = 3;
  finish(x);
}

namespace {

// Whether the point (u, v) lies on the kept part of the line.
bool on_ray(int32_t code, double u, double v, double lo, double hi) {
  switch (code) {
    case 1: return v <= hi;
    case 2: return v >= lo;
    case 3: return u <= hi;
    case 4: return u >= lo;
    default: return true;
  }
}

// True when every clamped Bezier point of every span of the polynomial curve lies farther
// than the on-line tolerance from the line, all on one side: then no piece shows a sign
// change nor lies on the line, and the curve gives no crossing. Each span's Bezier points
// are convex combinations of its control points (knots in order), so it suffices that all
// control points clear the line by the tolerance and a margin for the rounding of the
// clamping.
bool clear_of_line(const SPLREC& rr, int32_t ci, double c) {
  const int32_t n = rr.n, k = rr.k, dim = rr.dim;
  const int32_t* t = rr.rec + rr.oknot;
  for (int32_t q = 1; q < n + k; ++q)
    if (!(word_getdbl(t + 2 * q) >= word_getdbl(t + 2 * (q - 1)))) return false;
  const int32_t* p = rr.rec + rr.ocoord + 2 * ci;
  double least = word_getdbl(p), most = least;
  for (int32_t i = 1; i < n; ++i) {
    const double x = word_getdbl(p + 2 * static_cast<std::ptrdiff_t>(i) * dim);
    least = x < least ? x : least;
    most = x > most ? x : most;
  }
  if (!std::isfinite(least) || !std::isfinite(most) || !std::isfinite(c)) return false;
  const double margin = 2e-7 + 1e-12 * (std::fabs(c) + std::max(std::fabs(least), std::fabs(most)));
  return least - c > margin || c - most > margin;
}

// spl_linecross on the record already resolved from the curve's holder.
void linecross_of(const SPLREC& rr, const int32_t* curve, int32_t lk, double c, double lo,
                  double hi, int32_t k, int32_t kind, int32_t r, double* stack, double* hstack,
                  int32_t code, int32_t cap, int32_t& count, double* records, double* params,
                  int16_t* ends, int32_t& endcount, int32_t* online, int32_t& status) {
  count = 0;
  endcount = 0;
  status = 0;
  const int32_t hk = rr.k, hkind = rr.kind, hdim = rr.dim, hn = rr.n;
  const bool rational = kind != 0;
  const bool supported = hk == k && (hkind != 0) == rational && hdim == r && hn >= k &&
                         (rational ? k == 3 && r == 3 : k >= 2 && k <= 4 && r == 2);
  if (!supported || (lk != 1 && lk != 2)) {
    status = 2;
    return;
  }
  const int32_t ci = lk - 1, oi = 2 - lk;  // compared and other coordinate (0-based)
  if (!rational && clear_of_line(rr, ci, c)) return;
  double t0 = 0, t1 = 0, tk = 0, tn = 0;
  crv_rangeof(rr, t0, t1, tk, tn);
  BSPCACHE cache{};
  cache.w[BC_USER] = 500;
  const int32_t pr = k * r;  // doubles of one polygon
  double table[SPL_MAXORDER * SPL_MAXORDER];
  double knots[16], pts[16 * 3];
  double ivl[SPL_CROSSLEVELS][2];
  // Appends a crossing unless one of this call lies there; false when beyond cap.
  auto same = [&](const double* rec, double t) {
    for (int32_t q = 0; q < count; ++q) {
      const double* x = records + 4 * q;
      if (std::fabs(x[0] - rec[0]) <= 1e-7 && std::fabs(x[1] - rec[1]) <= 1e-7 &&
          std::fabs(params[q] - t) <= 1e-7)
        return q;
    }
    return -1;
  };
  auto append = [&](const double* rec, double t, int32_t flag) {
    if (count >= cap) {
      status = 1;
      return false;
    }
    std::copy(rec, rec + 4, records + 4 * count);
    params[count] = t;
    online[count] = flag;
    ++count;
    return true;
  };
  // The root search on coordinate j of a polygon for value x: status, t, record.
  auto root = [&](int32_t j, const double* hpoly, double x, double ts, double te, double& t,
                  double* rec) {
    int32_t st = 0;
    double sl = 0.0;
    spl_spanroot(j, 0.0, 1.0, r, k, hpoly, 0, 1.0, 1e-7, 1e-8, 20, x, st, sl, rec, rec + 2, table);
    t = ts + sl * (te - ts);
    return st == 1 || st == 2;
  };
  auto divide = [&](const double* h, double* p) {
    std::copy(h, h + pr, p);
    if (rational) bsp_fromhomog(r, k, p);
  };
  int32_t s0 = 0, s = 0, sd = 0;
  double ta = 0, tb = 0;
  crv_nextof(rr, s0, s, sd, ta, tb);
  // Each step moves to a later span: the walk ends within the record's span count.
  for (int32_t guard = 0; s != 0 && guard <= hn; ++guard) {
    int32_t prev = 0, got = 0;
    spl_getdataof(rr, s, prev, got, knots, pts);
    if (got >= k) {
      std::copy(pts, pts + pr, hstack);
      divide(hstack, stack);
      bool online_span = true;
      for (int32_t i = 0; i < k; ++i)
        if (!(std::fabs(stack[i * r + ci] - c) <= 1e-7)) online_span = false;
      if (online_span) {
        // Both ends of the span; an end off the ray gives way to the ray's start.
        double e[2][4], et[2] = {ta, tb};
        bool keep[2];
        for (int32_t q = 0; q < 2; ++q) {
          double v[6];
          int32_t od = 0;
          bsp_evalpt(curve, 2, et[q], od, v, cache);
          e[q][0] = v[0], e[q][1] = v[1], e[q][2] = v[od], e[q][3] = v[od + 1];
          keep[q] = on_ray(code, e[q][0], e[q][1], lo, hi);
        }
        if (keep[0] != keep[1]) {
          const int32_t q = keep[0] ? 1 : 0;
          const double start = code == 1 || code == 3 ? hi : lo;
          keep[q] = root(oi + 1, hstack, start, ta, tb, et[q], e[q]);
        }
        for (int32_t q = 0; q < 2; ++q) {
          if (!keep[q]) continue;
          const int32_t m = same(e[q], et[q]);
          if (m >= 0) {
            online[m] = 1;
          } else if (!append(e[q], et[q], 1)) {
            return;
          }
        }
      } else {
        int32_t top = 0;
        ivl[0][0] = ta, ivl[0][1] = tb;
        while (top >= 0) {
          double* P = stack + top * pr;
          double* H = hstack + top * pr;
          double d[4];
          for (int32_t i = 0; i < k; ++i) d[i] = c - P[i * r + ci];
          bool reach = code == 0;
          for (int32_t i = 0; i < k && !reach; ++i) reach = on_ray(code, P[i * r], P[i * r + 1], lo, hi);
          int32_t changes = 0;
          if (reach)
            for (int32_t i = 1; i < k; ++i)
              if (d[i] * d[i - 1] <= 0.0 || (i == 1 && std::fabs(d[0]) <= 1e-7) ||
                  (i == k - 1 && std::fabs(d[k - 1]) <= 1e-7))
                ++changes;
          if (k == 4 && (changes == 2 || changes == 3)) {
            const auto z = [&](int32_t i) { return std::fabs(d[i]) <= 1e-7; };
            if ((d[3] == 0.0 && z(2)) || (d[0] == 0.0 && z(1)) || d[1] == 0.0 || d[2] == 0.0 ||
                (z(1) && z(2) && (z(0) || z(3))))
              changes = 1;
          }
          const double ts = ivl[top][0], te = ivl[top][1];
          if (changes == 0) {
            --top;
            continue;
          }
          if (changes >= 2 && top + 1 < SPL_CROSSLEVELS) {
            const double* pf = P;
            const double* pl = P + (k - 1) * r;
            if (std::fabs(pf[0] - pl[0]) <= 2e-7 && std::fabs(pf[1] - pl[1]) <= 2e-7) break;
            double* H2 = H + pr;
            spl_bezsplit(0.5, H, r, k, H, H2);
            divide(H, P);
            divide(H2, P + pr);
            const double mid = 0.5 * (ts + te);
            ivl[top][1] = mid;
            ++top;
            ivl[top][0] = mid, ivl[top][1] = te;
            continue;
          }
          // One crossing (or the last level: the piece is solved as one).
          double rec[4], t = 0;
          if (root(ci + 1, H, c, ts, te, t, rec) && on_ray(code, rec[0], rec[1], lo, hi) &&
              same(rec, t) < 0) {
            const double du = rec[2], dv = rec[3];
            const bool along = lk == 1 ? std::fabs(dv) > 1e-8 && std::fabs(du / dv) < 1e-5
                                       : std::fabs(du) > 1e-8 && std::fabs(dv / du) < 1e-5;
            if (!along || std::fabs(t - t0) <= 1e-7 || std::fabs(t - t1) <= 1e-7)
              if (!append(rec, t, 0)) return;
          }
          --top;
        }
      }
    }
    s0 = s;
    crv_nextof(rr, s0, s, sd, ta, tb);
  }
  for (int32_t q = 0; q < count; ++q) {
    ends[q] = static_cast<int16_t>(std::fabs(params[q] - t0) <= 1e-7 ? 1 : std::fabs(params[q] - t1) <= 1e-7 ? 2 : 0);
    if (ends[q] != 0) ++endcount;
  }
}

}  // namespace

void spl_linecross(const int32_t* curve, const int32_t& lk, const double& c, const double& lo,
                   const double& hi, const int32_t& k, const int32_t& kind, const int32_t& r,
                   double* stack, double* hstack, const int32_t& code, const int32_t& cap,
                   int32_t& count, double* records, double* params, int16_t* ends,
                   int32_t& endcount, int32_t* online, int32_t& status) {
  // The record is resolved once for its header, its range and the walk over its spans:
  // nothing here changes it.
  SPLREC rr;
  crv_resolve(curve, rr);
  linecross_of(rr, curve, lk, c, lo, hi, k, kind, r, stack, hstack, code, cap, count, records,
               params, ends, endcount, online, status);
}

namespace {

// A crossing of the ray with its curve and, once merged, its partner.
struct Entry {
  double rec[4];
  double t;
  int32_t end, online, off;
  bool partner = false;
  int32_t poff = 0, pend = 0;
  double prec[4] = {}, pstep[2] = {};
  bool pstepped = false;
};

// The curve holder of the element at off (its sign dropped) in the model of hdl.
void hold_of(int32_t hdl, int32_t off, int32_t (&h)[SH_REC]) {
  std::fill(h, h + SH_REC, 0);
  h[SH_HDL] = hdl;
  h[SH_OFF] = off < 0 ? -off : off;
}

std::vector<int32_t> holder(int32_t hdl, int32_t off) {
  int32_t h[SH_REC];
  hold_of(hdl, off, h);
  return std::vector<int32_t>(h, h + SH_REC);
}

// The first tangent whose crossing component (comp) exceeds 1e-7, stepping from the curve's
// end (end type 1 forward from the range start, 2 backward from its end). Status 4 for
// another end type, 5 after 5 steps without one.
int32_t step_tangent(int32_t hdl, int32_t off, int32_t end, int32_t comp, double* tan) {
  if (end != 1 && end != 2) return 4;
  const std::vector<int32_t> h = holder(hdl, off);
  double t0 = 0, t1 = 0, tk = 0, tn = 0;
  crv_setrange(h.data(), t0, t1, tk, tn);
  const double step = 0.05 * (t1 - t0);
  BSPCACHE cache{};
  cache.w[BC_USER] = 500;
  for (int32_t q = 1; q <= 5; ++q) {
    const double t = end == 1 ? t0 + q * step : t1 - q * step;
    double v[6];
    int32_t od = 0;
    bsp_evalpt(h.data(), 2, t, od, v, cache);
    if (od < 2) continue;
    if (std::fabs(v[od + comp]) > 1e-7) {
      tan[0] = v[od];
      tan[1] = v[od + 1];
      return 0;
    }
  }
  return 5;
}

void squeeze(std::vector<Entry>& e, std::vector<bool>& gone) {
  std::vector<Entry> kept;
  for (std::size_t i = 0; i < e.size(); ++i)
    if (!gone[i]) kept.push_back(e[i]);
  e.swap(kept);
  gone.assign(e.size(), false);
}

}  // namespace

void spl_raycross(const int32_t& hdl, const int32_t* offs, const int32_t& n, const double& us,
                  const double& vs, const double& ue, const double& ve, const int32_t& code,
                  const int32_t& cap, int32_t& count, double* records, int32_t& status) {
  status = 0;
  count = 0;
  int32_t kind = 0;
  if (us == ue) kind = 1;
  else if (vs == ve) kind = 2;
  if (kind == 0) {
    status = 3;
    return;
  }
  const int32_t comp = kind == 1 ? 0 : 1;  // the tangent component across the ray
  const double Ru = kind == 1 ? 0.0 : 1.0, Rv = kind == 1 ? 1.0 : 0.0;
  const bool usev = code == 1 || code == 2 || (code == 0 && kind == 1);
  const double lo = usev ? std::min(vs, ve) : std::min(us, ue), hi = usev ? std::max(vs, ve) : std::max(us, ue);
  const double c = kind == 1 ? us : vs;
  std::vector<Entry> e;
  int32_t ends = 0;
  bool anyon = false;
  auto out = [&]() {
    count = static_cast<int32_t>(e.size());
    for (int32_t q = 0; q < count; ++q) std::copy(e[q].rec, e[q].rec + 4, records + 4 * q);
  };
  // The work tables of the curve crossings, made once for all the curves: each curve's
  // crossings are read back only as far as that curve wrote them.
  double st[SPL_CROSSLEVELS * 16], hs[SPL_CROSSLEVELS * 16];
  const std::size_t m = static_cast<std::size_t>(std::max(cap, 1));
  std::vector<double> rec(4 * m), par(m);
  std::vector<int16_t> et(m);
  std::vector<int32_t> on(m);
  int32_t h[SH_REC];
  for (int32_t i = 0; i < n; ++i) {
    hold_of(hdl, offs[i], h);
    // One resolution gives the header and serves the crossings.
    SPLREC rr;
    crv_resolve(h, rr);
    const int32_t room = cap - static_cast<int32_t>(e.size());
    int32_t got = 0, ec = 0, s = 0;
    linecross_of(rr, h, kind, c, lo, hi, rr.k, rr.kind, rr.dim, st, hs, code, room, got,
                 rec.data(), par.data(), et.data(), ec, on.data(), s);
    for (int32_t q = 0; q < got; ++q) {
      Entry x{};
      std::copy(&rec[4 * q], &rec[4 * q] + 4, x.rec);
      x.t = par[q];
      x.end = et[q];
      x.online = on[q];
      x.off = offs[i];
      anyon = anyon || x.online != 0;
      e.push_back(x);
    }
    ends += ec;
    if (s != 0) {
      status = s;
      out();
      return;
    }
  }
  // Along the ray, neighbours swapped until in order.
  const int32_t along = kind == 1 ? 1 : 0;
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::size_t q = 1; q < e.size(); ++q)
      if (e[q].rec[along] < e[q - 1].rec[along]) {
        std::swap(e[q], e[q - 1]);
        swapped = true;
      }
  }
  if (ends < 2 && !anyon) {
    out();
    return;
  }
  // Vertex merging.
  std::vector<bool> gone(e.size(), false);
  for (std::size_t i = 1; i < e.size(); ++i) {
    Entry &a = e[i - 1], &b = e[i];
    if (gone[i - 1] || gone[i]) continue;
    if (a.end == 0 || b.end == 0 || !(std::fabs(a.rec[along] - b.rec[along]) <= 1e-3)) continue;
    if (!a.online && !b.online) {
      if ((a.end != 1 && a.end != 2) || (b.end != 1 && b.end != 2)) continue;
      double ga = a.rec[2 + comp], gb = b.rec[2 + comp], tan[2];
      if (std::fabs(ga) < 1e-7) {
        status = step_tangent(hdl, a.off, a.end, comp, tan);
        if (status != 0) return out();
        ga = tan[comp];
      }
      if (std::fabs(gb) < 1e-7) {
        status = step_tangent(hdl, b.off, b.end, comp, tan);
        if (status != 0) return out();
        gb = tan[comp];
      }
      // The directions in which the two curves leave the vertex (a curve that ends there
      // leaves against its tangent): on opposite sides of the ray the boundary passes
      // through, on one side it touches. Whichever way each curve is stored.
      const double la = a.end == 2 ? -ga : ga, lb = b.end == 2 ? -gb : gb;
      gone[i] = true;
      if (!(la * lb < 0.0)) gone[i - 1] = true;
    } else if (a.online != 0 && b.online != 0) {
      gone[i - 1] = gone[i] = true;
    } else {
      Entry& keep = b.online != 0 ? b : a;
      Entry& part = b.online != 0 ? a : b;
      keep.partner = true;
      keep.poff = part.off;
      keep.pend = part.end;
      std::copy(part.rec, part.rec + 4, keep.prec);
      gone[b.online != 0 ? i - 1 : i] = true;
    }
  }
  squeeze(e, gone);
  // The on-line pass, from the far end of the ray. A piece of the boundary on the ray
  // counts once when the curves at its two ends leave it to opposite sides of the ray, and
  // not at all (or twice) when to the same side: each end is kept when its partner leaves
  // to the positive side, the partner's tangent taken against its sense where the
  // partner ends at the piece.
  const double sgn = code == 2 || code == 4 ? -1.0 : 1.0;
  bool A = false;
  int32_t prevon = -1;
  const auto N = static_cast<int32_t>(e.size());
  for (int32_t v = 0; v < N; ++v) {
    const int32_t i = sgn > 0 ? v : N - 1 - v;
    Entry& x = e[static_cast<std::size_t>(i)];
    if (x.online == 0) continue;
    if (x.partner) {
      double T[2] = {x.prec[2], x.prec[3]};
      if (std::fabs(T[comp]) < 1e-7) {
        if (!x.pstepped) {
          status = step_tangent(hdl, x.poff, x.pend, comp, x.pstep);
          if (status != 0) return out();
          x.pstepped = true;
        }
        T[0] = x.pstep[0], T[1] = x.pstep[1];
      }
      const double leave = x.pend == 2 ? -1.0 : 1.0;
      const double b = leave * sgn * (Ru * T[1] - Rv * T[0]);
      if (b < 0.0) gone[static_cast<std::size_t>(i)] = true;
    } else {
      // Without a partner the entry stands for its own piece's tangent.
      const double T[2] = {x.rec[2], x.rec[3]};
      if (A && prevon >= 0) {
        const double a = sgn * (Ru * T[0] + Rv * T[1]), b = sgn * (Ru * T[1] - Rv * T[0]);
        if (a * b < 0.0) gone[static_cast<std::size_t>(i)] = gone[static_cast<std::size_t>(prevon)] = true;
      }
      A = !A;
    }
    prevon = i;
  }
  squeeze(e, gone);
  out();
}

void spl_crvends(const int32_t* curve, double* start, double* end) {
  double t0 = 0, t1 = 0, tk = 0, tn = 0;
  crv_setrange(curve, t0, t1, tk, tn);
  BSPCACHE cache{};
  cache.w[BC_USER] = 220;
  double v[4] = {};
  int32_t od = 0;
  bsp_evalpt(curve, 1, t0, od, v, cache);
  start[0] = v[0], start[1] = v[1];
  bsp_evalpt(curve, 1, t1, od, v, cache);
  end[0] = v[0], end[1] = v[1];
}

int32_t spl_nearbound(const double& u, const double& v, const int32_t& su, const int32_t& sv,
                      const int32_t& hdl, const int32_t* offs, const int32_t& n,
                      const double* domain, const double* box, int32_t& fail) {
  fail = 0;
  if (su != 0 && sv != 0) {
    for (int32_t i = 0; i < n; ++i) {
      const std::vector<int32_t> h = holder(hdl, offs[i]);
      double a[2], b[2];
      spl_crvends(h.data(), a, b);
      for (const double* p : {a, b})
        if (std::fabs(p[0] - u) <= 1e-6 && std::fabs(p[1] - v) <= 1e-6) return 1;
    }
    return 0;
  }
  const double umin = domain[0], vmin = domain[1], umax = domain[2], vmax = domain[3];
  const double ua = box[0], va = box[1], ub = box[2], vb = box[3];
  double ue = u, ve = v;
  if (su == 1) ue = umin - ua < 0.01 ? ub : ua;
  else if (su == 2) ue = ub - umax < 0.01 ? ua : ub;
  else if (sv == 1) ve = vmin - va < 0.01 ? vb : va;
  else if (sv == 2) ve = vb - vmax < 0.01 ? va : vb;
  else return 0;
  const bool horizontal = su != 0;
  std::vector<double> recs(4 * 50);
  int32_t count = 0, st = 0;
  spl_raycross(hdl, offs, n, u, v, ue, ve, 0, 50, count, recs.data(), st);
  if (st != 0) {
    fail = 1;
    return 0;
  }
  for (int32_t q = 0; q < count; ++q)
    if (std::fabs(recs[static_cast<std::size_t>(4 * q + (horizontal ? 0 : 1))] - (horizontal ? u : v)) <= 1e-6) return 1;
  return 0;
}

int32_t spl_rayedge(const double& u, const double& v, const int32_t& su, const int32_t& sv,
                    const int32_t& hdl, const int32_t* offs, const int32_t& n, const double* box,
                    const double* domain, int32_t& fail) {
  return spl_nearbound(u, v, su, sv, hdl, offs, n, domain, box, fail);
}
