/*
 * Turns a curve element into node points, node tangents and factors, and its stored point sets
 * into kind 15 groups. dt_outtype12g collects the segments one by one, then takes the tangents
 * from the stored weights if there is one for each node, otherwise from the chord and the segment
 * tangents. It may export a substitute curve, handed back in used, which has to stay until the
 * caller has finished locating points on it and then goes to dt_dropcurve. dt_outtype12 is a
 * separate path that reads one or two point sets by code and writes them with dt_putcoords. The
 * readers of sets and weights share one search for the carrier and one checked read of its
 * property sub-records.
 */
#include "datatran/export/dtoutconic.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtgroup.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "modelfile/mfconic.h"
#include "tasks/geometry/edmkcurve.h"

namespace {

constexpr double kPlainTol = 1e-4;
// One segment as el_geom3011 gives it: start point at 0 and 1, start tangent at 2 and 3, the four
// values that plain tests at 4 to 7, end tangent at 8 and 9, end point at 10 and 11.
constexpr int32_t kSegValues = 12;

// The element that carries the stored sets and weights, and their sub-code; false for an
// element of another kind.
bool carrier_of(const ELEM_REF& e, ELEM_REF& carrier, int32_t& sub) {
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  // Offset 0 stands for no carrier. It can remain so even when the result is true, if a conic
  // piece has no such relation, so the callers test the offset as well.
  carrier = ELEM_REF{e.hdl, 0};
  if (t == 12 && s == 4) {
    carrier = e, sub = 1;
  } else if (t == 12 && s == 2) {
    el_getrels(e, 1, 0, &carrier);
    sub = 2;
  } else if (t == 3011 && s == 1) {
    carrier = e, sub = 2;
  } else {
    return false;
  }
  return true;
}

// The doubles of a property sub-record: status 12 missing, 16 unreadable or more than max.
int32_t read_doubles(const ELEM_REF& carrier, int32_t code, int32_t sub, int32_t max,
                     std::vector<double>& out) {
  out.clear();
  int32_t form = 0, words = 0, fsub = 0, st = 0;
  if (carrier.off == 0 || el_findsub(carrier, code, sub, form, words, fsub, st) == 0)
    return DT_CRVMISSING;
  // Sizes are in words, two to a double. The size is tested before the buffer is made, so with a
  // max of 201 at most 402 words are read, and an odd number is refused.
  if (words < 2 || words % 2 != 0 || words / 2 > max) return DT_CRVBAD;
  out.resize(static_cast<size_t>(words / 2));
  int32_t nread = 0;
  el_propget_v(carrier, code, sub, words, 0, form, out.data(), nread, st);
  if (st != 0 || nread < words) return DT_CRVBAD;
  // One value that is not finite spoils the whole list. out may then already be filled, so callers
  // must go by the status and not by its size.
  for (double v : out)
    if (!std::isfinite(v)) return DT_CRVBAD;
  return 0;
}

bool plain(const double* v) {
  return std::fabs(v[4] - 1.0) <= kPlainTol && std::fabs(v[5]) <= kPlainTol &&
         std::fabs(v[6] - 1.0) <= kPlainTol && std::fabs(v[7]) <= kPlainTol;
}

// A set read for a point-set group: 2m values of points and the final value.
void set_values(int32_t m, const double* x, const double* y, double final, std::vector<double>& v) {
  // The length is odd for every m: three points give seven values, x and y in turn and the final
  // value last.
  v.assign(static_cast<size_t>(2 * m + 1), 0.0);
  for (int32_t i = 0; i < m; ++i) {
    v[static_cast<size_t>(2 * i)] = x[i];
    v[static_cast<size_t>(2 * i + 1)] = y[i];
  }
  v[static_cast<size_t>(2 * m)] = final;
}

void report_sets(int32_t msg) {
  int32_t a = 0, b = 0, c = 0;
  char name[13], text[60];
  dt_rptnum(msg, a, b, name, text, 60, c);
  dt_rptval(800286, DTRPT, 0, 1, text, 60);
}

}  // namespace

// The count comes from the size of the sub-record alone; the weights are not read, so a count
// above 0 does not promise that dt_curvewts succeeds.
void dt_curvewcnt(const ELEM_REF& elem, ELEM_REF& carrier, int32_t& count, int32_t& status) {
  count = 0;
  int32_t sub = 0;
  if (!carrier_of(elem, carrier, sub)) {
    status = DT_CRVKIND;
    return;
  }
  int32_t form = 0, words = 0, fsub = 0, st = 0;
  if (carrier.off == 0 || el_findsub(carrier, 22, sub, form, words, fsub, st) == 0) {
    status = DT_CRVMISSING;
    return;
  }
  count = words / 2;
  status = 0;
}

void dt_curvewts(const ELEM_REF& elem, ELEM_REF& carrier, int32_t& count, double* weights,
                 int32_t& status) {
  count = 0;
  int32_t sub = 0;
  if (!carrier_of(elem, carrier, sub)) {
    status = DT_CRVKIND;
    return;
  }
  std::vector<double> w;
  // The limit passed here is what keeps the copy below within the caller's array of DT_CURVEPTS
  // weights.
  status = read_doubles(carrier, 22, sub, DT_CURVEPTS, w);
  if (status != 0) return;
  count = static_cast<int32_t>(w.size());
  std::memcpy(weights, w.data(), w.size() * sizeof(double));
}

void dt_curvesets(const ELEM_REF& elem, ELEM_REF& carrier, int32_t& code, int32_t& m, double* x1,
                  double* y1, double* x2, double* y2, double& final, int32_t& status) {
  m = 0;
  int32_t sub = 0, count = 0;
  if (!carrier_of(elem, carrier, sub)) {
    status = DT_CRVKIND;
    return;
  }
  // mf_openel12 gets carrier as an argument of its own, so the carrier that belongs to sub is kept
  // apart for the two reads.
  const ELEM_REF holder = carrier;
  mf_openel12(elem, carrier, code, count, status);
  if (status != 0) return;
  std::vector<double> s1, s2;
  status = read_doubles(holder, 21, sub, 2 * DT_CURVESET + 1, s1);
  int32_t st19 = status == 0 ? read_doubles(holder, 19, sub, 2 * DT_CURVESET + 1, s2) : 0;
  // A missing second set is no failure: s2 stays empty, and the first set alone gives m and final.
  if (status == 0 && st19 == DT_CRVMISSING) st19 = 0, s2.clear();
  if (status == 0) status = st19;
  // A set holds m points and its final value: an odd count of at least three.
  for (const std::vector<double>* s : {&s1, &s2})
    if (status == 0 && !s->empty() && (s->size() < 3 || s->size() % 2 == 0)) status = DT_CRVBAD;
  if (status != 0) {
    if (status == DT_CRVMISSING) status = DT_CRVBAD;
    carrier = ELEM_REF{elem.hdl, 0};
    return;
  }
  // The points of a set into x and y, zero beyond them; its point count.
  const auto split = [](const std::vector<double>& s, double* x, double* y) {
    const int32_t n = static_cast<int32_t>(s.size() - 1) / 2;
    for (int32_t i = 0; i < DT_CURVESET; ++i) {
      x[i] = i < n ? s[static_cast<size_t>(2 * i)] : 0.0;
      y[i] = i < n ? s[static_cast<size_t>(2 * i + 1)] : 0.0;
    }
    return n;
  };
  m = split(s1, x1, y1);
  final = s1.back();
  // Both sets are written with one m, so the second set's count wins. With 5 and 4 points m is 4
  // and the first set's fifth point is not written; with 4 and 5 points the first set gets 0, 0 as
  // its fifth. Without a second set x2 and y2 are not touched.
  if (!s2.empty()) {
    m = split(s2, x2, y2);
    final = s2.back();
  }
}

// count is the number of nodes, one more than the segments, so et needs count - 1 pairs. An end
// tangent (6, 2) of segment 1 with weight 2 gives node 2 the tangent (3, 1).
void dt_curvetanw(const int32_t& count, const double* st, const double* et, const double* w,
                  double* tangents) {
  auto weight = [&](int32_t k) {
    const double v = w[k - 1];
    return v == 0.0 || !std::isfinite(v) ? 1.0 : v;
  };
  if (count < 1) return;
  // Segment k runs with factor k from node tangent k to node tangent k + 1, so node k
  // ends segment k - 1 and takes its end tangent divided by that segment's weight.
  tangents[0] = st[0] / weight(1);
  tangents[1] = st[1] / weight(1);
  for (int32_t k = 2; k <= count; ++k) {
    tangents[2 * (k - 1)] = et[2 * (k - 2)] / weight(k - 1);
    tangents[2 * (k - 1) + 1] = et[2 * (k - 2) + 1] / weight(k - 1);
  }
}

// Only the first factor is a chord length; the later ones make factor times node tangent meet the
// segment's start tangent. With nodes (0, 0) and (3, 4) the first factor is 5, so a start tangent
// (5, 0) gives (1, 0) and an end tangent (10, 0) gives node 2 (2, 0). If segment 2 starts with (6,
// 0), its factor is 3. tangents needs room for n + 1 pairs and factors for n + 1 values.
void dt_curvetanc(const int32_t& n, const double* nodes, const double* st, const double* et,
                  double* tangents, double* factors) {
  if (n < 1) return;
  const double dx = nodes[2] - nodes[0], dy = nodes[3] - nodes[1];
  const double sq = dx * dx + dy * dy;
  // A chord of 0.01 or less counts as 1, which keeps the divisions below away from zero.
  factors[0] = sq <= 1e-4 ? 1.0 : std::sqrt(sq);
  tangents[0] = st[0] / factors[0];
  tangents[1] = st[1] / factors[0];
  for (int32_t k = 2; k <= n; ++k) {
    double* t = tangents + 2 * (k - 1);
    const double* e = et + 2 * (k - 2);
    const double* s = st + 2 * (k - 1);
    t[0] = e[0] / factors[k - 2];
    t[1] = e[1] / factors[k - 2];
    // The ratio is taken on the larger component of the start tangent, where it is least upset by
    // rounding.
    const int32_t c = std::fabs(s[1]) > std::fabs(s[0]) ? 1 : 0;
    double f = std::fabs(t[c]) >= 1e-6 ? s[c] / t[c] : 1.0;
    // The test also catches negative ratios, where the tangents on the two sides of the node point
    // opposite ways; the factor is then 1.
    if (f < 1e-4 || !std::isfinite(f)) f = 1.0;
    factors[k - 1] = f;
  }
  tangents[2 * n] = et[2 * (n - 1)] / factors[n - 1];
  tangents[2 * n + 1] = et[2 * (n - 1) + 1] / factors[n - 1];
  // No segment starts at the last node, so its factor is 0.
  factors[n] = 0.0;
}

void dt_outtype12g(const int32_t& mode, const ELEM_REF& elem, int32_t& p, double* a, double* b,
                   double* c, ELEM_REF& used, int32_t& status) {
  p = 0;
  // used is valid from here on, whatever the status. A substitute curve may exist even when a
  // later step fails, so the caller has to drop it on its error paths too.
  used = elem;
  int32_t type = 0, sub = 0;
  el_gettypes(elem, type, sub);
  if (!((type == 3011 && sub == 1) || (type == 12 && sub == 2))) {
    status = DT_CRVKIND;
    return;
  }
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, x = 0;
  el_geomcurve(elem, n, k1, t1, k2, t2, x);
  double v[kSegValues];
  if (n >= 1) el_geom3011(elem, 1, v);
  // The test of n comes first because v is filled only when there is a segment.
  if (mode == 1 && n == 4 && !plain(v)) {
    ELEM_REF made{0, 0};
    int32_t st = 0;
    ed_mkcurve(1, elem, 0.0, made, st);
    // If no substitute can be made, the element itself is exported. If one is made, its segments
    // are counted anew, since n then describes another curve.
    if (st == 0 && made.off != 0) {
      used = made;
      el_geomcurve(used, n, k1, t1, k2, t2, x);
    }
  }
  if (n < 1 || n > DT_CURVEPTS - 1) {
    status = DT_CRVKIND;
    return;
  }
  // Node points and the start and end tangents of each segment.
  std::vector<double> st(static_cast<size_t>(2 * n)), et(static_cast<size_t>(2 * n));
  // Each segment gives its start point as a node, and the last one also its end point, so n
  // segments yield n + 1 nodes.
  for (int32_t k = 1; k <= n; ++k) {
    el_geom3011(used, k, v);
    a[2 * (k - 1)] = v[0], a[2 * (k - 1) + 1] = v[1];
    st[static_cast<size_t>(2 * (k - 1))] = v[2], st[static_cast<size_t>(2 * (k - 1) + 1)] = v[3];
    et[static_cast<size_t>(2 * (k - 1))] = v[8], et[static_cast<size_t>(2 * (k - 1) + 1)] = v[9];
    if (k == n) a[2 * n] = v[10], a[2 * n + 1] = v[11];
  }
  p = n + 1;
  ELEM_REF carrier{0, 0};
  int32_t count = 0, wst = 0;
  dt_curvewcnt(used, carrier, count, wst);
  if (wst != 0 && wst != DT_CRVMISSING) {
    status = DT_CRVKIND;
    return;
  }
  if (wst == 0 && count > 0) {
    double w[DT_CURVEPTS];
    dt_curvewts(used, carrier, count, w, wst);
    if (wst == DT_CRVKIND) {
      status = DT_CRVKIND;
      return;
    }
    // One weight per node: the first n + 1 of a longer list; a shorter one does not serve.
    if (wst == 0 && count >= p) {
      dt_curvetanw(p, st.data(), et.data(), w, b);
      for (int32_t k = 0; k < p; ++k) c[k] = w[k];
      status = 0;
      return;
    }
  }
  dt_curvetanc(n, a, st.data(), et.data(), b, c);
  status = 0;
}

void dt_dropcurve(const ELEM_REF& elem, const ELEM_REF& used) {
  if (used.off == 0 || (used.hdl == elem.hdl && used.off == elem.off) || !el_reflive(used)) return;
  ELEM_REF cont{0, 0};
  // The container is looked up before the curve is deleted, because the relation cannot be
  // followed from a deleted element.
  el_getrels(used, 1, 0, &cont);
  int32_t st = 0;
  el_delete(used, st);
  if (cont.off != 0 && el_reflive(cont) && el_gettype(cont) == 3011) el_delete(cont, st);
}

void dt_outtype12(const ELEM_REF& elem, const int32_t& code, int32_t& recno, int32_t& status) {
  recno = 0;
  status = 0;
  const bool one = code == 1200 || code == 1201 || code == 1204;
  const bool two = code >= 1205 && code <= 1207;
  if (!one && !two) return;
  // The zeros matter: when a code asks for two sets and the second is missing, the second group is
  // written from x2 and y2 as they stand here.
  std::vector<double> x1(DT_CURVESET), y1(DT_CURVESET), x2(DT_CURVESET), y2(DT_CURVESET);
  ELEM_REF carrier{0, 0};
  int32_t kind = 0, m = 0;
  double final = 0.0;
  if (one)
    mf_openel13(elem, carrier, kind, m, x1.data(), y1.data(), final, status);
  else
    dt_curvesets(elem, carrier, kind, m, x1.data(), y1.data(), x2.data(), y2.data(), final, status);
  if (status != 0) {
    report_sets(one ? 800287 : 800348);
    return;
  }
  // The loop ends through its condition and not by a return, so the saved option is put back after
  // a failed group as well.
  const int32_t saved = DTEXP.shortover;
  DTEXP.shortover = 1;
  std::vector<double> v;
  for (int32_t font = 0; font <= (two ? 1 : 0) && status == 0; ++font) {
    set_values(m, font == 0 ? x1.data() : x2.data(), font == 0 ? y1.data() : y2.data(), final, v);
    int32_t hdr[4] = {0, font, 15, DTEXP.view};
    int32_t pos = 0;
    dt_putcoords(hdr, static_cast<int32_t>(v.size()), v.data(), pos, status);
    // recno keeps the first group's position even if the second does not fit; the first group then
    // stays in the buffer.
    if (font == 0) recno = pos;
  }
  DTEXP.shortover = saved;
}
