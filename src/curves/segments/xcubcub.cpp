// Cubic and curve intersection: batches of the second curve with their extent boxes, the
// halving of a batch against one segment of the first curve, the subdivision of a pair of
// segments down to nearly straight pieces and the Newton iteration for their crossing.
#include "curves/segments/xcubcub.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "model/geom.h"

namespace {

constexpr int32_t kBatch = 20;
constexpr int kLevels = 35;

// One segment of a run: its piece over [lo, hi], the power form of the whole segment and
// the box of the piece at the curve's offset.
struct RunSeg {
  BEZSEG b;
  POWSEG pow;
  double lo, hi;
  CRVBOX box;
  bool ok;  // false: nothing to search on this segment
};

void load(const ELEM_REF& e, int32_t k, bool isfirst, double start, bool islast, double end,
          double d, RunSeg& s) {
  s.ok = crv_segpiece(e, k, isfirst, start, islast, end, s.b, s.pow, s.lo, s.hi);
  if (s.ok) crv_extrat(&s.b, 4, d, s.box);
}

// The box of several boxes: the box crv_extrat gives for all their control points.
struct BoxAcc {
  double x0 = 1e20, y0 = 1e20, x1 = -1e20, y1 = -1e20;
  void add(const CRVBOX& b) {
    if (b[0] < x0) x0 = b[0];
    if (b[1] < y0) y0 = b[1];
    if (b[2] > x1) x1 = b[2];
    if (b[3] > y1) y1 = b[3];
  }
  void get(CRVBOX& b) const {
    b[0] = x0;
    b[1] = y0;
    b[2] = x1;
    b[3] = y1;
    b[4] = std::sqrt((x0 - x1) * (x0 - x1) + (y0 - y1) * (y0 - y1));
  }
};

void rangebox(const RunSeg* segs, int32_t f, int32_t l, CRVBOX& box) {
  BoxAcc acc;
  for (int32_t i = f; i <= l; ++i)
    if (segs[i].ok) acc.add(segs[i].box);
  acc.get(box);
}

// A run clipped to the segments the element holds: positions 0 .. n - 1 stand for segment
// numbers first .. first + n - 1; the start parameter belongs to position 0 and the end
// parameter to position n - 1 of the caller's run.
struct Run {
  int32_t first, n;  // the caller's run
  int32_t avail;     // positions that name a segment of the element
};

Run clip(const ELEM_REF& e, int32_t first, int32_t n) {
  Run r{first, n, 0};
  if (first < 1 || n <= 0) return r;
  const int32_t have = crv_segcount(e);
  const int64_t last = static_cast<int64_t>(first) + n - 1;
  r.avail = static_cast<int32_t>((last < have ? last : have) - first + 1);
  if (r.avail < 0) r.avail = 0;
  return r;
}

// One side of a level of the pair subdivision.
struct Side {
  BEZSEG b;
  CRVBOX box;
  double lo, hi;
  bool flat;
};

bool isflat(const Side& s) {
  return s.box[4] < 0.0005 || crv_bezflat(s.b, 0.996) != 0;
}

void setside(Side& s, const BEZSEG& b, const CRVBOX& box, double lo, double hi) {
  std::memcpy(s.b, b, sizeof(BEZSEG));
  std::memcpy(s.box, box, sizeof(CRVBOX));
  s.lo = lo;
  s.hi = hi;
  s.flat = isflat(s);
}

double cross(const double* a, const double* b) {
  return a[0] * b[1] - a[1] * b[0];
}

}  // namespace

namespace {

// One Newton step for PA(u) - PB(v) = 0: the difference at (u, v) in dd, and the step in
// du, dv; false when the tangents are parallel (or a value is not finite).
bool newton_step(const POWSEG& a, double da, const POWSEG& b, double db, double u, double v,
                 double* pa, double* dd, double& du, double& dv) {
  double ta[2], pb[2], tb[2];
  el_geom3011b(u, a, da, pa, ta);
  el_geom3011b(v, b, db, pb, tb);
  dd[0] = pa[0] - pb[0];
  dd[1] = pa[1] - pb[1];
  const double mtb[2] = {-tb[0], -tb[1]};
  const double det = cross(ta, mtb);
  du = dv = 0.0;
  if (!(std::fabs(det) >= 1e-7)) return false;
  du = cross(dd, mtb) / det;
  dv = cross(ta, dd) / det;
  return true;
}

double norm2(const double* v) {
  return std::hypot(v[0], v[1]);
}

}  // namespace

void crv_newton2(const POWSEG& a, const double& loa, const double& hia, const double& da,
                 const POWSEG& b, const double& lob, const double& hib, const double& db,
                 double* pt, double& s, double& t, int32_t& status) {
  const double starts[5][2] = {
      {loa, lob}, {hia, hib}, {loa, hib}, {hia, lob}, {(loa + hia) / 2, (lob + hib) / 2}};
  for (const auto& st : starts) {
    double u = st[0], v = st[1];
    for (int step = 0; step < 7; ++step) {
      double pa[2], dd[2], du = 0.0, dv = 0.0;
      const bool ok = newton_step(a, da, b, db, u, v, pa, dd, du, dv);
      if (std::fabs(dd[0]) <= 1e-4 && std::fabs(dd[1]) <= 1e-4) {
        // Found. A few more steps, while they bring the two points closer, make repeated
        // finds of one crossing (from neighbouring pieces, other start pairs) agree far
        // within the callers' duplicate distance.
        double best = norm2(dd);
        pt[0] = pa[0];
        pt[1] = pa[1];
        s = u;
        t = v;
        for (int k = 0; k < 4 && ok && best > 1e-13; ++k) {
          const double nu = s - du, nv = t - dv;
          double np[2], nd[2];
          const bool nok = newton_step(a, da, b, db, nu, nv, np, nd, du, dv);
          const double dist = norm2(nd);
          if (!(dist < best)) break;
          best = dist;
          pt[0] = np[0];
          pt[1] = np[1];
          s = nu;
          t = nv;
          if (!nok) break;
        }
        // A point beyond either piece (the polynomial continued past its segment, or past
        // a cut) is not on that curve: the start is given up. Crossings on a neighbouring
        // piece are found from that piece.
        constexpr double slack = 1e-9;
        if (s < loa - slack || s > hia + slack || t < lob - slack || t > hib + slack) break;
        status = 0;
        return;
      }
      // Parallel tangents, or a step too small to bring the points together: this start is
      // given up.
      if (!ok) break;
      if (std::fabs(du) < 1e-7 && std::fabs(dv) < 1e-7) break;
      u -= du;
      v -= dv;
      if ((u < loa || u > hia) && (v < lob || v > hib)) break;
    }
  }
  status = 1;
}

void crv_xbezbez(const BEZSEG& pa, const POWSEG& powa, const double& loa, const double& hia,
                 const double& da, const BEZSEG& pb, const POWSEG& powb, const double& lob,
                 const double& hib, const double& db, const int32_t& max, const double& dup,
                 int32_t& count, CXREC* table, int32_t& full) {
  full = 0;
  // Coinciding pieces have no crossing of their own; the records found so far stay.
  bool same = true;
  for (int i = 0; i < 4 && same; ++i) {
    const double dx = pa[3 * i] - pb[3 * i], dy = pa[3 * i + 1] - pb[3 * i + 1],
                 dw = pa[3 * i + 2] - pb[3 * i + 2];
    same = std::sqrt(dx * dx + dy * dy + dw * dw) <= 1e-4;
  }
  if (same) return;
  CRVBOX ba, bb;
  crv_extrat(&pa, 4, da, ba);
  crv_extrat(&pb, 4, db, bb);
  if (crv_boxovl(ba, bb) == 0) return;

  struct Level {
    Side a, b;
  };
  Level stack[kLevels];
  int top = 1;
  setside(stack[0].a, pa, ba, loa, hia);
  setside(stack[0].b, pb, bb, lob, hib);
  while (top > 0) {
    Level& lv = stack[top - 1];
    if (lv.a.flat && lv.b.flat) {
      double p[2], s = 0.0, t = 0.0;
      int32_t st = 1;
      crv_newton2(powa, lv.a.lo, lv.a.hi, da, powb, lv.b.lo, lv.b.hi, db, p, s, t, st);
      if (st == 0) {
        bool known = false;
        for (int32_t i = 0; i < count && !known; ++i)
          known = std::hypot(table[i].x - p[0], table[i].y - p[1]) <= dup;
        if (!known) {
          if (count >= max) {
            full = 1;
            return;
          }
          table[count++] = CXREC{p[0], p[1], s, t, 0.0, 0.0};
        }
      }
      --top;
      continue;
    }
    // The piece that is not flat is split; of two, the one with the larger box.
    const bool splita = !lv.a.flat && (lv.b.flat || lv.a.box[4] > lv.b.box[4]);
    Side& x = splita ? lv.a : lv.b;
    const Side& other = splita ? lv.b : lv.a;
    const double dx = splita ? da : db;
    BEZSEG l, r;
    crv_extcrv(x.b, 0.5, l, r);
    const double mid = (x.lo + x.hi) / 2;
    CRVBOX bl, br;
    crv_extrat(&l, 4, dx, bl);
    crv_extrat(&r, 4, dx, br);
    const bool ol = crv_boxovl(bl, other.box) != 0, orr = crv_boxovl(br, other.box) != 0;
    if (ol && orr) {
      if (top < kLevels) {
        Level& up = stack[top];
        const double lo = x.lo;
        up = lv;
        setside(splita ? up.a : up.b, l, bl, lo, mid);
        setside(x, r, br, mid, x.hi);
        ++top;
      } else {
        --top;
      }
    } else if (ol) {
      setside(x, l, bl, x.lo, mid);
    } else if (orr) {
      setside(x, r, br, mid, x.hi);
    } else {
      --top;
    }
  }
  full = 0;
}

void crv_xcubcub(const ELEM_REF& e1, const int32_t& first1, const int32_t& n1, const double& start1,
                 const double& end1, const double& d1, const ELEM_REF& e2, const int32_t& first2,
                 const int32_t& n2, const double& start2, const double& end2, const double& d2,
                 const int32_t& max, const double& dup, int32_t& count, CXREC* table,
                 int32_t& full) {
  count = 0;
  full = 0;
  const Run ra = clip(e1, first1, n1), rb = clip(e2, first2, n2);
  if (ra.avail == 0 || rb.avail == 0) return;

  // The segments of the first curve, taken once, and the boxes of their runs of twenty,
  // so that a batch skips at once the runs that cannot meet it.
  std::vector<RunSeg> a(static_cast<size_t>(ra.avail));
  for (int32_t j = 0; j < ra.avail; ++j)
    load(e1, ra.first + j, j == 0, start1, j == ra.n - 1, end1, d1, a[static_cast<size_t>(j)]);
  std::vector<CRVBOX> runbox(static_cast<size_t>((ra.avail - 1) / kBatch + 1));
  for (size_t r = 0; r < runbox.size(); ++r) {
    const int32_t f = static_cast<int32_t>(r) * kBatch;
    const int32_t l = f + kBatch - 1 < ra.avail - 1 ? f + kBatch - 1 : ra.avail - 1;
    rangebox(a.data(), f, l, runbox[r]);
  }

  RunSeg batch[kBatch];
  const int32_t batches = (rb.avail - 1) / kBatch + 1;
  for (int32_t bi = 0; bi < batches; ++bi) {
    const int32_t f0 = bi * kBatch;
    const int32_t size = rb.avail - f0 < kBatch ? rb.avail - f0 : kBatch;
    bool any = false;
    for (int32_t i = 0; i < size; ++i) {
      const int32_t pos = f0 + i;
      load(e2, rb.first + pos, pos == 0, start2, pos == rb.n - 1, end2, d2, batch[i]);
      any = any || batch[i].ok;
    }
    if (!any) continue;
    CRVBOX bbox;
    rangebox(batch, 0, size - 1, bbox);
    for (size_t r = 0; r < runbox.size(); ++r) {
      if (crv_boxovl(runbox[r], bbox) == 0) continue;
      const int32_t jend = static_cast<int32_t>(r + 1) * kBatch;
      for (int32_t j = static_cast<int32_t>(r) * kBatch; j < jend && j < ra.avail; ++j) {
        const RunSeg& sa = a[static_cast<size_t>(j)];
        if (!sa.ok || crv_boxovl(sa.box, bbox) == 0) continue;
        int32_t rf[kBatch], rl[kBatch];
        int top = 1;
        rf[0] = 0;
        rl[0] = size - 1;
        while (top > 0) {
          const int32_t f = rf[top - 1], l = rl[top - 1];
          if (f == l) {
            --top;
            const RunSeg& sb = batch[f];
            if (!sb.ok) continue;
            const int32_t before = count;
            int32_t flag = 0;
            crv_xbezbez(sa.b, sa.pow, sa.lo, sa.hi, d1, sb.b, sb.pow, sb.lo, sb.hi, d2, max, dup,
                        count, table, flag);
            for (int32_t i = before; i < count; ++i) {
              table[i].seg1 = static_cast<double>(ra.first + j);
              table[i].seg2 = static_cast<double>(rb.first + f0 + f);
            }
            if (flag != 0) {
              full = 1;
              return;
            }
            continue;
          }
          const int32_t m = (f + l) / 2;
          CRVBOX bl, br;
          rangebox(batch, f, m, bl);
          rangebox(batch, m + 1, l, br);
          const bool ol = crv_boxovl(sa.box, bl) != 0, orr = crv_boxovl(sa.box, br) != 0;
          if (ol && orr) {
            rf[top - 1] = m + 1;
            rf[top] = f;
            rl[top] = m;
            ++top;
          } else if (ol) {
            rl[top - 1] = m;
          } else if (orr) {
            rf[top - 1] = m + 1;
          } else {
            --top;
          }
        }
      }
    }
  }
  full = 0;
}
