/*
 * Curve records of the staged import data become curve elements of type 3011, and trimmed ranges
 * on them become pieces of type 12. dt_incurve checks a record's node table, builds the curve
 * segment by segment, adds a piece when the range calls for one, completes the result, and then
 * stores the pair lists and node lengths as property entries. dt_incurvpc makes a piece on the
 * curve of another record and runs dt_incurve on that record first when it is still unconverted.
 * The two meet through the curve offset that dt_incurve writes back into the record. A failure to
 * store property entries does not change the conversion status.
 */
#include "datatran/import/dtincurve.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtinend.h"
#include "datatran/import/dtmark.h"
#include "datatran/common/dtread.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "modelfile/mfrecmake.h"
#include "tasks/geometry/edmkcurve.h"
#include "tavrin.h"

namespace {

constexpr int32_t kCurveType = 3011, kPieceType = 12;
// A record with more than 199 segments has more than 200 nodes, so dt_curvwts refuses its weights
// while the curve itself stays.
constexpr int32_t kMaxPairs = 200, kMaxWeights = 200;
constexpr int32_t kFormDouble = 6;
constexpr int32_t kWeights = 22, kPairs1 = 21, kPairs2 = 19;
constexpr int32_t kMsgCurve = 800088;
constexpr int32_t kMsgPairs2 = 800348, kMsgPairs1 = 800287, kMsgNotWritten = 800286;
constexpr int32_t kInfo = 8;

// The values of a curve record: value index k is data word k + 1.
struct Record {
  // Indices 0 to 3 hold the range S, s, E, e. Node k follows in five values from index 4 + 5 (k -
  // 1), with its length last.
  std::vector<double> v;
  int32_t n = 0;  // segments
  // Parameter length L(k) of node k (1-based), which the caller has checked.
  double len_of(int32_t k) const { return v[static_cast<size_t>(5 * (k - 1) + 8)]; }
  // A node number that names a node of the record (1 to n + 1).
  bool node(int32_t k) const { return k >= 1 && k <= n + 1; }
};

// Length 10 is the smallest that holds one node. Length 20 gives n = 2 and 19 values, and the
// length of node 3 sits at index 18, the last one, so len_of stays in range for every node that
// node() accepts.
bool read_record(const int32_t& p, int32_t len, Record& r) {
  if (len < 10 || !dt_inarea(p, len)) return false;
  r.n = (len - 10) / 5;
  r.v.assign(static_cast<size_t>(len - 1), 0.0);
  dt_readelem(p, len - 1, 0, r.v.data());
  return true;
}

// The whole part of a node number; 0 (no node) when it is not a number of that size.
int32_t whole(double x) {
  // The size test has to come before the cast, because converting a double that int32_t cannot
  // hold is undefined. The fraction is cut off, so 3.9 names node 3.
  return std::isfinite(x) && std::fabs(x) < 1.0e9 ? static_cast<int32_t>(x) : 0;
}

// The type and sub-type are set after the copy, so whatever the caller has in the first two fields
// is overwritten. A null info gives zeros for the rest.
void desc_of(const int32_t* info, int32_t* d) {
  for (int32_t k = 0; k < kInfo; ++k) d[k] = info != nullptr ? info[k] : 0;
  d[0] = kPieceType;
  d[1] = 2;
}

// A pair list that could not be stored: message msg, then 800286 with a blank value.
void not_stored(int32_t msg) {
  dt_rptmsg(msg, DTRPT, 0);
  char blank[1] = {' '};
  dt_rptval(kMsgNotWritten, DTRPT, 0, 1, blank, 1);
}

// The element that carries the property entries of e (a piece's curve), and the sub-code;
// false when e is none of the elements that take them.
bool prop_target(const ELEM_REF& e, ELEM_REF& target, int32_t& sub) {
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  const bool curve = t == kCurveType && s == 1;
  const bool piece = t == kPieceType && (s == 2 || s == 4);
  if (e.off == 0 || (!curve && !piece)) return false;
  sub = t == kPieceType && s == 4 ? 1 : 2;
  target = e;
  // A piece of sub-type 2 passes its entries on to its first related element. Without such an
  // element the offset is 0 and the target is refused.
  if (t == kPieceType && s == 2) el_getrels(e, 1, 0, &target);
  return target.off != 0;
}

// Codes other than 2 and 3 pass through unchanged. The callers add 14 for a count out of range and
// 15 for an element that takes no entries.
int32_t store_status(int32_t st) {
  return st == 2 ? 11 : st == 3 ? 16 : st;
}

// The pairs are interleaved as x, y with the closing value last, and the length passed is twice
// the number of doubles: 3 pairs make 7 doubles and a length of 14.
void put_list(const ELEM_REF& target, int32_t code, int32_t sub, int32_t n, const double* x,
              const double* y, double closing, int32_t& st) {
  std::vector<double> v(2 * static_cast<size_t>(n) + 1);
  for (int32_t j = 0; j < n; ++j) {
    v[2 * static_cast<size_t>(j)] = x[j];
    v[2 * static_cast<size_t>(j) + 1] = y[j];
  }
  v[2 * static_cast<size_t>(n)] = closing;
  el_putsub_v(target, code, sub, kFormDouble, 2 * (2 * n + 1), v.data(), st);
}

}  // namespace

void dt_incurve(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                const int32_t* info, ELEM_REF& curve, ELEM_REF& piece, int32_t& status) {
  status = 0;
  curve = ELEM_REF{0, 0};
  piece = ELEM_REF{0, 0};
  // A setting that is not taken returns before the record is marked done or written to.
  if (value != 0 && value != 2) {
    dt_rptelem(msg);
    return;
  }
  Record r;
  bool sound = read_record(p, len, r);
  double S = 0, s = 0, E = 0, e = 0;
  int32_t i1 = 0, i2 = 0;
  if (sound) {
    S = r.v[0], s = r.v[1], E = r.v[2], e = r.v[3];
    if (e == 0.0) {
      E -= 1.0;
      const double at = 5.0 * E + 8.0;
      const int32_t k = whole(at);
      sound = k >= 0 && k < static_cast<int32_t>(r.v.size()) && std::isfinite(at);
      if (sound) e = r.v[static_cast<size_t>(k)];
    }
  }
  if (sound) {
    i1 = whole(S);
    i2 = whole(E);
    sound = r.node(i1) && r.node(i2);
  }
  // A start at or beyond the end of its segment moves to the beginning of the next one: with S =
  // 3, s = 2.5 and a length of 2.5, the range starts at S = 4, s = 0.
  if (sound && r.len_of(i1) <= s) {
    ++i1;
    S += 1.0;
    s = 0.0;
  }
  // The parameters are fractions of their segments' lengths: a segment of length 0 gives none.
  if (sound) {
    for (int32_t k : {i1, i2})
      if (k >= 1 && k <= r.n && r.len_of(k) == 0.0) sound = false;
  }
  if (!sound) {
    dt_inend(1, p, piece, status);
  } else {
    int32_t d[kInfo];
    desc_of(info, d);
    int32_t rec = 0, st = 0;
    mf_upg_txt(kCurveType, 1, 10, rec, curve, st);
    std::vector<double> weights(static_cast<size_t>(r.n) + 1);
    if (st == 0) {
      const double first[2] = {r.v[4], r.v[5]};
      // The start point takes values 0 and 1 of the curve, so the ten values of segment k begin at
      // 2 + 10 (k - 1): 2 for the first, 12 for the second.
      ed_mkinst(curve, 2, 0, first, st);
      weights[0] = r.v[8];
    }
    for (int32_t k = 1; k <= r.n && st == 0; ++k) {
      const double* a = r.v.data() + 4 + 5 * (k - 1);  // node k
      const double* b = a + 5;                         // node k + 1
      const double L = a[4];
      // The offsets become fractions of their own segment, so s = 1 on a length of 4 gives 0.25.
      // When both ends lie on one segment, both are divided by the same L.
      if (k == i1) s /= L;
      if (k == i2) e /= L;
      const double seg[10] = {L * a[2], L * a[3], 1.0, 0.0, 1.0, 0.0, L * b[2], L * b[3], b[0], b[1]};
      ed_mkinst(curve, 10, 2 + 10 * (k - 1), seg, st);
      weights[static_cast<size_t>(k)] = b[4];
    }
    if (st != 0) {
      status = st;
    } else {
      const bool whole_curve = S == 1.0 && s == 0.0 && E == 1.0 && e < 0.000001;
      ELEM_REF done = curve;
      if (!whole_curve) {
        const double pv[5] = {S, s, E, e, 0.0};
        int32_t id = 0;
        el_newrec(d, 5, pv, id, piece, st);
        if (st == 0) el_insrels(curve, 1, 1, &piece, st);
        if (st != 0) piece = ELEM_REF{0, 0};
        done = piece;
      }
      // An untrimmed curve is completed on the curve itself.
      dt_inend(st, p, done, status);
      if (status == 0) {
        int32_t ps = 0;
        dt_curvpairs(p, curve, ps);
        // dt_curvpairs answers 0 only after it has stored pairs, so a curve without pair lists
        // gets no weights either.
        if (ps == 0) dt_curvwts(curve, r.n + 1, weights.data(), ps);
      }
    }
  }
  if (status != 0 && status != 100 && status != 101) {
    curve = ELEM_REF{0, 0};
    piece = ELEM_REF{0, 0};
    int32_t mode = 0;
    update(&mode);
  }
  // The curve's offset goes into the record so that dt_incurvpc can find the curve for later
  // pieces. After a failure that cleared the references, the offset written is 0.
  dt_putwords(p, 1, 2, &curve.off);
  dt_markdone(p, piece);
}

void dt_incurvpc(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                 const int32_t* info, ELEM_REF& piece, int32_t& status) {
  static_cast<void>(len);
  status = 0;
  piece = ELEM_REF{0, 0};
  if (value != 0) {
    dt_rptelem(msg);
    return;
  }
  // Seven words cover the header word and the six data words used here; the record length passed
  // in is not consulted.
  if (!dt_inarea(p, 7)) {
    dt_inend(1, p, piece, status);
    return;
  }
  double v[6];
  dt_readelem(p, 4, 0, v);
  dt_readelem(p, 1, 5, v + 5);
  double S = v[0], s = v[1], E = v[2], e = v[3];
  int32_t i1 = whole(S), i2 = whole(E);
  int32_t q = 0;
  dt_refpos(dt_dataword(p, 5), q);
  // The referred record: a curve record still to be converted, or a converted one whose
  // data word 3 names a curve of the model being built.
  ELEM_REF curve{DTIMP.model, 0};
  Record r;
  bool sound = q != 0 && dt_inarea(q, 1);
  if (sound) {
    int32_t hq[6];
    dt_hdrbits(q, hq);
    const int32_t lq = hq[DT_HLEN];
    const bool converted = (static_cast<uint32_t>(dt_dataword(q, 0)) >> 16) == 0;
    sound = read_record(q, lq, r);
    // Only a curve record that lies further on in the area is converted ahead of its turn. The
    // setting is 0 at this point, which dt_incurve accepts.
    if (sound && !converted && q > p && hq[DT_HKIND] == 12 && lq > 7) {
      const int32_t infoq[kInfo] = {0, 0, hq[DT_HVIS], hq[DT_HSUB], 0, 0, 0, 0};
      ELEM_REF pq{0, 0};
      int32_t st = 0;
      dt_incurve(value, kMsgCurve, q, lq, infoq, curve, pq, st);
      if (st != 0) {
        status = st;
        return;
      }
      dt_markdone(q, pq);
    } else if (sound && converted) {
      // Data word 3 is value index 2, ahead of the node table, so the lengths read into r still
      // hold for a converted record. An offset of 0 fails the test below.
      curve.off = dt_dataword(q, 3);
    }
    int32_t t = 0, ts = 0;
    el_gettypes(curve, t, ts);
    sound = sound && curve.off > 0 && t == kCurveType && ts == 1;
  }
  if (sound && r.node(i1) && r.len_of(i1) <= s) {
    ++i1;
    S += 1.0;
    s = 0.0;
  }
  // The node numbers are checked again because the step above may have moved i1 past the last
  // node. Both lengths are divisors below, so neither may be 0.
  sound = sound && r.node(i1) && r.node(i2) && r.len_of(i1) != 0.0 && r.len_of(i2) != 0.0;
  if (!sound) {
    dt_inend(1, p, piece, status);
    return;
  }
  s /= r.len_of(i1);
  e /= r.len_of(i2);
  int32_t d[kInfo];
  desc_of(info, d);
  const double pv[5] = {S, s, E, e, v[5]};
  int32_t id = 0, st = 0;
  el_newrec(d, 5, pv, id, piece, st);
  if (st == 0) el_insrels(curve, 1, 500, &piece, st);
  if (st != 0) piece = ELEM_REF{0, 0};
  dt_inend(st, p, piece, status);
}

void dt_curvpairs(const int32_t& p, const ELEM_REF& curve, int32_t& status) {
  // Status 1 stays when no first list is found, even if a second one is, and then nothing is
  // stored or reported.
  status = 1;
  std::vector<double> x1, y1, x2, y2;
  bool have1 = false, have2 = false, odd = false;
  double closing = 0.0;
  int32_t c = p;
  // Every step moves forward through the area, so the walk ends with it.
  for (;;) {
    int32_t n = 0, k = 0, sub = 0;
    dt_nextelem(2, c, n, k, sub);
    if (k != DT_KCONT) break;
    c = n;
    if (sub != 0 && sub != 1) continue;
    int32_t h[6];
    dt_hdrbits(n, h);
    const int32_t L = h[DT_HLEN];
    if (L < 2 || !dt_inarea(n, L)) continue;
    const int32_t m = L - 1;
    std::vector<double> v(static_cast<size_t>(m));
    dt_readelem(n, m, 0, v.data());
    closing = v[static_cast<size_t>(m - 1)];
    // Length 8 leaves 7 values: 3 pairs and a closing value. A sub-code 1 record of length 7 has 6
    // values, all pairs, so it counts as a first list and closing becomes 0. The flag stays set
    // for the sub-code 1 records that follow.
    if (sub == 1 && L % 2 == 1) odd = true;
    if (odd && sub == 1) closing = 0.0;
    std::vector<double>& xs = sub == 0 || odd ? x1 : x2;
    std::vector<double>& ys = sub == 0 || odd ? y1 : y2;
    (sub == 0 || odd ? have1 : have2) = true;
    // A later record for the same list replaces the earlier one. A list left empty still counts as
    // present, so it is refused with 14 and reported.
    xs.clear();
    ys.clear();
    for (int32_t j = 0; j < m / 2; ++j) {
      xs.push_back(v[2 * static_cast<size_t>(j)]);
      ys.push_back(v[2 * static_cast<size_t>(j) + 1]);
    }
  }
  if (have1 && have2) {
    // The first list sets the count; extra points of a longer second list are not stored.
    const int32_t n = static_cast<int32_t>(x1.size());
    if (x2.size() < x1.size()) {
      status = 14;  // the second list cannot pair every point of the first
    } else {
      dt_putpairs2(curve, n, x1.data(), y1.data(), x2.data(), y2.data(), closing, status);
    }
    if (status != 0) not_stored(kMsgPairs2);
  } else if (have1) {
    dt_putpairs(curve, static_cast<int32_t>(x1.size()), x1.data(), y1.data(), closing, status);
    if (status != 0) not_stored(kMsgPairs1);
  }
}

void dt_curvwts(const ELEM_REF& e, const int32_t& n, const double* weights, int32_t& status) {
  if (n < 1 || n > kMaxWeights) {
    status = 14;
    return;
  }
  ELEM_REF target{0, 0};
  int32_t sub = 0;
  if (!prop_target(e, target, sub)) {
    status = 15;
    return;
  }
  int32_t st = 0;
  el_putsub_v(target, kWeights, sub, kFormDouble, 2 * n, weights, st);
  status = store_status(st);
}

void dt_putpairs(const ELEM_REF& e, const int32_t& n, const double* x, const double* y,
                 const double& closing, int32_t& status) {
  if (n < 2 || n > kMaxPairs) {
    status = 14;
    return;
  }
  ELEM_REF target{0, 0};
  int32_t sub = 0;
  if (!prop_target(e, target, sub)) {
    status = 15;
    return;
  }
  int32_t st = 0;
  put_list(target, kPairs1, sub, n, x, y, closing, st);
  status = store_status(st);
}

void dt_putpairs2(const ELEM_REF& e, const int32_t& n, const double* x1, const double* y1,
                  const double* x2, const double* y2, const double& closing, int32_t& status) {
  if (n < 2 || n > kMaxPairs) {
    status = 14;
    return;
  }
  ELEM_REF target{0, 0};
  int32_t sub = 0;
  if (!prop_target(e, target, sub)) {
    status = 15;
    return;
  }
  int32_t s1 = 0, s2 = 0;
  put_list(target, kPairs1, sub, n, x1, y1, closing, s1);
  put_list(target, kPairs2, sub, n, x2, y2, closing, s2);
  // Both lists are attempted even when the first fails, so the two results are merged: 3 outranks
  // 2, and 2 outranks other codes. For example, s1 = 2 with s2 = 3 gives 16, and s1 = 1 with s2 =
  // 2 gives 11.
  if (s1 == 3 || s2 == 3)
    status = 16;
  else if (s1 == 2 || s2 == 2)
    status = 11;
  else
    status = s1 != 0 ? s1 : s2;
}
