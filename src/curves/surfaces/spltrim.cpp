#include "curves/surfaces/spltrim.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/words.h"
#include "curves/splrec.h"
#include "curves/srfrec.h"
#include "curves/surfaces/splloop.h"
#include "curves/surfaces/splroot.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"

namespace {

constexpr double kEdge = 1e-8;       // a point this near the trim box lies on it
constexpr int32_t kCrossings = 100;  // crossings the ray may have

bool live_of_type(const ELEM_REF& r, int32_t type) {
  return r.off != 0 && el_reflive(r) && el_gettype(r) == type;
}

}  // namespace

void spl_trimrec(const int32_t& /*ignored*/, const ELEM_REF& operand, TRIMREC& trimrec,
                 ELEM_REF& first, int32_t& status) {
  status = 0;
  if (!live_of_type(operand, SPL_TRIMTYPE)) {
    status = 1;
    return;
  }
  const int32_t pair[2] = {SPL_TRIMRECTYPE, 0};
  ELEM_REF rec{0, 0};
  el_findrel(pair, operand, 1, 0, &rec);
  // A trimmed surface without its trim record is refused, never read through.
  if (!live_of_type(rec, SPL_TRIMRECTYPE)) {
    status = 4;
    return;
  }
  ELEM_REF base{0, 0};
  el_getrefs(rec, 1, 0, &base);
  if (base.off == 0 || !el_reflive(base)) {
    status = 4;
    return;
  }
  trimrec = rec;
  first = base;
}

void spl_trimloops(const int32_t& mode, const TRIMREC& trimrec, int32_t& ncurves, int32_t* pcurves,
                   int32_t* scurves, int16_t* signs, int32_t& nloops, int16_t* perloop, double* box,
                   double* domain, const int32_t& curveroom, const int32_t& looproom,
                   int32_t& status) {
  status = 0;
  if (!live_of_type(trimrec, SPL_TRIMRECTYPE)) {
    status = 1;
    return;
  }
  // The members are the live element references that open the data block (one more than
  // allowed is enough to refuse the record); the trim box's four doubles follow them.
  const int32_t words = el_datlen(trimrec);
  const int32_t* blk = el_datablk(trimrec);
  int32_t m = 0;
  while (m < words && m <= SPL_TRIMMEMBERS && blk[2 + m] != 0 &&
         el_reflive(ELEM_REF{trimrec.hdl, blk[2 + m]}))
    ++m;
  if (m < 2 || m > SPL_TRIMMEMBERS) {
    status = 1;
    return;
  }
  ELEM_REF members[SPL_TRIMMEMBERS];
  for (int32_t k = 0; k < m; ++k) members[k] = ELEM_REF{trimrec.hdl, blk[2 + k]};
  for (int32_t k = 0; k < 4; ++k)
    box[k] = m + 2 * k + 1 < words ? word_getdbl(blk + 2 + m + 2 * k) : 0.0;
  // The base surface's knot domain.
  int32_t hold[SH_REC] = {};
  ELEM_REF base{0, 0};
  el_refcpy(members[0], base);
  if (base.off == 0 || !el_reflive(base)) {
    status = 2;
    return;
  }
  hold[SH_HDL] = base.hdl;
  hold[SH_OFF] = base.off;
  double r[4];
  bsp_srfgetrng(hold, r[0], r[1], r[2], r[3], domain[0], domain[2], domain[1], domain[3]);
  ncurves = 0;
  nloops = 0;
  // Each loop is read into buffers of the most edges a loop may have, and copied only when
  // it fits the caller's rooms.
  std::vector<int32_t> pc(SPL_MAXLOOPEDGES), sc(SPL_MAXLOOPEDGES);
  std::vector<int16_t> sg(SPL_MAXLOOPEDGES);
  for (int32_t q = 2; q < m; ++q) {
    int32_t n = 0, st = 0;
    spl_trimloop(mode == 1 ? 11 : mode, members[q], pc.data(), n, sc.data(), sg.data(), st);
    if (st != 0 || n < 0 || n > SPL_MAXLOOPEDGES) {
      status = 2;
      return;
    }
    if (nloops >= looproom || ncurves + n > curveroom) {
      status = 4;
      return;
    }
    for (int32_t k = 0; k < n; ++k) {
      pcurves[ncurves + k] = pc[static_cast<std::size_t>(k)];
      if (mode != 1) {
        scurves[ncurves + k] = sc[static_cast<std::size_t>(k)];
        signs[ncurves + k] = sg[static_cast<std::size_t>(k)];
      }
    }
    perloop[nloops++] = static_cast<int16_t>(n);
    ncurves += n;
    // The space curves of mode 1 are checked below from the buffer of their own loop.
    if (mode == 1)
      for (int32_t k = 0; k < n; ++k)
        if (!live_of_type({trimrec.hdl, sc[static_cast<std::size_t>(k)]}, SPL_TRIMSCRV) ||
            !live_of_type({trimrec.hdl, pc[static_cast<std::size_t>(k)]}, SPL_TRIMPCRV)) {
          status = 3;
          return;
        }
  }
  if (mode == 1) return;
  for (int32_t j = 0; j < ncurves; ++j)
    if (!live_of_type({trimrec.hdl, scurves[j]}, SPL_TRIMSCRV) ||
        !live_of_type({trimrec.hdl, pcurves[j]}, SPL_TRIMPCRV)) {
      status = 3;
      return;
    }
}

void spl_trimlists(const int32_t& mode, const TRIMREC& trimrec, TRIMLISTS& lists, int32_t& status) {
  lists.hdl = trimrec.hdl;
  lists.ncurves = 0;
  lists.nloops = 0;
  spl_trimloops(mode, trimrec, lists.ncurves, lists.pcurves, lists.scurves, lists.signs,
                lists.nloops, lists.perloop, lists.box, lists.domain, SPL_TRIMCURVES, SPL_TRIMLOOPS,
                status);
}

int32_t spl_trimin(const double& u, const double& v, const int32_t& hdl, const int32_t* pcurves,
                   const double* box, const double* domain, const int32_t& ncurves,
                   int32_t& status) {
  status = 0;
  if (u < box[0] || u > box[2] || v < box[1] || v > box[3]) return 0;
  const int32_t eu = u - box[0] < kEdge ? 1 : box[2] - u < kEdge ? 2 : 0;
  const int32_t ev = v - box[1] < kEdge ? 1 : box[3] - v < kEdge ? 2 : 0;
  if (eu > 0 || ev > 0)
    return spl_rayedge(u, v, eu, ev, hdl, pcurves, ncurves, box, domain, status);
  // The ray to the nearest side of the domain; on equal distances the v side.
  const double um = (domain[0] + domain[2]) * 0.5, vm = (domain[1] + domain[3]) * 0.5;
  double du = 0.0, dv = 0.0;
  int32_t uside = 0, vside = 0;
  if (um > u) {
    du = u - domain[0];
    uside = 3;
  } else {
    du = domain[2] - u;
    uside = 4;
  }
  if (v < vm) {
    dv = v - domain[1];
    vside = 1;
  } else {
    dv = domain[3] - v;
    vside = 2;
  }
  const bool along_u = du < dv;
  const int32_t side = along_u ? uside : vside;
  const double ue = along_u ? (side == 3 ? domain[0] : domain[2]) : u;
  const double ve = along_u ? v : (side == 1 ? domain[1] : domain[3]);
  int32_t count = 0, st = 0;
  std::vector<double> work(static_cast<std::size_t>(4 * kCrossings));
  spl_raycross(hdl, pcurves, ncurves, u, v, ue, ve, side, kCrossings, count, work.data(), st);
  if (st != 0) {
    status = 1;
    return 0;
  }
  return count > 0 && count % 2 == 1 ? 1 : 0;
}
