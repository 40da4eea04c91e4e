/*
 * Finds the surface points nearest to P by collecting start points and refining the best of them.
 * Lines through P are intersected with the surface first; a hit on P itself ends the search at
 * once, otherwise the nearest line hits join the nearest iso-curve candidates. A candidate loop
 * then refines each with bsp_srfnorm or the step table's fall-back and keeps the rows whose
 * distances tie for least. The count, the least distance and the overflow flag are shared by the
 * storing and closing lambdas, and once the domain is known the exits pass through the closing
 * one.
 */
#include "curves/surfaces/srfsolve.h"

#include <cmath>
#include <cstring>

#include "base/units.h"
#include "base/vec3.h"
#include "curves/srfrec.h"
#include "curves/surfaces/srfnorm.h"
#include "model/delete.h"

const double SOLV_D1[3] = {0.2672612419124244, 0.5345224838248488, 0.8017837257372731};
const double SOLV_D2[3] = {-0.9577042613611466, 0.23942606534028665, 0.15961737689352443};
const double SOLV_D3[3] = {-0.10664884594841714, -0.8105312292079703, 0.5759037681214525};

namespace {

constexpr int32_t L = SRFSOL_LEN;
constexpr int32_t MAXHITS = 10;

double dist3(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}
double len3(const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// |cos| of the angle between a and b below lim; false when either has no length.
bool cos_below(const double* a, const double* b, double lim) {
  const double la = len3(a), lb = len3(b);
  if (!(la > 0.0) || !(lb > 0.0)) return false;
  return std::fabs(vec_dot3(a, b) / (la * lb)) < lim;
}

// A row from a pair and a derivative array of nine vectors.
void row_from(double u, double v, const double* deriv, double* row) {
  // A row holds u, v, then the point at 2, Su at 5, Sv at 8 and their cross product at 11. Sv is
  // read from deriv + 9 because the derivative array runs through the u orders first.
  row[0] = u;
  row[1] = v;
  std::memcpy(row + 2, deriv, sizeof(double) * 3);
  std::memcpy(row + 5, deriv + 3, sizeof(double) * 3);
  std::memcpy(row + 8, deriv + 9, sizeof(double) * 3);
  vec_cross3(row + 5, row + 8, row + 11);
}

// What a mode number decides: the sub-mode, whether temporary elements outlive the call, whether
// three tolerances are read, whether the trimmed domain is used, whether the line towards P2 may
// be tried, and the code handed to st.solvstep4.
struct ModeInfo {
  int32_t sub = 0;
  bool keep = false, three = false, trim = false, step2 = true;
  int32_t code = 21;
};

// Mode 21, for example, gives sub-mode 1, keeps the temporary elements, skips the line towards P2
// and uses code 11; mode 101 gives sub-mode 1 with three tolerances and code 1. A mode that no
// special case names keeps code 21.
ModeInfo mode_info(int32_t m) {
  ModeInfo mi;
  mi.sub = m;
  if (m >= 10 && m <= 19) {
    mi.sub = m - 10;
    mi.keep = m == 10 || m == 11;
  } else if (m >= 20 && m <= 29) {
    mi.sub = m - 20;
    mi.keep = m == 20 || m == 21;
  } else if (m >= 30 && m <= 39) {
    mi.sub = m - 30;
    mi.keep = m == 31;
  } else if (m >= 100 && m <= 199) {
    mi.sub = m - 100;
    mi.three = true;
  } else if (m >= 200) {
    mi.sub = m - 200;
    mi.trim = true;
  }
  mi.step2 = !(m == 20 || m == 21 || m == 31);
  if (m == 10 || m == 20) mi.code = 31;
  if (m == 11 || m == 21) mi.code = 11;
  if (m == 1 || m == 101) mi.code = 1;
  return mi;
}

// A candidate of the loop: a start row, its distance and whether it was refined.
struct Cand {
  double row[L];
  double dist;
  int32_t refined;
};

}  // namespace

void bsp_solvkern(const int32_t& mode, const double* p, const int32_t* srf, const double* tol,
                  const int32_t& max, const double* p2, const double* refdir, SRFCACHE& cache,
                  ELEM_REF* temp, const double* gdir, int32_t& count, double* sol, double& dmin,
                  const int32_t& n, int32_t& error) {
  const SPLSOLVSTEPS& st = spl_solvsteps();
  const ModeInfo mi = mode_info(mode);
  count = 0;
  error = 0;
  double b = 0.0;  // least distance so far
  if (!mi.keep)
    for (int32_t i = 0; i < SPL_NTEMP; ++i) temp[i] = ELEM_REF{0, 0};
  if (n != 3) {
    error = 35;
    dmin = b;
    return;
  }
  const double tv[3] = {tol[0], mi.three ? tol[1] : tol[0], mi.three ? tol[2] : tol[0]};
  const double t1 = tv[0], t2 = tv[1], t3 = tv[2];
  // The intersection tolerance has a floor that follows the drawing units, so a very small t2 does
  // not reach the line intersections unchanged.
  const double ti = std::fmax(0.001 * drwunits.upi, t2);

  // The surface and its domain.
  int32_t edata[SPL_EDATA] = {};
  int32_t ehold[SH_REC] = {};
  double trimbox[4] = {}, knotbox[4] = {}, dom[4] = {};
  int32_t s = 0;
  st.elemget(0, srf, edata, ehold, s);
  // A failed fetch is not an error: srf is then taken as the surface record itself. Such a record
  // is searched over its full range even in modes from 200 up, because trimmed is set only for an
  // element.
  const bool element = s == 0;
  const int32_t* hold = element ? ehold : srf;
  bool trimmed = false;
  if (element) {
    st.kindtest(2, edata, hold, trimbox, knotbox, s);
    if (s != 0) {
      error = 31;
      dmin = b;
      return;
    }
    trimmed = mi.trim;
    std::memcpy(dom, trimmed ? trimbox : knotbox, sizeof dom);
  } else {
    double t[4];
    bsp_srfgetrng(hold, dom[0], dom[1], dom[2], dom[3], t[0], t[1], t[2], t[3]);
  }
  // dom runs u low, u high, v low, v high, while the fall-back refinement takes the two lows and
  // the two highs as separate pairs.
  const double lo[2] = {dom[0], dom[2]}, hi[2] = {dom[1], dom[3]};

  bool overflow = false;
  bool isoran = false;
  int32_t ntemp = SPL_NTEMP;
  // Stores a new solution row (after the duplicate test of the loop, or directly).
  auto store = [&](const double* row, double d) {
    // The caller raises count first, so the row goes to slot count - 1. Beyond max nothing is
    // written and b stays as it was; the flag lets the closing step cut count back to max.
    if (count > max) {
      overflow = true;
      return;
    }
    std::memcpy(sol + static_cast<std::ptrdiff_t>(count - 1) * L, row, sizeof(double) * L);
    b = d;
  };
  auto finish = [&](bool full) {
    if (overflow) {
      count = max;
      error = 10;
    }
    if (count < 0) count = 0;
    for (int32_t i = 0; i < count; ++i) {
      // The normals are recomputed from the stored tangents, so rows have a consistent last vector
      // whichever step produced them.
      double* r = sol + static_cast<std::ptrdiff_t>(i) * L;
      vec_cross3(r + 5, r + 8, r + 11);
    }
    dmin = b;
    // Only a completed candidate loop gets these two steps. The boundary-curve search runs when
    // trimming left no solution, and it follows the assignment of dmin so that it can set its own.
    // Sub-mode 1 then reduces several solutions to the one st.nearpts picks, moved into the first
    // slot.
    if (full) {
      if (trimmed && count == 0) {
        int32_t cs = 0, ov = 0;
        st.solvcrv(mode, tv, p, hold, n, edata, max, cache, p2, refdir, ov, count, sol, dmin, cs);
        if (cs != 0) error = 33;
        if (ov != 0 && count > max) count = max;
      }
      if (mi.sub == 1 && count > 1) {
        int32_t idx = 0, ns = 0;
        st.nearpts(0, sol, 2, count, L, p2, refdir, idx, ns);
        if (ns == 0 && idx >= 1 && idx <= count) {
          if (idx != 1)
            std::memcpy(sol, sol + static_cast<std::ptrdiff_t>(idx - 1) * L, sizeof(double) * L);
          count = 1;
        }
      }
    }
    // Temporary elements of the iso-curve step, on every path once it has run.
    if (isoran && !mi.keep) {
      for (int32_t i = 0; i < ntemp && i < SPL_NTEMP; ++i) {
        if (temp[i].off != 0) {
          int32_t ds = 0;
          el_delete(temp[i], ds);
        }
        temp[i] = ELEM_REF{0, 0};
      }
    }
  };

  Cand lc[2];  // the candidate of the line towards P2, then the line candidate
  int32_t nlc = 0;
  bool haveline = false;
  double hits[MAXHITS * L];

  // The line from P towards P2.
  if (mi.sub == 1 && mi.step2 && dist3(p2, p) > t2) {
    const double d[3] = {p2[0] - p[0], p2[1] - p[1], p2[2] - p[2]};
    int32_t nh = MAXHITS, hs = 0;
    st.solvstep6(11, p, d, hold, ti, nh, hits, hs);
    if (hs >= 0 && nh > 0) {
      if (nh > MAXHITS) nh = MAXHITS;
      int32_t idx = 1, ns = 0;
      if (nh > 1) {
        st.nearpts(0, hits, 2, nh, L, p2, refdir, idx, ns);
        // The index counts from 1; a failed or out-of-range choice falls back to the first hit.
        if (ns != 0 || idx < 1 || idx > nh) idx = 1;
      }
      std::memcpy(lc[0].row, hits + static_cast<std::ptrdiff_t>(idx - 1) * L, sizeof(double) * L);
      lc[0].dist = dist3(lc[0].row + 2, p);
      lc[0].refined = 0;
      nlc = 1;
    }
  }

  // Lines through P.
  const double* dirs[4];
  int32_t ndirs = 0;
  if (mode == 20 || mode == 21 || mode == 31) dirs[ndirs++] = gdir;
  if (mode != 31) {
    dirs[ndirs++] = SOLV_D1;
    dirs[ndirs++] = SOLV_D2;
    dirs[ndirs++] = SOLV_D3;
  }
  double deriv[27] = {};
  for (int32_t di = 0; di < ndirs; ++di) {
    int32_t nh = MAXHITS, hs = 0;
    st.solvstep6(11, p, dirs[di], hold, ti, nh, hits, hs);
    if (hs < 0 || nh <= 0) continue;
    if (nh > MAXHITS) nh = MAXHITS;
    for (int32_t h = 0; h < nh; ++h) {
      const double* hit = hits + static_cast<std::ptrdiff_t>(h) * L;
      const double d = dist3(hit + 2, p);
      if (d >= t2) {
        // nlc does not change while the directions are tried, so they all compete for this one
        // slot and only the nearest hit survives. With a candidate towards P2 it is lc[1],
        // otherwise lc[0].
        Cand& c = lc[nlc];
        if (!haveline || d < c.dist) {
          std::memcpy(c.row, hit, sizeof(double) * L);
          c.dist = d;
          c.refined = 0;
        }
        haveline = true;
        int32_t ps = 0, on = 0;
        double pd = 0.0, pu = 0.0, pv = 0.0;
        bsp_srfnorm(0, hold, t1, p, c.row[0], c.row[1], 10, dom[0], dom[1], dom[2], dom[3], ps,
                    on, pd, pu, pv, deriv, cache, 0);
        // The row keeps the raw hit, not the projected pair. The mark says that Newton's iteration
        // has already started from here, so the candidate loop goes straight to the fall-back
        // instead of repeating it.
        c.refined = 1;
        // Shortcut for a single wanted solution: the projection converged off the surface, the hit
        // already sees P at right angles to both tangents, and the pair lies at least t1 inside
        // the domain. The iso-curve step and the candidate loop are then skipped.
        if (mi.sub == 0 && max == 1 && ps == 0 && on == 0) {
          const double w[3] = {c.row[2] - p[0], c.row[3] - p[1], c.row[4] - p[2]};
          if (cos_below(w, c.row + 5, t3) && cos_below(w, c.row + 8, t3) && pu - dom[0] >= t1 &&
              dom[1] - pu >= t1 && pv - dom[2] >= t1 && dom[3] - pv >= t1) {
            row_from(pu, pv, deriv, sol);
            count = 1;
            b = c.dist;
            finish(false);
            return;
          }
        }
        continue;
      }
      // P lies on the surface at this hit.
      if (trimmed) {
        int32_t ts = 0;
        const int32_t in = st.solvstep8(hit[0], hit[1], edata, trimbox, knotbox, ts);
        if (ts != 0) {
          error = 32;
          finish(false);
          return;
        }
        // A hit outside the trimmed domain is no solution, but later hits and directions may still
        // give one.
        if (in == 0) continue;
      }
      count = 1;
      store(hit, d);
      const double u = hit[0], v = hit[1];
      const bool atulo = std::fabs(u - dom[0]) < t1, atuhi = std::fabs(dom[1] - u) < t1;
      const bool atvlo = std::fabs(v - dom[2]) < t1, atvhi = std::fabs(dom[3] - v) < t1;
      const bool eu = atulo || atuhi, ev = atvlo || atvhi;
      // On a closed surface the same point can also be reached from the opposite edge. ou and ov
      // are the opposite edge values, cu and cv the near ones. At the corner (0, 0) of a unit
      // domain the pairs tried are (1, 0), (0, 1) and (1, 1).
      const double ou = atulo ? dom[1] : dom[0], ov = atvlo ? dom[3] : dom[2];
      const double cu = atulo ? dom[0] : dom[1], cv = atvlo ? dom[2] : dom[3];
      double pairs[3][2];
      int32_t np = 0;
      if (eu && ev) {
        pairs[np][0] = ou, pairs[np++][1] = cv;
        pairs[np][0] = cu, pairs[np++][1] = ov;
        pairs[np][0] = ou, pairs[np++][1] = ov;
      } else if (eu) {
        pairs[np][0] = ou, pairs[np++][1] = v;
      } else if (ev) {
        pairs[np][0] = u, pairs[np++][1] = ov;
      }
      for (int32_t q = 0; q < np; ++q) {
        double row[L] = {pairs[q][0], pairs[q][1]};
        int32_t es = 0;
        st.solvstep5(2, hold, cache, row[0], row[1], row + 2, row + 5, row + 8, es);
        if (es != 0) continue;
        const double e = dist3(row + 2, p);
        // The opposite pair counts only when its point also coincides with P within t2, which an
        // open surface normally fails.
        if (!(e < t2)) continue;
        const double keepb = b;
        ++count;
        store(row, e);
        // store sets b to the new row's distance, so the smaller of the two is put back.
        b = std::fmin(keepb, e);
      }
      finish(false);
      return;
    }
  }
  // Only now does the shared slot count as filled, placed after any candidate towards P2.
  if (haveline) ++nlc;

  // Iso-parameter curves.
  if (mode == 31) {
    error = 34;
    finish(false);
    return;
  }
  double icand[SPL_NISOCAND * L] = {};
  double idist[SPL_NISOCAND] = {};
  int32_t iidx[SPL_NISOCAND] = {}, iref[SPL_NISOCAND] = {};
  int32_t ie = 0;
  // Set before the call, so that elements made by a step that then fails are deleted too.
  isoran = true;
  if (trimmed) {
    ntemp = 0;
    st.solvstep3(1, -2, p, hold, n, tv, p2, refdir, cache, icand, idist, iidx, iref, temp, ntemp,
                 edata, ie);
  } else {
    st.solvstep4(mi.code, -2, p, hold, n, tv, p2, refdir, cache, icand, idist, iidx, iref, temp,
                 ie);
  }
  if (ie != 0) {
    error = ie;
    finish(false);
    return;
  }

  // The candidate loop: the line candidates, then the four nearest iso-curve candidates.
  Cand cl[6];
  int32_t ncl = 0;
  for (int32_t i = 0; i < nlc; ++i) cl[ncl++] = lc[i];
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t k = iidx[i];
    // The indices count from 1, and one outside the range, such as the initial 0, marks an empty
    // place.
    if (k < 1 || k > SPL_NISOCAND) continue;
    std::memcpy(cl[ncl].row, icand + static_cast<std::ptrdiff_t>(k - 1) * L, sizeof(double) * L);
    cl[ncl].dist = idist[k - 1];
    cl[ncl].refined = iref[k - 1];
    ++ncl;
  }
  for (int32_t ci = 0; ci < ncl; ++ci) {
    Cand& c = cl[ci];
    // The first candidate, or the first after every solution so far fell outside the
    // trimmed domain: with none held, the least distance so far says nothing.
    const bool first = ci == 0 || count == 0;
    double row[L];
    double d = c.dist;
    bool on = false;
    const double w[3] = {c.row[2] - p[0], c.row[3] - p[1], c.row[4] - p[2]};
    if (c.dist < t2) {
      on = true;
      // The candidate already touches P, so its own row is taken without refinement.
      std::memcpy(row, c.row, sizeof row);
    } else if (len3(c.row + 5) >= t3 && len3(c.row + 8) >= t3 && cos_below(w, c.row + 5, t3) &&
               cos_below(w, c.row + 8, t3)) {
      std::memcpy(row, c.row, sizeof row);
    } else {
      // rs starts as failed, so a candidate refined earlier, for which bsp_srfnorm is skipped,
      // goes to the fall-back.
      int32_t rs = 1, ron = 0;
      double rd = 0.0, ru = c.row[0], rv = c.row[1];
      // Newton's iteration seeks any point where P - S is normal to the surface, and may
      // end at one farther from P than the candidate itself; such an end counts as a failed
      // refinement, and when the fall-back too ends farther, the candidate keeps its own data.
      if (c.refined == 0)
        bsp_srfnorm(0, hold, t1, p, c.row[0], c.row[1], 10, dom[0], dom[1], dom[2], dom[3], rs,
                    ron, rd, ru, rv, deriv, cache, 0);
      const bool farther = c.refined == 0 && ron == 0 && rd > c.dist;
      if (rs != 0 || c.refined != 0 || farther)
        st.solvsrf(p, hold, tv, n, c.row, lo, hi, ron, rd, ru, rv, deriv, cache, rs);
      if (ron == 0 && rd > c.dist) {
        std::memcpy(row, c.row, sizeof row);
        d = c.dist;
      } else {
        row_from(ru, rv, deriv, row);
        d = rd;
      }
      on = ron != 0;
    }
    bool acc = false;
    if (on) {
      // A point on the surface beats solutions held at more than t1, so the list restarts;
      // otherwise it joins those held.
      count = b > t1 ? 1 : count + 1;
      acc = true;
    } else if (d > t1) {
      // Off the surface, ties within t1 are collected and a clearly nearer point restarts the
      // list. With t1 = 0.01 and b = 5, a distance of 5.004 is added, 4.98 restarts with count 1,
      // and 5.02 is rejected.
      if (first) {
        count = 1;
        acc = true;
      } else if (std::fabs(d - b) < t1) {
        ++count;
        acc = true;
      } else if (d < b - t1) {
        count = 1;
        acc = true;
      }
    }
    if (!acc && first) {
      // The first candidate's own data.
      std::memcpy(row, c.row, sizeof row);
      d = c.dist;
      count = 1;
      acc = true;
    }
    if (!acc) continue;
    // A restart discards the solutions that overflowed with the others.
    if (count == 1) overflow = false;
    if (trimmed) {
      int32_t ts = 0;
      const int32_t in = st.solvstep8(row[0], row[1], edata, trimbox, knotbox, ts);
      if (ts != 0) {
        error = 32;
        // count was raised on acceptance but no row has been stored yet, so it is taken back.
        --count;
        finish(false);
        return;
      }
      if (in == 0) {
        --count;
        continue;
      }
    }
    bool dup = false;
    if (count > 1) {
      // Converts the distance tolerance into parameter tolerances by dividing by the tangent
      // length, capped at 1 so that they never drop below 2 * t2. With t2 = 0.01, a length of 0.5
      // allows 0.04 in u and a length of 10 allows 0.02.
      const double su = std::fmin(len3(row + 5), 1.0), sv = std::fmin(len3(row + 8), 1.0);
      // Where a tangent nearly vanishes, as at a pole, many parameter pairs give one point, so
      // closeness in space alone makes a duplicate.
      const bool shortd = len3(row + 5) < t1 || len3(row + 8) < t1;
      // The new row is already counted but not stored, and rows beyond max were never written, so
      // the scan covers neither.
      const int32_t stored = count - 1 < max ? count - 1 : max;
      for (int32_t j = 0; j < stored; ++j) {
        double* r = sol + static_cast<std::ptrdiff_t>(j) * L;
        if (!(dist3(r + 2, row + 2) < 2 * t2)) continue;
        // The same point at distant parameters, such as the two sides of a seam, stays as two
        // solutions.
        if (!shortd && !(std::fabs(r[0] - row[0]) < 2 * t2 / su &&
                         std::fabs(r[1] - row[1]) < 2 * t2 / sv))
          continue;
        dup = true;
        --count;
        // Of two duplicates the nearer row survives, in the slot already held.
        if (d < dist3(r + 2, p)) {
          std::memcpy(r, row, sizeof row);
          b = std::fmin(b, d);
        }
        break;
      }
    }
    if (!dup) store(row, d);
    // No other candidate can improve on a point at P when one solution is wanted.
    if (on && max == 1) break;
  }
  finish(true);
}

void bsp_srfsolve(const int32_t& mode, const double* p, const int32_t* srf, const double* tol,
                  const int32_t& max, const double* p2, const double* refdir, SRFCACHE& cache,
                  ELEM_REF* temp, const double* gdir, int32_t& count, double* sol, double& dmin,
                  const int32_t& n, int32_t& error) {
  bsp_solvkern(mode, p, srf, tol, max, p2, refdir, cache, temp, gdir, count, sol, dmin, n, error);
}

void bsp_solvdrv(const int32_t& mode, const double* p, const int32_t* srf, const double* tol,
                 const int32_t& max, const double* p2, const double* refdir, SRFCACHE& cache,
                 int32_t& count, double* sol, double& dmin, const int32_t& n, int32_t& status) {
  // The kernel's error number stays local: a search cut off at max reports 0 here, since it still
  // returns rows.
  status = 0;
  ELEM_REF temp[SPL_NTEMP] = {};
  const double gdir[3] = {0.0, 0.0, 0.0};
  int32_t error = 0;
  bsp_solvkern(mode, p, srf, tol, max, p2, refdir, cache, temp, gdir, count, sol, dmin, n, error);
  // Modes that do not keep elements come back with empty slots, so el_delete is not called twice
  // for one element.
  for (ELEM_REF& e : temp)
    if (e.off != 0) {
      int32_t ds = 0;
      el_delete(e, ds);
    }
  if (count == 0) status = 1;
}

void bsp_solvdrv2(const int32_t& kind, const double& u0, const double& v0, const double* ub,
                  const double* vb, const int32_t& mode, const double* p, const int32_t* srf,
                  const double* tol, const int32_t& max, const double* p2, const double* refdir,
                  SRFCACHE& cache, ELEM_REF* temp, const double* gdir, int32_t& count,
                  double* sol, double& dmin, const int32_t& n, int32_t& error) {
  error = 0;
  if ((kind == 2 || kind == 12 || kind == 22) && max >= 1 && n == 3) {
    int32_t ps = 0, on = 0;
    double pd = 0.0, pu = 0.0, pv = 0.0;
    double deriv[27];
    // srf goes straight to the projection without the kernel's element lookup, so for these kinds
    // it is read as the surface record itself. If the projection fails, the full search below
    // starts afresh and sets all results.
    bsp_srfnorm(0, srf, tol[0], p, u0, v0, 20, ub[0], ub[1], vb[0], vb[1], ps, on, pd, pu, pv,
                deriv, cache, 0);
    if (ps == 0 || on != 0) {
      row_from(pu, pv, deriv, sol);
      count = 1;
      dmin = pd;
      return;
    }
  }
  bsp_solvkern(mode, p, srf, tol, max, p2, refdir, cache, temp, gdir, count, sol, dmin, n, error);
}
