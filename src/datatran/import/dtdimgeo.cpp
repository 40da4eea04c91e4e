/*
 * Converts a dimension record that gives its geometry directly, in one of seven sub-kinds, into a
 * type-3022 dimension with its text. dt_indimgeo checks the record, lets read_tail split the
 * control bytes from the text and lets describe fill a Geo with the description and an outcome. It
 * then creates the dimension, has dt_dimgeotxt build the text, relates the two, updates the
 * dimension and adjusts its parts. A failure on the way goes through one clean-up that reports it
 * and deletes what was made, except a store failure while converting a curve, which returns its
 * status at once.
 */
#include "datatran/import/dtdimgeo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "annotation/dimfit.h"
#include "annotation/txtattr.h"
#include "base/vec2.h"
#include "datatran/common/dtcnvtext.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/import/dtdimst.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtincurve.h"
#include "datatran/import/dtindisp.h"
#include "datatran/import/dtinend.h"
#include "datatran/import/dtmark.h"
#include "datatran/common/dtread.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "modelfile/mfconic.h"
#include "tavrin.h"
#include "ui/txcopy.h"

namespace {

constexpr uint16_t kDegree = 0x00B0, kMinute = 0x0027, kSecond = 0x0022;
// These codes lie in Unicode's private use area, so they cannot be mistaken for ordinary
// characters of the converted text.
constexpr uint16_t kSeparator = 0xF700, kValueMark = 0xF701, kOwnParts = 0xF70E;
constexpr uint16_t kOpen = 0xF710, kClose = 0xF711, kStackOpen = 0xF714, kStackClose = 0xF715;
constexpr int32_t kDimType = 3022;
constexpr int32_t kMarkCode = 127, kBlanksCode = 128, kTextMarkCode = 33000;
constexpr int32_t kMsgCurve = 800088;
// The tail word is examined in its raw form, before dt_cnvtext has converted the text, so its
// characters are compared by their EBCDIC codes.
constexpr uint32_t kBlank = 0x40, kMinus = 0x60, kPlus = 0x4E;  // EBCDIC
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kAxisTol = 0.0001;

void run_update(int32_t mode) {
  update(&mode);
}

// The whole part of a segment position (truncated); 0 (no segment) when it is not a number
// of that size.
int32_t whole(double x) {
  // The range test has to come before the cast, which is undefined for a NaN or a value outside
  // int32_t.
  return std::isfinite(x) && std::fabs(x) < 1.0e9 ? static_cast<int32_t>(x) : 0;
}

bool is(const TEXT16& t, uint16_t code) {
  return t == TEXT16::of(code);
}

// The location of the report line: the current view layer's view.
ELEM_REF location() {
  const int32_t v = DTIMP.curview;
  // A layer number outside the view table gives the null reference instead of an index past the
  // array.
  if (v < 0 || v >= DT_LAYERS) return ELEM_REF{0, 0};
  return DTIMP.view[v];
}

// The data word where the text starts and that of its text point, by sub-kind.
constexpr int32_t kTextFirst[7] = {9, 7, 11, 6, 6, 11, 12};
// In each sub-kind the text starts at least two words after its point (sub-kind 3: point in words
// 4 and 5, text from word 6). dt_indimgeo relies on this when it takes the point from an array of
// only kTextFirst[S] reals.
constexpr int32_t kTextPoint[7] = {7, 5, 7, 4, 4, 7, 8};

// The control bytes of the tail word and the text length they leave.
struct Tail {
  // a is a signed blank count, doubled in dt_dimgeotxt; b is a set of bits for the sign of the
  // value, the use of the text and the extension lines; bytes is the text length and can come out
  // negative.
  int32_t a = 0, b = 0, bytes = 0;
};

// The last non-blank byte is A and the one before it is B; up to three trailing blanks are passed
// over, so B may lie in the word before. With first 7, tail 9 and one trailing blank, the text has
// 4 * 2 + 1 = 9 bytes.
Tail read_tail(const int32_t& p, int32_t first, int32_t tail) {
  const uint32_t w = static_cast<uint32_t>(dt_dataword(p, tail));
  uint32_t byte[5] = {0, w >> 24, (w >> 16) & 0xFFu, (w >> 8) & 0xFFu, w & 0xFFu};
  int32_t blanks = 0;
  while (blanks < 3 && byte[4 - blanks] == kBlank) ++blanks;
  uint32_t A = 0, B = 0;
  int32_t n = 0;
  switch (blanks) {
    case 0:
      A = byte[4], B = byte[3], n = 2;
      break;
    case 1:
      A = byte[3], B = byte[2], n = 1;
      break;
    case 2:
      A = byte[2], B = byte[1], n = 0;
      break;
    default:
      A = byte[1], B = static_cast<uint32_t>(dt_dataword(p, tail - 1)) & 0xFFu, n = -1;
      break;
  }
  Tail t;
  t.bytes = 4 * (tail - first) + n;
  // A control byte B is at most 50, below the codes of the blank and the signs. Otherwise both
  // bytes count as text again, less one or two closing signs: a text ending in 5 and + gets back
  // one of its two bytes.
  if (B >= 51) {
    // Text characters, no control bytes.
    t.bytes += 2;
    const bool asign = A == kMinus || A == kPlus;
    if (asign) --t.bytes;
    if (asign && (B == kMinus || B == kPlus)) --t.bytes;
    A = B = 0;
  }
  // A is a signed byte: 0xFE becomes -2.
  t.a = A >= 128 ? static_cast<int32_t>(A) - 256 : static_cast<int32_t>(A);
  t.b = static_cast<int32_t>(B);
  return t;
}

// What the conversion builds besides the description: the leg lines of the angle form.
struct Geo {
  // Slots 0 and 1 hold the text point and slot 2 the value; the meaning of the later slots depends
  // on kind.
  double desc[DT_DIMGEODESC] = {};
  int32_t kind = 0;
  bool datum = false;
  double leg[2][5] = {};
  // 0 computed; 1 fail (800156); 2 abandon at once with 800328; 3 the element store failed
  // (status in stop).
  int32_t outcome = 0;
  int32_t stop = 0;
};

// Copies the reference bit for bit into a real's slot. Such a slot must not be used in arithmetic
// or converted as a number; the assertion guards the equal sizes.
void put_ref(double* slot, const ELEM_REF& r) {
  static_assert(sizeof(ELEM_REF) == sizeof(double));
  std::memcpy(slot, &r, sizeof r);
}

// The spline form: the curve that the record refers to, its segment chain, the two end
// points evaluated on it and the length between them.
void spline(const int32_t& value, const int32_t& p, const double* r, Geo& g) {
  int32_t q = 0;
  dt_refpos(dt_dataword(p, 5), q);
  int32_t hq[6] = {};
  if (q != 0) dt_hdrbits(q, hq);
  const int32_t lq = hq[DT_HLEN];
  // The curve record lies whole inside the area.
  if (q == 0 || lq < 1 || !dt_inarea(q, lq)) {
    g.outcome = 1;
    return;
  }
  // A zero upper half of word 0 counts as marked. A marked record, one that lies before p, or one
  // of another kind or too short is not converted here; its element offset is taken from word 3.
  const bool marked = (static_cast<uint32_t>(dt_dataword(q, 0)) >> 16) == 0;
  ELEM_REF curve{DTIMP.model, 0};
  if (q > p && !marked && hq[DT_HKIND] == 12 && lq > 7) {
    // A curve record further on is converted now.
    const int32_t info[DT_INFOWORDS] = {0, 0, hq[DT_HVIS], hq[DT_HSUB], 0, 0, 0, 0};
    ELEM_REF piece{0, 0};
    int32_t st = 0;
    dt_incurve(value == 2 ? 2 : 0, kMsgCurve, q, lq, info, curve, piece, st);
    // The record is marked before the status is examined, so this happens whatever dt_incurve
    // returned.
    dt_markdone(q, piece);
    // Only -1 and -3 end the whole conversion with their status. Another failure clears the
    // reference, and the test below turns it into outcome 2.
    if (st == -1 || st == -3) {
      g.outcome = 3;
      g.stop = st;
      return;
    }
    if (st != 0) curve = ELEM_REF{0, 0};
  } else if (lq >= 4) {
    curve.off = dt_dataword(q, 3);
  }
  // The offset is tested first, so the null reference is never passed to the model routines. The
  // same order is kept for the chain.
  if (curve.off < 1 || !el_reflive(curve) || el_gettype(curve) != 3011) {
    g.outcome = 2;
    return;
  }
  ELEM_REF chain{0, 0};
  el_getrefs(curve, 1, 0, &chain);
  if (chain.off < 1 || !el_reflive(chain) || el_gettype(chain) != 12) {
    g.outcome = 2;
    return;
  }
  const double d = r[6] - r[7];
  int32_t k[2] = {0, 0};
  double f[2] = {0.0, 0.0};
  for (int32_t i = 0; i < 2; ++i) {
    k[i] = whole(r[1 + 2 * i]);
    // The node's parameter length lies inside the curve record.
    const int64_t at = 5 * (static_cast<int64_t>(k[i]) - 1) + 9;
    // The length of segment 1 is in word 9, of segment 2 in word 14, of segment 3 in word 19, so
    // segment 3 needs a record of at least 20 words. The position is 64-bit because whole lets
    // through numbers near 1e9, and five times that does not fit in 32 bits.
    if (k[i] < 1 || at > lq - 1) {
      g.outcome = 1;
      return;
    }
    const double L = dt_datareal(q, static_cast<int32_t>(at));
    // The distance is a fraction of the segment's length: a segment without length has none.
    if (L == 0.0) {
      g.outcome = 2;
      return;
    }
    // A distance of 2.5 on a segment of length 10 gives the fraction 0.25. The point evaluated
    // there goes to slots 3 and 4 for the first end, 5 and 6 for the second, both with the same d.
    f[i] = r[2 + 2 * i] / L;
    double seg[12], coef[12], tan[2];
    el_geom3011(chain, k[i], seg);
    el_geom3011c(seg, coef);
    el_geom3011b(f[i], coef, d, g.desc + 3 + 2 * i, tan);
  }
  g.desc[2] = mf_upg_w15(chain, k[0], f[0], k[1], f[1]);
  put_ref(g.desc + 7, chain);
  // kind is set last, so a spline that fails is still reported with kind 0.
  g.kind = 12;
}

// The description by sub-kind. r: the reals of data words 1 to tail (r[j] is word j);
// place: the view's origin, cosine, sine and scale.
void describe(const int32_t& value, const int32_t& p, int32_t S, const double* r,
              const double* place, int32_t B, Geo& g) {
  double* D = g.desc;
  const double O[2] = {place[0], place[1]};
  const double c = place[2], s = place[3];
  const double k = place[4] != 0.0 ? place[4] : 1.0;
  // The view's axes: e1 = (c, s) and e2 = (-s, c), e1 turned by a quarter turn.
  const double e1[2] = {c, s};
  const double e2[2] = {-s, c};
  bool length = true;  // the value is a length of the model, divided by the view's scale
  switch (S) {
    case 0:
      // Equal raw words 1 and 3, and 2 and 4, mark the datum form. This compares bits, not reals
      // within a tolerance. In that form words 1 and 2 are the measured point; otherwise they are
      // the direction n.
      g.datum = dt_dataword(p, 1) == dt_dataword(p, 3) && dt_dataword(p, 2) == dt_dataword(p, 4);
      D[0] = r[7], D[1] = r[8];
      if (!g.datum) {
        const double n[2] = {r[1], r[2]}, P1[2] = {r[3], r[4]}, P2[2] = {r[5], r[6]};
        // P2 is moved along the unit vector n onto the line through P1 at right angles to n, and
        // the value is the distance left. With n = (0, 1), P1 = (0, 0) and P2 = (30, 10), d is 10,
        // Q is (30, 0) and the value is 30.
        const double d = n[0] * (P2[0] - P1[0]) + n[1] * (P2[1] - P1[1]);
        const double Q[2] = {P2[0] - d * n[0], P2[1] - d * n[1]};
        D[2] = std::hypot(Q[0] - P1[0], Q[1] - P1[1]);
        D[3] = P1[0], D[4] = P1[1], D[5] = P2[0], D[6] = P2[1], D[7] = n[0], D[8] = n[1];
        // kind tells which view axis n is perpendicular to: e1 gives 1, e2 gives 2, neither gives
        // 3. In an unturned view n = (0, 1) gives 1.
        if (std::fabs(e1[0] * n[0] + e1[1] * n[1]) < kAxisTol)
          g.kind = 1;
        else if (std::fabs(e2[0] * n[0] + e2[1] * n[1]) < kAxisTol)
          g.kind = 2;
        else
          g.kind = 3;
      } else {
        const double P[2] = {r[1], r[2]}, u[2] = {r[5], r[6]};
        const double m[2] = {-u[1], u[0]};
        // The value is the extent of P from the view's origin along u. With O = (0, 0), u = (1, 0)
        // and P = (40, 15), d is 15, Q is (40, 0) and the value is 40. Both point slots receive P.
        const double d = m[0] * (P[0] - O[0]) + m[1] * (P[1] - O[1]);
        const double Q[2] = {P[0] - d * m[0], P[1] - d * m[1]};
        D[2] = std::hypot(Q[0] - O[0], Q[1] - O[1]);
        D[3] = D[5] = P[0], D[4] = D[6] = P[1], D[7] = m[0], D[8] = m[1];
        g.kind = std::fabs(e1[0] * u[0] + e1[1] * u[1]) >= kAxisTol ? 4 : 5;
      }
      break;
    case 1: {
      const double P1[2] = {r[1], r[2]}, P2[2] = {r[3], r[4]};
      D[0] = r[5], D[1] = r[6];
      D[2] = std::hypot(P2[0] - P1[0], P2[1] - P1[1]);
      D[3] = P1[0], D[4] = P1[1], D[5] = P2[0], D[6] = P2[1];
      LINE2N ln{0.0, 0.0, 0.0, 0.0, 0.0};
      int32_t st = 0;
      vec_line2n(P1, P2, ln, st);
      D[7] = ln.a, D[8] = ln.b;
      g.kind = 7;
      break;
    }
    case 2: {
      const double C[2] = {r[5], r[6]}, R = r[9];
      double th[2];
      for (int32_t i = 0; i < 2; ++i) {
        // a and b are the coefficients of a leg's normal, so the leg itself runs along (b, -a). P
        // lies on it at distance R from C, and t is P's position along the line. Start and end are
        // both t, so the leg has no length: a = 0, b = 1 gives angle 0 and P = (Cx + R, Cy).
        const double a = r[1 + 2 * i], b = r[2 + 2 * i];
        th[i] = std::atan2(-a, b);
        const double P[2] = {C[0] + R * b, C[1] - R * a};
        D[3 + 2 * i] = P[0], D[4 + 2 * i] = P[1];
        const double t = b * P[0] - a * P[1];
        const double leg[5] = {a, b, a * P[0] + b * P[1], t, t};
        std::copy(leg, leg + 5, g.leg[i]);
      }
      // atan2 returns angles from -pi to pi, so an arc that crosses the cut would run backwards.
      // Angles 3.0 and -3.0 become 3.0 and 3.283.
      if (th[1] <= th[0]) th[1] += 2.0 * std::numbers::pi;
      D[0] = r[7], D[1] = r[8];
      D[2] = r[10] * kRadToDeg;
      D[7] = th[0], D[8] = th[1];
      g.kind = 8;
      // An angle does not change with the view's scale.
      length = false;
      break;
    }
    case 3:
    case 4: {
      const double C[2] = {r[1], r[2]}, R = r[3];
      D[0] = r[4], D[1] = r[5];
      D[3] = r[4], D[4] = r[5], D[5] = C[0], D[6] = C[1], D[7] = R;
      if (S == 3) {
        D[2] = R;
        D[9] = (B & 1) != 0 ? 1.0 : 0.0;
        g.kind = 9;
      } else {
        // The diameter is formed from two scaled radii: R = 10 at scale 2 gives 5 + 5 = 10.
        D[2] = R / k + R / k;
        length = false;  // divided already
        g.kind = 10;
      }
      break;
    }
    case 5: {
      const double C[2] = {r[5], r[6]};
      // The radius is the record's last data word, after the tail word.
      const double R = r[0];
      for (int32_t i = 0; i < 2; ++i) {
        const double th = std::atan2(-r[1 + 2 * i], r[2 + 2 * i]);
        D[3 + 2 * i] = C[0] + R * std::cos(th);
        D[4 + 2 * i] = C[1] + R * std::sin(th);
      }
      D[0] = r[7], D[1] = r[8];
      // The arc length is the angle in radians times the radius: 1.5708 times 20 gives 31.416,
      // before the division by the view's scale.
      D[2] = r[10] * R;
      D[7] = C[0], D[8] = C[1];
      g.kind = 11;
      break;
    }
    default:  // 6
      D[0] = r[8], D[1] = r[9];
      spline(value, p, r, g);
      if (g.outcome != 0) return;
      break;
  }
  if (length) D[2] /= k;
  // The sign is applied last, so it affects an angle or a diameter just as it does a scaled
  // length.
  if ((B & 0x10) != 0) D[2] = -D[2];
}

// A zero-length line, arc or conic part gets a little length.
bool lengthen(const ELEM_REF& e) {
  // A part the dimension does not have arrives with offset 0 and counts as unchanged. The end
  // values are compared exactly; only the second one is rewritten.
  if (e.off == 0) return false;
  double v[5] = {};
  el_getpts(e, 5, 0, v);
  if (v[3] != v[4]) return false;
  v[4] += static_cast<double>(0.00011f);
  el_putpts(e, 1, 4, &v[4]);
  return true;
}

// An extension line on a leg line of the angle form, shown.
void on_leg(const ELEM_REF& e, const double* leg) {
  if (e.off == 0) return;
  el_putpts(e, 5, 0, leg);
  ELEM_INFO info{};
  int32_t n = 0;
  el_unpack(e, info, n);
  info.w[2] = 0;
  el_puthdr(e, info);
}

}  // namespace

// The record's header is decoded again into h and the caller's hdr is not used. ref stays null
// unless the whole conversion succeeds. A value outside 0 to 2 is reported and leaves status 0.
void dt_indimgeo(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* hdr,
                 ELEM_REF& ref, int32_t& status) {
  static_cast<void>(hdr);
  status = 0;
  ref = ELEM_REF{0, 0};
  if (value < 0 || value > 2) {
    dt_rptelem(msg);
    return;
  }
  int32_t h[6];
  dt_hdrbits(p, h);
  const int32_t S = h[DT_HSUB], len = h[DT_HLEN];
  Geo g;
  double T[2] = {0.0, 0.0};
  ELEM_REF dim{0, 0}, text{0, 0};
  // Ends the conversion: 800156 first when it failed, then the report line; nothing of the
  // dimension stays.
  auto abandon = [&](bool failed) {
    // Reads kind, T, text and dim as they stand at the time of the call, so T has to be set before
    // the first failure that should report a position. The text is deleted separately only while
    // its reference is set, that is, until it has become a member of the dimension.
    if (failed) {
      char desc[DT_DESCLEN];
      int32_t a = 0, b = 0, c = 0;
      char name[13];
      dt_rptnum(msg, a, b, name, desc, DT_DESCLEN, c);
      dt_rptval(DT_MSGDIMGEO, DTRPT, 0, 1, desc, DT_DESCLEN);
    } else {
      dt_rptmsg(DT_MSGNOCURVE, DTRPT, 0);
    }
    dt_dimname(1, g.kind, T, location());
    int32_t st = 0;
    if (text.off != 0 && el_reflive(text)) el_delete(text, st);
    if (dim.off != 0 && el_reflive(dim)) el_delete(dim, st);
    run_update(0);
    dt_chkstat(0, -8, status);
    ref = ELEM_REF{0, 0};
  };
  const bool form = S >= 0 && S <= 6;
  const int32_t first = form ? kTextFirst[S] : 0;
  // Sub-kind 5 has its radius after the tail word, so there the tail is the last word but one.
  const int32_t tail = S == 5 ? len - 2 : len - 1;
  // The text and its tail word lie inside the element, and the element inside the area.
  if (!form || len < 2 || !dt_inarea(p, len) || tail < first) {
    // Even a rejected record supplies its text point for the report if both words lie inside it:
    // sub-kind 0 needs 9 words for words 7 and 8.
    if (form && len >= kTextPoint[S] + 2 && dt_inarea(p, kTextPoint[S] + 2)) {
      T[0] = dt_datareal(p, kTextPoint[S]);
      T[1] = dt_datareal(p, kTextPoint[S] + 1);
    }
    abandon(true);
    return;
  }
  const Tail tw = read_tail(p, first, tail);
  // Happens when three blanks follow a control byte in the first text word: no bytes are left for
  // a text.
  if (tw.bytes < 0) {
    abandon(true);
    return;
  }
  // r[j]: data word j as a real; r[0] the last data word.
  std::vector<double> r(static_cast<size_t>(first), 0.0);
  dt_readelem(p, first - 1, 0, r.data() + 1);
  r[0] = dt_datareal(p, len - 1);
  T[0] = r[static_cast<size_t>(kTextPoint[S])];
  T[1] = r[static_cast<size_t>(kTextPoint[S]) + 1];
  int32_t vk = 0, vref[2] = {0, 0};
  getvdt(&vk, vref);
  // Preset to an unturned view at the origin with scale 1.
  double place[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  el_viewplace2(ELEM_REF{vref[0], vref[1]}, place);
  describe(value, p, S, r.data(), place, tw.b, g);
  // Nothing has been created for the dimension yet, so there is nothing to delete.
  if (g.outcome == 3) {
    status = g.stop;
    return;
  }
  if (g.outcome != 0) {
    abandon(g.outcome == 1);
    return;
  }

  int32_t st = 0;
  dim_loaddesc(2, kDimType, g.kind, g.desc, dim, st);
  if (st != 0 || dim.off == 0) {
    dim = ELEM_REF{0, 0};
    abandon(true);
    return;
  }
  el_putsub(dim, kMarkCode, 0, 0, 0, nullptr, st);
  if (st != 0) {
    abandon(true);
    return;
  }
  // With bit 0x10 or 0x20 set the text stands on its own; with both clear its leading number is
  // marked as the dimension's value. Bit 0x10 has also negated the value in describe.
  const int32_t flag = (tw.b & 0x30) == 0 ? 0 : 1;
  dt_dimgeotxt(flag, tw.a, p + first, tw.bytes, g.desc, S, text, st);
  if (st != 0) {
    abandon(true);
    return;
  }
  el_insrels(dim, 1, 0, &text, st);
  if (st != 0) {
    abandon(true);
    return;
  }
  text = ELEM_REF{0, 0};  // a member now: it goes with the dimension
  dim_update(3, dim, st);
  if (st != 0) {
    abandon(true);
    return;
  }
  if (h[DT_HVIS] == 0) el_setattrs_tree(0, dim);

  ELEM_REF parts[DIMP_COUNT];
  // The parts are fetched after the update and after the setting for the whole tree, so the
  // settings made for single extension lines below come last and prevail.
  el_dimparts(dim, parts, st);
  const ELEM_REF& wit1 = parts[DIMP_WIT1];
  const ELEM_REF& wit2 = parts[DIMP_WIT2];
  if (S == 5 || (S == 0 && !g.datum)) {
    if ((tw.b & 2) != 0 && wit2.off != 0) el_setattrs_tree(8, wit2);
    if ((tw.b & 1) != 0 && wit1.off != 0) el_setattrs_tree(8, wit1);
  } else if (S == 0) {
    if ((tw.b & 1) != 0 && wit1.off != 0) el_setattrs_tree(0, wit1);
  } else if (S == 2) {
    // The legs computed in describe replace the geometry of both extension lines.
    on_leg(wit1, g.leg[0]);
    on_leg(wit2, g.leg[1]);
  }
  // Two separate statements, because combining the calls with || would skip the second part
  // whenever the first had been lengthened.
  const bool l1 = lengthen(parts[DIMP_LINE]);
  const bool l2 = lengthen(parts[DIMP_END1]);
  if ((l1 || l2) && value == 2) el_setw4lo(1, dim);

  ref = dim;
  dt_inend(0, p, dim, status);
}

// Builds the text in a fixed order: attributes, conversion from the host code set, angle marks,
// separators, value marks, blanks, record. The order matters, since the value marks must enclose
// the angle marks and the blank count must include the characters added before it. pos is the word
// position of the first text word and bytes the length from read_tail.
void dt_dimgeotxt(const int32_t& flag, const int32_t& a, const int32_t& pos, const int32_t& bytes,
                  const double* desc, const int32_t& sub, ELEM_REF& text, int32_t& status) {
  text = ELEM_REF{0, 0};
  status = 0;
  int32_t attr[TXT_ATTRWORDS] = {};
  dt_parmblk(1, attr);
  const double h = DTIMP.dflttxth;
  const double base = DTIMP.txtbase != 0.0 ? DTIMP.txtbase : 1.0;
  // The height, its derived sizes and the text's origin are kept in single precision:
  // status 1 when they do not fit.
  if (!dt_fitsflt(desc[0]) || !dt_fitsflt(desc[1])) {
    status = 1;
    return;
  }
  double sizes[4] = {h, 0.0, 0.0, 0.0};
  // The three derived sizes are proportions of the height: with height 7, base 3.5 and proportion
  // 1.75 the size is 3.5. A base of 0 is replaced by 1 above to keep the division defined.
  for (int32_t w = 0; w < 3; ++w) sizes[1 + w] = h * DTCOM.txtprop[w] / base;
  for (int32_t w = 0; w < 4; ++w) {
    if (!dt_fitsflt(sizes[w])) {
      status = 1;
      return;
    }
    txt_setreal(attr, w, static_cast<float>(sizes[w]));
  }
  attr[5] = 0;
  attr[6] = 0;
  attr[8] = 3;
  attr[10] = 2;
  attr[11] = 2;
  attr[12] = 0;

  // The host text: at most the bytes the code-set conversion takes.
  const int32_t n = std::clamp(bytes, 0, DT_CNVINPUT);
  std::vector<TEXT16> t;
  if (n > 0) {
    // Rounds up to whole words: 9 bytes need 3.
    const int32_t nw = (n + 3) / 4;
    std::vector<int32_t> raw(static_cast<size_t>(nw), 0);
    dt_getraw(pos, nw, -1, raw.data());
    std::vector<TEXT16> str(static_cast<size_t>(n) + 1, TX_END);
    int32_t cs = 0;
    dt_cnvtext(1, n, raw.data(), str.data(), n + 1, cs);
    int32_t used = 0;
    tx_lentrim(str.data(), used);
    t.assign(str.begin(), str.begin() + used);
  }
  auto trim = [&t]() {
    while (!t.empty() && t.back() == TX_BLANK) t.pop_back();
  };
  if (sub == 2) {
    std::vector<TEXT16> in(t);
    in.push_back(TX_END);
    // dt_angmarks adds at most one mark for each character, so twice the input plus a terminator
    // is always enough.
    std::vector<TEXT16> out(2 * in.size() + 1, TX_END);
    dt_angmarks(in.data(), out.data());
    int32_t m = 0;
    tx_len(out.data(), m);
    t.assign(out.begin(), out.begin() + m);
  }
  int32_t m = 0;
  bool own = false;
  for (const TEXT16& u : t) {
    m += is(u, kSeparator) ? 1 : 0;
    own = own || is(u, kOwnParts);
  }
  // Must run before the branches below change the separators, as it depends on the count found in
  // the original text.
  if (m > 2 && sub != 2) attr[11] = 3;
  // The first separator becomes the stack opening and the closing code goes to the end, so A|B|C
  // turns into A, open, B|C, close. m is then 0, and the padding below treats the text as a single
  // piece.
  if (m == 2 && !own) {
    // Two separators make a stacked pair.
    *std::find(t.begin(), t.end(), TEXT16::of(kSeparator)) = TEXT16::of(kStackOpen);
    t.push_back(TEXT16::of(kStackClose));
    m = 0;
  } else if (m == 3 && is(t.back(), kSeparator)) {
    t.back() = TX_BLANK;
    trim();
  }
  if (flag == 0) {
    // The leading number is the dimension's value.
    size_t run = 0;
    // A sign or a comma ends the run. Blanks behind the number are given back, so "12.5 mm" is
    // marked around "12.5". A text without a leading number gets the two marks side by side at its
    // start.
    while (run < t.size()) {
      const uint16_t c = t[run].value();
      const bool numeric = (c >= '0' && c <= '9') || c == kDegree || c == kMinute || c == kSecond ||
                           c == ' ' || c == '.';
      if (!numeric) break;
      ++run;
    }
    while (run > 0 && t[run - 1] == TX_BLANK) --run;
    // The closing mark goes in first; inserting at the front first would shift the position held
    // in run.
    t.insert(t.begin() + static_cast<long>(run), TEXT16::of(kValueMark));
    t.insert(t.begin(), TEXT16::of(kValueMark));
  }
  if (a != 0) {
    // Twice |a| blanks are added, and with separators the count allows for one group per piece: 10
    // characters, a = 2 and one separator give 10 + 4 * 2 = 18. The limit is one lower for a
    // negative a because the stack code is appended as well.
    const int32_t w = 2 * std::abs(a);
    const int32_t size = static_cast<int32_t>(t.size());
    const int32_t count = m == 0 ? size + w : size + w * (m + 1);
    if ((a > 0 && count > 256) || (a < 0 && count > 255)) {
      status = -1;
      return;
    }
    const std::vector<TEXT16> blanks(static_cast<size_t>(w), TX_BLANK);
    if (a > 0) {
      // A separator inside the first bracket of U+F710 and U+F711 does not split.
      long open = -1, close = -1;
      for (size_t i = 0; i < t.size(); ++i) {
        if (open < 0 && is(t[i], kOpen)) open = static_cast<long>(i);
        if (close < 0 && is(t[i], kClose)) close = static_cast<long>(i);
      }
      // A positive a puts blanks before the text and again after each separator that splits it.
      // The bracket exception holds only when flag is 0.
      std::vector<TEXT16> out(blanks);
      for (size_t i = 0; i < t.size(); ++i) {
        out.push_back(t[i]);
        const long at = static_cast<long>(i);
        const bool inside = flag == 0 && at > open && open >= 0 && at < close;
        if (m != 0 && is(t[i], kSeparator) && !inside)
          out.insert(out.end(), blanks.begin(), blanks.end());
      }
      t.swap(out);
    } else {
      // A negative a puts the blanks behind the text, closed by the stack opening code.
      t.insert(t.end(), blanks.begin(), blanks.end());
      t.push_back(TEXT16::of(kStackOpen));
    }
  }
  if (static_cast<int32_t>(t.size()) > TXT_TEXTMAX) t.resize(TXT_TEXTMAX);
  const bool leadblank = !t.empty() && t.front() == TX_BLANK;
  // The length counts two bytes per character without the terminator, so it is taken before TX_END
  // is added.
  const int32_t nbytes = 2 * static_cast<int32_t>(t.size());
  t.push_back(TX_END);
  txt_mkrecord(10, desc, attr, nbytes, t.data(), text, status);
  if (status != 0) {
    text = ELEM_REF{0, 0};
    return;
  }
  int32_t st = 0;
  if (a != 0 || leadblank) {
    // Records the padding as a negative count, -4 for a = 2 and for a = -2 alike; 1 stands for a
    // text that merely begins with a blank. With flag 0 and no padding the text begins with a
    // value mark, so that case does not arise.
    const int32_t v = a != 0 ? -2 * std::abs(a) : 1;
    el_putsub(text, kBlanksCode, 0, 3, 1, &v, st);
  }
  if (DTIMP.txtflag != 0) el_putsub(text, kTextMarkCode, 0, 3, 1, &DTIMP.txtflag, st);
}
// Gives successive numbers a degree, minute and second mark in turn, working as a scan with one
// character of context. "12,30,15" becomes 12°30'15", and "12,30 MAX" becomes 12°30' MAX. Once the
// scan has stopped, the remaining characters are copied unchanged. in must end with the end code,
// and out must be a separate buffer with room for 2n + 1 characters, because writing can run ahead
// of reading.
void dt_angmarks(const TEXT16* in, TEXT16* out) {
  static constexpr uint16_t kMarks[4] = {0, kDegree, kMinute, kSecond};
  int32_t n = 0;
  while (!in[n].is_end()) ++n;
  bool scan = true, number = false, decimal = false;
  // dot starts at -2, not -1, so that a digit at index 0 is not taken to follow a decimal point.
  int32_t counter = 0, dot = -2, o = 0;
  enum End { kNone, kInsert, kReplace, kLast };
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t c = in[i].value();
    End end = kNone;
    if (scan) {
      if (c >= '0' && c <= '9') {
        number = true;
        if (dot == i - 1) decimal = true;
      } else if (c == ',' && number) {
        // A comma between numbers is replaced by the mark and the scan goes on, unless the number
        // had a decimal point.
        end = kReplace;
      } else if (c == kDegree && number) {
        // The text already carries its own marks, so nothing more is added.
        scan = false;
      } else if ((c == kSeparator || c == ' ') && number) {
        end = kInsert;
      } else if (c == '.') {
        dot = i;
        if (number) decimal = true;
      } else if (number) {
        end = kInsert;
        decimal = true;
      } else {
        scan = false;
      }
      // A number that reaches the end of the text has no following character to close it, so its
      // last digit triggers the mark.
      if (end == kNone && scan && number && i == n - 1) end = kLast;
    } else if (c == kSeparator) {
      counter = 0;
      dot = -2;
      number = false;
      decimal = false;
    }
    bool appended = false;
    if (end != kNone) {
      // Runs 1, 2, 3 and then 1 again, so index 0 of kMarks is never used.
      counter = counter % 3 + 1;
      const TEXT16 mark = TEXT16::of(kMarks[counter]);
      if (end == kInsert) {
        out[o++] = mark;
        decimal = true;
      } else if (end == kReplace) {
        out[o++] = mark;
        appended = true;
      } else {
        out[o++] = in[i];
        out[o++] = mark;
        appended = true;
      }
      number = false;
      // A decimal number is the last one marked: "12.5,30" gives 12.5°30 with the 30 left bare.
      // kInsert sets decimal for the same effect.
      scan = !decimal;
    }
    if (!appended) out[o++] = in[i];
    if (c == kSeparator && i != n - 1) counter = 0;
  }
  out[o] = TEXT16::of(0);
}
