/*
 * Measures an existing dimension element, turning its geometry and text into the few numbers and
 * strings that describe how it was laid out. dim_readparts takes a snapshot of the parts into a
 * DIM_READ, the measuring routines work from that snapshot, and their ELEM_REF forms read one
 * first and hand it on. Positions are compared as parameters along lines in normal form, through
 * param and point_at. Distances that involve the value text need has_origin, which dim_readparts
 * clears and read_with_origin sets. Separately, dim_curvept uses dim_curvpar to walk a curve by
 * length, segment by segment, to its middle.
 */
#include "annotation/dimloadhelp.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimedit.h"
#include "annotation/dimelem.h"
#include "annotation/dimrecomp.h"
#include "annotation/txtquery.h"
#include "base/vec2.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/mfconic.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "ui/cstab.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Steps of the inner parameter search before it bisects its bracket.
constexpr int kSearchSteps = 100;
// Bisection may also stop earlier, once its bracket is empty or the length is within tolerance.
constexpr int kBisectSteps = 200;

bool present(const ELEM_REF& r) {
  return r.off != 0 && el_reflive(r);
}

LINE2N line_of(const ELEM_REF& e) {
  double v[5];
  el_getpts(e, 5, 0, v);
  return LINE2N{v[0], v[1], v[2], v[3], v[4]};
}

// Inverse of point_at for points on the line, provided (a, b) has unit length. With a = 0, b = 1,
// c = 5, parameter 3 gives the point (3, 5), and that point gives 3 again. For a point off the
// line the result is the parameter of its perpendicular foot.
double param(const LINE2N& l, const double* p) {
  return l.b * p[0] - l.a * p[1];
}

void point_at(const LINE2N& l, double t, double* p) {
  p[0] = l.c * l.a + t * l.b;
  p[1] = l.c * l.b - t * l.a;
}

// The origin of the value text (placement point 1); false when it cannot be read.
bool text_origin(const ELEM_REF& text, double* t) {
  int32_t types[2] = {0, 0}, bytes = 0, st = 0;
  double pts[TXT_QPOINTS] = {};
  txt_query(1, text, types, pts, nullptr, bytes, {}, st);
  if (st != 0) return false;
  t[0] = pts[0];
  t[1] = pts[1];
  return true;
}

// Copies units [from, to) of text into out (room DIM_TEXTLEN), cut at the room.
void copy_piece(std::span<const TEXT16> text, std::size_t from, std::size_t to, TEXT16* out) {
  // The test on k + 1 keeps one unit free for the end unit, so out is terminated even when the
  // piece is cut. An empty range gives an empty text.
  std::size_t k = 0;
  for (std::size_t i = from; i < to && k + 1 < static_cast<std::size_t>(DIM_TEXTLEN); ++i)
    out[k++] = text[i];
  out[k] = TX_END;
}

// The witness pieces of subtypes 2 and 3 in one walk of the member list: the last of
// each subtype in member order and the largest end parameter among them.
struct WitnessEnds {
  // Tells whether a piece was found at all; smax alone cannot, because it starts from a
  // placeholder value.
  bool any = false;
  double smax = -100000.0;
  LINE2N last{};
};
void witness_ends(const DIM_READ& r, WitnessEnds& w2, WitnessEnds& w3) {
  const ELEM_REF& dim = r.dim;
  const DIM_MEMBERS m = dim_members(dim);
  for (int32_t i = 0; i < m.count; ++i) {
    const ELEM_REF e{dim.hdl, m.slot[i]};
    if (!present(e)) continue;
    int32_t t = 0, s = 0;
    el_gettypes(e, t, s);
    if (t != 2 || (s != 2 && s != 3)) continue;
    // Both subtypes are gathered in one pass. smax may come from a different piece than last, so
    // using the two together supposes that the pieces of one subtype lie on one line with the same
    // direction.
    WitnessEnds& w = s == 2 ? w2 : w3;
    // The witness parts were read with the parts.
    w.last = e.off == r.parts[DIMP_WIT1].off   ? r.wit_form(0)
             : e.off == r.parts[DIMP_WIT2].off ? r.wit_form(1)
                                               : line_of(e);
    if (w.last.t2 > w.smax) w.smax = w.last.t2;
    w.any = true;
  }
}

// The overshoot of the witness pieces w past the dimension line l (a line when straight);
// ref is the point of an arc dimension line the witness is measured from.
bool witness_gap(const WitnessEnds& w, bool straight, const LINE2N& l, const double* ref,
                 double& gap) {
  // gap stays untouched when there is no piece, which lets dim_extgaps keep the caller's value.
  if (!w.any) return false;
  double p[2];
  point_at(w.last, w.smax, p);
  if (straight) {
    double f[2];
    vec_ptonln2(p, l, f);
    // The overshoot is the end parameter less that of the end's foot on the dimension line. A
    // vertical witness line whose parameter is y, ending at 12 over a dimension line at y = 10,
    // gives 2; ending at 9 it gives -1.
    gap = w.smax - param(w.last, f);
  } else {
    gap = w.smax - param(w.last, ref);
  }
  return true;
}

// The parameters of witness line w's crossing with the line (a, b, c) of l.
bool cross_param(const LINE2N& l, const LINE2N& w, double& s) {
  double x[2];
  int32_t st = 0;
  vec_xline2(l, w, x, st);
  // Lines without a crossing leave s as it was, so the result must be tested before s is used.
  if (st != 0) return false;
  s = param(l, x);
  return true;
}

// Segment length of curve between two parameters.
double seglen(const ELEM_REF& c, int32_t k, double from, double to) {
  return mf_upg_w17(c, k, from, to);
}

// Finds t in [ts, te] of segment k where the length from ts equals remaining, with the
// segment length l over [ts, te]: the proportional steps, capped, then bisection of the
// bracket they leave.
double search(const ELEM_REF& c, int32_t k, double ts, double te, double l, double remaining,
              double tol) {
  // Each step assumes length grows evenly with the parameter, then corrects the bracket. For [0,
  // 1] with l = 10 and remaining = 4 the first try is t = 0.4; if the length up to there is 3, ts
  // becomes 0.4, remaining 1 and l 7, and the next try is about 0.486.
  double t = ts;
  for (int step = 0; step < kSearchSteps; ++step) {
    const double f = l > 0.0 ? remaining / l : 0.0;
    t = f * te + (1.0 - f) * ts;
    const double lp = seglen(c, k, ts, t);
    if (lp <= tol || std::fabs(lp - remaining) <= tol) return t;
    if (lp <= remaining) {
      ts = t;
      remaining -= lp;
      l -= lp;
    } else {
      te = t;
      l = lp;
    }
  }
  for (int step = 0; step < kBisectSteps && te > ts; ++step) {
    // Lengths are measured from the current ts, so remaining has to shrink whenever ts moves up.
    t = 0.5 * (ts + te);
    const double lp = seglen(c, k, ts, t);
    if (std::fabs(lp - remaining) <= tol) return t;
    if (lp < remaining) {
      ts = t;
      remaining -= lp;
    } else {
      te = t;
    }
  }
  return t;
}

}  // namespace

void dim_readparts(const ELEM_REF& dim, DIM_READ& r) {
  r.dim = dim;
  el_gettypes(dim, r.type, r.kind);
  int32_t st = 0;
  el_dimparts(dim, r.parts, st);
  // The sorting takes only members that name live elements of the dimension's model.
  for (int k = 0; k < DIMP_COUNT; ++k) r.live[k] = r.parts[k].off != 0;
  // Values are read only for live parts; for the others the arrays keep what they held, so users
  // of r must test live before line_form or wit_form.
  if (r.live[DIMP_LINE]) el_getpts(r.parts[DIMP_LINE], 5, 0, r.line);
  if (r.live[DIMP_WIT1]) el_getpts(r.parts[DIMP_WIT1], 5, 0, r.wit[0]);
  if (r.live[DIMP_WIT2]) el_getpts(r.parts[DIMP_WIT2], 5, 0, r.wit[1]);
  r.has_origin = false;
}

namespace {

// The parts of dim with the origin of its value text.
void read_with_origin(const ELEM_REF& dim, DIM_READ& r) {
  dim_readparts(dim, r);
  // Must follow dim_readparts, which fills live and resets has_origin.
  r.has_origin = r.live[DIMP_TEXT] && text_origin(r.parts[DIMP_TEXT], r.origin);
}

}  // namespace

void dim_splitunits(std::span<const TEXT16> text, TEXT16* prefix, TEXT16* middle, TEXT16* suffix) {
  prefix[0] = middle[0] = suffix[0] = TX_END;
  const TEXT16 mark = TXTCODES.second[TXC_DROP];
  // The marks enclose the computed values, so the user's texts lie outside each pair. With # as
  // the mark, A#12#B#13#C has marks at 1, 4, 6 and 9 and splits into A, B and C. Without a mark
  // the whole text becomes the prefix; with two marks everything after the second goes to middle
  // and suffix stays empty. Marks beyond the fifth are ignored.
  std::size_t marks[5] = {}, n = 0, end = 0;
  while (end < text.size() && !text[end].is_end()) {
    if (text[end] == mark && n < 5) marks[n++] = end;
    ++end;
  }
  copy_piece(text, 0, n >= 1 ? marks[0] : end, prefix);
  if (n >= 2) copy_piece(text, marks[1] + 1, n >= 3 ? marks[2] : end, middle);
  if (n >= 4) copy_piece(text, marks[3] + 1, n >= 5 ? marks[4] : end, suffix);
}

void dim_splittext(const ELEM_REF& dim, TEXT16* prefix, TEXT16* middle, TEXT16* suffix,
                   int32_t& status) {
  // Cleared first, so that a return with status 2 leaves three empty texts.
  prefix[0] = middle[0] = suffix[0] = TX_END;
  ELEM_REF parts[DIMP_COUNT];
  el_dimparts(dim, parts, status);
  std::vector<TEXT16> text;
  if (!present(parts[DIMP_TEXT]) || !txt_querytext(parts[DIMP_TEXT], text)) {
    status = 2;
    return;
  }
  dim_splitunits(text, prefix, middle, suffix);
  status = 0;
}

void dim_extgaps(const DIM_READ& r, double& gap1, double& gap2, int32_t& status) {
  const ELEM_REF& line = r.parts[DIMP_LINE];
  if (!r.live[DIMP_LINE] || !r.live[DIMP_WIT1]) {
    status = 2;
    return;
  }
  const int32_t type = r.type, kind = r.kind;
  const double upi = DIMSET::upi();
  // Angular dimensions are not measured: the values passed in are scaled in place, so the caller
  // must set them beforehand, and a second call would scale them again.
  if (kind == DIMK_ANGLE) {
    gap1 *= upi;
    gap2 *= upi;
    status = 0;
    return;
  }
  if (dim_members(r.dim).count == 0) {
    status = 2;
    return;
  }
  // A straight dimension line gives the feet of the witness ends; an arc its start and end
  // points, the end of the first end piece for the gapped types.
  const bool straight = el_gettype(line) == 2;
  const LINE2N l = r.line_form();
  double sp[3] = {}, ep[3] = {}, st3[3] = {}, et[3] = {};
  int32_t gst = 0;
  if (!straight) el_geom(line, sp, ep, st3, et, gst);
  WitnessEnds w2, w3;
  witness_ends(r, w2, w3);
  double g = 0.0;
  // Has to come before the end piece is read below, because that el_geom call overwrites sp as
  // well as ep.
  if (witness_gap(w2, straight, l, sp, g)) gap1 = g;
  if (r.live[DIMP_WIT2]) {
    const bool gapped =
        type == 3016 || type == 3022 || (type == 3021 && (kind == 8 || kind == 11 || kind == 12));
    if (!straight && gapped && r.live[DIMP_END1]) el_geom(r.parts[DIMP_END1], sp, ep, st3, et, gst);
    if (witness_gap(w3, straight, l, ep, g)) gap2 = g;
  }
  status = 0;
}

void dim_extgaps(const ELEM_REF& dim, double& gap1, double& gap2, int32_t& status) {
  DIM_READ r;
  dim_readparts(dim, r);
  dim_extgaps(r, gap1, gap2, status);
}

void dim_textdist(const DIM_READ& r, double& dist) {
  dist = 0.0;
  if (!r.live[DIMP_LINE] || !r.has_origin) return;
  const double* o = r.origin;
  const LINE2N l = r.line_form();
  // Positive on the side the normal (a, b) points to: for the line y = 5 with normal (0, 1), an
  // origin at y = 7 gives 2 and one at y = 4 gives -1. A result of 0 can also mean that the line
  // or the origin is missing.
  dist = l.a * o[0] + l.b * o[1] - l.c;
}

void dim_textdist(const ELEM_REF& dim, double& dist) {
  DIM_READ r;
  read_with_origin(dim, r);
  dim_textdist(r, dist);
}

void dim_textparm(const ELEM_REF& dim, int32_t& outside, double& frac, int32_t& witsel,
                  double& txdist, double& radfrac, int32_t& status) {
  DIM_READ r;
  read_with_origin(dim, r);
  dim_textparm(r, outside, frac, witsel, txdist, radfrac, status);
}

void dim_textparm(const DIM_READ& r, int32_t& outside, double& frac, int32_t& witsel,
                  double& txdist, double& radfrac, int32_t& status) {
  status = 0;
  const ELEM_REF& dim = r.dim;
  const ELEM_REF* parts = r.parts;
  const int32_t type = r.type, kind = r.kind;
  const ELEM_REF& line = parts[DIMP_LINE];
  double T[2] = {0.0, 0.0};
  if (r.has_origin) T[0] = r.origin[0], T[1] = r.origin[1];
  txdist = 0.0;
  // These defaults, inside and at the middle, stand whenever a branch below finds no usable
  // crossing or its span is too short to divide by.
  outside = 0;
  frac = 0.5;
  const bool leader = type == 3016 || type == 3021;
  // X is the point whose position is judged: the text origin, or for a radial leader the leader's
  // end or its crossing with the second leader piece.
  double X[2] = {T[0], T[1]};
  if (kind == DIMK_RADIUS || kind == DIMK_DIAMETER) {
    int32_t dt = 0, dk = 0;
    double desc[DIM_DESCLEN] = {};
    mf_upg_dim(dim, dt, dk, desc);
    const double E[2] = {desc[5], desc[6]};
    const CIRCLE2 circle{E[0], E[1], desc[7]};
    LINE2N L{};
    double Q[2] = {0.0, 0.0};
    bool ok = true;
    if (leader) {
      const ELEM_REF& ldr = parts[DIMP_LEADER1];
      if (!r.live[DIMP_LEADER1]) {
        status = 1;
        return;
      }
      L = line_of(ldr);
      point_at(L, L.t2, X);
      if (r.live[DIMP_LEADER2]) {
        int32_t st = 0;
        double x[2];
        vec_xline2(L, line_of(parts[DIMP_LEADER2]), x, st);
        if (st == 0) X[0] = x[0], X[1] = x[1];
      }
      if (desc[3] == 0.0 || kind == DIMK_DIAMETER) {
        point_at(L, L.t1, Q);
      } else {
        int32_t st = 0;
        vec_xlincir2(L, circle, X, Q, st);
        ok = st == 0;
      }
    } else {
      int32_t st = 0;
      // The line runs from E through the text origin; if the two give no line, the dimension
      // line's own values serve instead.
      vec_line2n(E, T, L, st);
      if (st != 0) {
        if (!r.live[DIMP_LINE]) {
          status = 1;
          return;
        }
        L = r.line_form();
      }
      vec_xlincir2(L, circle, T, Q, st);
      ok = st == 0;
    }
    if (ok) {
      // With all three points as parameters on L, a product of zero or less puts X between E and
      // Q. For sE = 0 and sQ = 10, sX = 4 gives inside with frac 0.4, while sX = 13 gives outside
      // with frac 3. The outside offset carries no sign here, unlike in the linear case.
      const double sE = param(L, E), sQ = param(L, Q), sX = param(L, X);
      if ((sX - sE) * (sX - sQ) <= 0.0) {
        outside = 0;
        frac = std::fabs(sQ - sE) < 0.000001 ? 0.0 : std::fabs((sX - sE) / (sQ - sE));
      } else {
        outside = 1;
        frac = std::fabs(sX - sQ);
      }
    }
  } else if (kind == 1 || kind == 2 || kind == 3 || kind == 7) {
    if (!r.live[DIMP_LINE] || !r.live[DIMP_WIT1]) {
      status = 1;
      return;
    }
    LINE2N L = r.line_form();
    // With a leader the line is shifted parallel to itself through the text origin, so slanted
    // witness lines are crossed at the height of the text.
    if (r.live[DIMP_LEADER1]) L.c = L.a * T[0] + L.b * T[1];
    double s1 = 0.0, s2 = 0.0;
    const bool c1 = cross_param(L, r.wit_form(0), s1);
    const bool c2 = r.live[DIMP_WIT2] && cross_param(L, r.wit_form(1), s2);
    const double sT = param(L, T);
    if (c1 && c2 && s2 - s1 >= 0.000001) {
      if (sT > s2) {
        outside = 1, frac = sT - s2;
      } else if (sT < s1) {
        outside = 1, frac = sT - s1;
      } else {
        outside = 0, frac = std::fabs((sT - s1) / (s2 - s1));
      }
    }
  } else if (kind == DIMK_HDATUM || kind == DIMK_VDATUM) {
    if (!r.live[DIMP_LINE] || !r.live[DIMP_WIT1]) {
      status = 1;
      return;
    }
    const LINE2N L = r.line_form();
    double sX = 0.0;
    cross_param(L, r.wit_form(0), sX);
    // Datum dimensions have a single witness crossing and so no span to be inside of; frac is the
    // signed offset from that crossing.
    outside = 1;
    frac = param(L, T) - sX;
  } else if (kind == DIMK_ANGLE || kind == DIMK_CURVE) {
    if (!r.live[DIMP_LINE] || el_gettype(line) != 3) {
      status = 1;
      return;
    }
    double a[5];
    el_getpts(line, 5, 0, a);
    double t1 = a[3], t2 = a[4];
    if (r.live[DIMP_END1] && type != 3015 && type != 3020) {
      double b[5];
      el_getpts(parts[DIMP_END1], 5, 0, b);
      // For the other types a live first end piece supplies the end angle, so the span covers that
      // piece too.
      t2 = b[4];
    }
    // The text's angle is taken in the turn centred on the arc, (mid - pi, mid + pi],
    // reduced at once: arc angles come from the model file and may be of any size.
    double phi = std::atan2(T[1] - a[1], T[0] - a[0]);
    const double mid = 0.5 * (t1 + t2);
    // Comparisons with NaN are false, so without this test such a text would count as inside with
    // a NaN fraction.
    if (!std::isfinite(phi) || !std::isfinite(mid) || !std::isfinite(t2 - t1)) {
      status = 2;
      return;
    }
    // In degrees, an arc from 350 to 370 has mid 360; a text at 5 gives off = 5 and phi = 365,
    // hence inside with frac 0.75. Comparing the raw 5 with the arc would have put it outside.
    const double off = std::remainder(phi - mid, 2.0 * kPi);
    phi = mid + (off <= -kPi ? off + 2.0 * kPi : off);
    if (t2 - t1 >= 0.0001745329) {
      if (phi < t1 || phi > t2) {
        outside = 1;
        frac = phi <= t2 ? phi - t1 : phi - t2;
      } else {
        outside = 0;
        frac = (phi - t1) / (t2 - t1);
      }
    }
  }
  if ((kind == DIMK_RADIUS || kind == DIMK_DIAMETER) && leader) {
    // For a radial leader txdist holds only a side: -1 when the text origin is at or left of X,
    // otherwise 1.
    txdist = T[0] <= X[0] ? -1.0 : 1.0;
  } else if (kind != DIMK_RADIUS && kind != DIMK_DIAMETER && kind != DIMK_CHAMFER) {
    int32_t w[4] = {}, form = 0, nread = 0, st = 0;
    el_propget(dim, DIMSR_WITNESS, 0, 4, 0, form, w, nread, st);
    if (st == 0 && nread == 4) {
      // The stored property wins over measuring. Word 0 is the witness line and words 2 and 3 hold
      // the length as a double, copied bytewise because the buffer is an integer array.
      witsel = w[0];
      std::memcpy(&txdist, &w[2], sizeof txdist);
    } else {
      double len = 0.0;
      dim_witlen(dim, witsel, len, st);
      if (st == 0) txdist = len;
    }
  }
  double rf = 0.0;
  int32_t form = 0, nread = 0, st = 0;
  el_propget_v(dim, DIMSR_RADFRAC, 0, 2, 0, form, &rf, nread, st);
  if (st == 0 && nread == 2) {
    radfrac = rf;
  } else {
    // If no measured element is found either, radfrac keeps the value the caller passed in.
    ELEM_REF measured{0, 0};
    el_getviewsub(DIMSR_VSET, DIMSR_VS_MEASURED, dim, 1, 0, &measured, st);
    if (st == 0 && measured.off != 0) dim_radfrac(dim, measured, radfrac, st);
  }
  // Set last, so that it overrides whatever the property or dim_witlen delivered.
  if (kind == DIMK_HDATUM || kind == DIMK_VDATUM) witsel = 2;
  status = 0;
}

void dim_curvept(const ELEM_REF& curve, double* point, double* tangent, int32_t& status) {
  if (!present(curve) || el_gettype(curve) != 12) {
    status = 1;
    return;
  }
  int32_t count = 0, k1 = 0, k2 = 0;
  double t1 = 0.0, t2 = 0.0, d = 0.0;
  el_geomcurve(curve, count, k1, t1, k2, t2, d);
  const double half = mf_upg_w15(curve, k1, t1, k2, t2) / 2.0;
  // Segment number plus parameter orders positions on the curve. A subtype 1 curve from segment 5
  // at 0.5 to segment 2 at 0.25 compares 2.25 with 5.5, so the walk has to pass the last segment
  // and go on at the first.
  const int32_t wrap = el_getsubtype(curve) == 1 && k2 + t2 < k1 + t1 ? 1 : 0;
  int32_t km = k1;
  double tm = t1;
  dim_curvpar(1, curve, half, k1, t1, wrap, km, tm, status);
  // point and tangent are not written when the walk fails.
  if (status != 0) return;
  double v[12] = {}, coef[12] = {}, tan[2] = {};
  el_geom3011(curve, km, v);
  el_geom3011c(v, coef);
  el_geom3011b(tm, coef, d, point, tan);
  double len = 0.0;
  vec_unit2(tan, tangent, len);
}

void dim_curvpar(const int32_t& dir, const ELEM_REF& curve, const double& length,
                 const int32_t& kstart, const double& tstart, const int32_t& wrap, int32_t& kout,
                 double& tout, int32_t& status) {
  int32_t nseg = 0, k1 = 0, k2 = 0;
  double t1 = 0.0, t2 = 0.0, d = 0.0;
  el_geomcurve(curve, nseg, k1, t1, k2, t2, d);
  const double tol = DIMSET::upi() * 0.00001;
  const int32_t step = dir == 1 ? 1 : -1;
  double remaining = length;
  int32_t k = kstart;
  bool first = true;
  for (int32_t pass = 0; pass < 1 + (wrap == 1 ? 1 : 0); ++pass) {
    // At most one visit of every segment per pass.
    for (int32_t visits = 0; k >= 1 && k <= nseg && visits < nseg; ++visits, k += step) {
      // Only the starting segment is entered at tstart; later ones are entered at their near end,
      // 0 going forward and 1 going backward.
      const double ts = first ? tstart : (step == 1 ? 0.0 : 1.0);
      first = false;
      const double lo = step == 1 ? ts : 0.0, hi = step == 1 ? 1.0 : ts;
      const double l = seglen(curve, k, lo, hi);
      // Tested before the search, so a length that ends at a segment's far end, within the
      // tolerance, returns that end exactly.
      if (std::fabs(l - remaining) < tol) {
        kout = k;
        tout = step == 1 ? hi : lo;
        status = 0;
        return;
      }
      if (remaining <= l && l > tol) {
        // search measures from the low end, so a backward walk asks for the complement: with l =
        // 10 and 3 still to go, it looks for length 7 from lo.
        const double want = step == 1 ? remaining : l - remaining;
        kout = k;
        tout = search(curve, k, lo, hi, l, want, tol);
        status = 0;
        return;
      }
      if (remaining > l) remaining -= l;
    }
    // Takes effect only if a second pass follows; the length still remaining carries over.
    k = step == 1 ? 1 : nseg;
  }
  status = 1;
}
