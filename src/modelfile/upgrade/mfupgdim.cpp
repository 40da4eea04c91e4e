/*
 * Reads a dimension's parts, text, sub-records and view scale back into a record of doubles whose
 * layout depends on the kind. Reading can change the model: a missing witness line is created for
 * kinds 8 and 11, and for kind 12 the range stored in part 1 is widened. Some values already in
 * the record serve when the dimension does not hold them, so the caller must fill it beforehand.
 * The highest index written is 10, so it needs at least eleven doubles.
 */
#include "modelfile/upgrade/mfupgdim.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "annotation/dimelem.h"
#include "annotation/txtquery.h"
#include "base/blkall.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "modelfile/mfhdr.h"
#include "modelfile/text/mftxtbox.h"
#include "tavrin.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

bool is_dim(int32_t t) {
  return t == 3015 || t == 3016 || t == 3020 || t == 3021 || t == 3022;
}

// Parts are numbered from 1, so part 4 is p[3]. has tests only the offset.
struct Parts {
  ELEM_REF p[8];
  const ELEM_REF& operator()(int k) const { return p[k - 1]; }
  bool has(int k) const { return p[k - 1].off != 0; }
};

void start_pt(const ELEM_REF& e, double* xy) {
  double sp[2] = {0, 0}, ep[2] = {0, 0}, st[2] = {0, 0}, et[2] = {0, 0};
  int32_t s = 0;
  el_geom(e, sp, ep, st, et, s);
  xy[0] = sp[0];
  xy[1] = sp[1];
}
void end_pt(const ELEM_REF& e, double* xy) {
  double sp[2] = {0, 0}, ep[2] = {0, 0}, st[2] = {0, 0}, et[2] = {0, 0};
  int32_t s = 0;
  el_geom(e, sp, ep, st, et, s);
  xy[0] = ep[0];
  xy[1] = ep[1];
}
// Values that the element does not have come back as 0, so callers may ask for five from a shorter
// element.
void vals(const ELEM_REF& e, int32_t n, double* v) {
  for (int32_t k = 0; k < n; ++k) v[k] = 0.0;
  int32_t have = 0;
  el_datcount(2, e, have);
  el_getpts(e, n < have ? n : have, 0, v);
}

// A copy of a witness line with the other subtype, owned by the dimension and put at the
// front of its relation list.
void copy_witness(const ELEM_REF& d, const ELEM_REF& from, int32_t sub, ELEM_REF& made) {
  made = ELEM_REF{d.hdl, 0};
  // The copy is made only in the current model. Otherwise, or when creation fails, made keeps
  // offset 0 and the part still counts as missing.
  if (md_curhdl() != d.hdl) return;
  int32_t tmpl[EL_HDRWORDS];
  std::memcpy(tmpl, el_hdrc(from), sizeof tmpl);
  // The subtype sits in bits 16 to 23 of the type word; the other bits are kept.
  tmpl[EH_TYPE] = static_cast<int32_t>((static_cast<uint32_t>(tmpl[EH_TYPE]) & 0xFF00FFFFu) |
                                       (static_cast<uint32_t>(sub & 0xFF) << 16));
  const bool dbl = el_isdouble(from) != 0;
  double v[5];
  vals(from, 5, v);
  int32_t st = 0;
  el_createraw(tmpl, dbl ? 10 : 5, made, st);
  if (st != 0) {
    made.off = 0;
    return;
  }
  if (dbl) {
    int32_t* h = el_hdrw(made);
    // The double-precision bit goes in before the five values are written, to match the ten words
    // reserved for them.
    h[EH_TYPE] = static_cast<int32_t>(static_cast<uint32_t>(h[EH_TYPE]) | (1u << 31));
  }
  el_putpts(made, 5, 0, v);
  el_setlink(d.off, made);
  el_insrels(d, 1, 0, &made, st);
}

// Kinds 8 and 11: the missing one of the two witness lines copied from the other.
void complete_witness(const ELEM_REF& d, Parts& P) {
  // Part 4 is made with subtype 2 and part 5 with subtype 3. When both are missing there is
  // nothing to copy and both stay missing.
  if (!P.has(4) && P.has(5)) copy_witness(d, P(5), 2, P.p[3]);
  if (!P.has(5) && P.has(4)) copy_witness(d, P(4), 3, P.p[4]);
}

// Positions count words, two to a double: position 6 fills r[3] and r[4], position 10 fills r[5]
// and r[6].
void put_xy(double* rec, int pos, const double* xy) {
  rec[pos / 2] = xy[0];
  rec[pos / 2 + 1] = xy[1];
}

double dist(const double* a, const double* b) {
  return std::hypot(a[0] - b[0], a[1] - b[1]);
}

}  // namespace

void dim_georec(const ELEM_REF& dim, int32_t& type, int32_t& kind, double* record) {
  el_gettypes(dim, type, kind);
  if (!is_dim(type)) {
    kind = 100000;
    return;
  }
  Parts P{};
  int32_t st = 0;
  el_dimparts(dim, P.p, st);
  double* r = record;
  // Positions 0 to 3: the text point of part 6, and its record's second value (the width)
  // as A below; zeros without a text.
  r[0] = r[1] = 0.0;
  double A = 0.0;
  if (P.has(6)) {
    int32_t types[2] = {0, 0}, bytes = 0, ts = 0;
    double tp[TXT_QPOINTS] = {};
    TXT_ATTRW ta{};
    txt_query(0, P(6), types, tp, ta.data(), bytes, std::span<TEXT16>{}, ts);
    if (ts == 0) {
      r[0] = tp[0];
      r[1] = tp[1];
      A = txt_real(ta.data(), 1);
    }
  }
  double V = 0.0;
  {
    int32_t form = 0, nread = 0, s = 0, w[2] = {0, 0};
    el_propget(dim, 100, 0, 2, 0, form, w, nread, s);
    if (s == 0 && nread >= 2) {
      std::memcpy(&V, w, 8);
      r[2] = V;
    } else {
      // Without sub-record 100 the measured value is the one the caller put in the record.
      V = r[2];
    }
  }
  // These start values leave the scale at 1 if el_viewplace2 sets nothing.
  double place[5] = {0, 0, 1, 0, 1};
  el_viewplace2(dim, place);
  const double S = place[4];
  int32_t w102[2] = {0, 0};
  {
    int32_t form = 0, nread = 0, s = 0;
    el_propget(dim, 102, 0, 2, 0, form, w102, nread, s);
  }
  const int32_t textkind = w102[1] & 0xFF;
  // Unsigned before the shift, so a set top bit does not make it negative: 0x00030002 gives text
  // kind 2 and tolerance form 3.
  const int32_t tolform = static_cast<int32_t>(static_cast<uint32_t>(w102[1]) >> 16);
  double xy[2], v1[5];
  auto line12 = [&]() {
    vals(P(1), 5, v1);
    r[7] = v1[0];
    r[8] = v1[1];
  };
  switch (kind) {
    case 1:
    case 2:
    case 3:
    case 11:
    case 7:
      if (kind == 11) complete_witness(dim, P);
      if (kind != 7 || P.has(4)) {
        start_pt(P(4), xy);
        put_xy(r, 6, xy);
        start_pt(P(5), xy);
        put_xy(r, 10, xy);
      } else {
        start_pt(P(1), xy);
        put_xy(r, 6, xy);
        // When the dimension line is in two pieces, the second point is the far end of part 2.
        end_pt((type == 3016 || type == 3022) && P.has(2) ? P(2) : P(1), xy);
        put_xy(r, 10, xy);
      }
      line12();
      break;
    case 4:
    case 5:
      start_pt(P(1), xy);
      put_xy(r, 6, xy);
      start_pt(P(4), xy);
      put_xy(r, 10, xy);
      line12();
      break;
    case 8: {
      complete_witness(dim, P);
      double a[5], b[5], d[5];
      vals(P(1), 5, d);
      if (P.has(4)) {
        vals(P(4), 5, a);
        // The point at parameter a[3] on the line with normal (a[0], a[1]) and constant a[2]:
        // normal (0, 1), constant 5 and parameter 2 give (2, 5).
        const double p[2] = {a[0] * a[2] + a[1] * a[3], a[1] * a[2] - a[0] * a[3]};
        put_xy(r, 6, p);
        r[9] = std::atan2(-a[0], a[1]);
      }
      if (P.has(5)) {
        vals(P(5), 5, b);
        const double p[2] = {b[0] * b[2] + b[1] * b[3], b[1] * b[2] - b[0] * b[3]};
        put_xy(r, 10, p);
        r[10] = std::atan2(-b[0], b[1]);
      }
      r[7] = d[3];
      r[8] = d[4];
      if ((type == 3016 || type == 3021 || type == 3022) && P.has(2)) {
        double p2[5];
        vals(P(2), 5, p2);
        r[8] = p2[4];
      }
      // The end angle must lie above the start angle, so 5.0 to 1.0 becomes 5.0 to about 7.283.
      if (!(r[7] < r[8])) r[8] += kTwoPi;
      break;
    }
    case 13: {
      ELEM_REF L = P(1);
      if (type == 3016) L = P.has(7) ? P(7) : P(8);
      start_pt(L, xy);
      put_xy(r, 6, xy);
      double lv[5];
      vals(L, 5, lv);
      r[5] = lv[0];
      r[6] = lv[1];
      break;
    }
    case 12: {
      start_pt(P(4), xy);
      put_xy(r, 6, xy);
      start_pt(P(5), xy);
      put_xy(r, 10, xy);
      if (P.has(2)) {
        double w[4];
        vals(P(1), 4, w);
        for (int k : {2, 3}) {
          if (!P.has(k)) continue;
          double u[4];
          vals(P(k), 4, u);
          // Each end is a segment plus a fraction, compared as a sum. Part 1 from 1.2 to 2.5 and
          // part 2 from 2.5 to 3.1 give 1.2 to 3.1, which part 1 then holds.
          if (u[0] + u[1] < w[0] + w[1]) w[0] = u[0], w[1] = u[1];
          if (w[2] + w[3] < u[2] + u[3]) w[2] = u[2], w[3] = u[3];
        }
        el_putpts(P(1), 4, 0, w);
      }
      ELEM_REF ref{0, 0};
      el_refcpy(P(1), ref);
      const int32_t rw[2] = {ref.hdl, ref.off};
      // The slot carries the two words of a reference, not a number, and has to be copied out the
      // same way.
      std::memcpy(&r[7], rw, 8);
      break;
    }
    case 9:
    case 10: {
      // Without sub-record 103 the centre is the one already in the record.
      double C[2] = {r[5], r[6]};
      int32_t form = 0, nread = 0, s103 = 0, cw[4] = {0, 0, 0, 0};
      el_propget(dim, 103, 0, 4, 0, form, cw, nread, s103);
      const bool has103 = s103 == 0 && nread >= 4;
      if (has103) std::memcpy(C, cw, 16);
      if (has103) {
        r[5] = C[0];
        r[6] = C[1];
      }
      if (type == 3016 || type == 3021) {
        // Kind 10 stores a diameter: a value of 20 at scale 1 gives the radius 10.
        const double f = kind == 9 ? 1.0 : 0.5;
        const ELEM_REF L = P.has(1) ? P(1) : P.has(7) ? P(7) : P(8);
        double lv[5];
        vals(L, 5, lv);
        const double tC = lv[1] * C[0] - lv[0] * C[1];
        double R = 0.0;
        if (V > 0) {
          R = V * f * S;
        } else if (textkind == 2) {
          start_pt(P.has(7) ? P(7) : P(1), xy);
          R = dist(C, xy);
        } else {
          // A negative value stands for its size here: -5 for kind 9 at scale 1 gives 5.
          R = -V * f * S;
        }
        r[7] = R;
        // The reversed flag needs part 1 to be missing, the leader to start before the centre, and
        // its length to exceed the radius.
        if (kind == 9) r[3] = !P.has(1) && lv[3] < tC && R < lv[4] - lv[3] ? 1.0 : 0.0;
        const double U = curupi();
        double E = dm_cur.d[DM_DEXTPARM - 1] * U;
        double H = 0.0;
        if (P.has(8)) {
          // Half the length of the text's box: its first two corners span the text.
          if (P.has(6)) {
            double c[8];
            txt_boxcorners(P(6), c);
            H = 0.5 * (c[2] - c[0]);
          }
          double m[5];
          vals(P(8), 5, m);
          const double tX = m[1] * r[0] - m[0] * r[1];
          // Measured from the shoulder's end away from the text up to the text's near edge. With a
          // shoulder from 0 to 10 and H = 3, a text at 14 gives 14 - 0 - 3 = 11, and one at -4
          // gives 10 + 4 - 3 = 11.
          E = tX > m[4] ? tX - m[3] - H : m[4] - tX - H;
          r[4] = H;
        }
        r[8] = E;
        if (type == 3016 && tolform == 3) {
          const double d = static_cast<double>(0.004f) * U;
          // What is taken from r[4] is added to r[8], so their sum stays H + E.
          r[4] = H - A + d;
          r[8] = E + A - d;
        }
      } else if (kind == 9) {
        double lv[5];
        vals(P(1), 5, lv);
        if ((type == 3022) && P.has(2)) {
          double p2[5];
          vals(P(2), 5, p2);
          lv[4] = p2[4];
        }
        if (has103) {
          double R = 0.0;
          if (V > 0) {
            R = V * S;
          } else if (textkind == 2) {
            end_pt(P(1), xy);
            R = dist(C, xy);
          } else {
            R = -V * S;
          }
          r[7] = R;
          r[9] = 0.0;
          int32_t one = 0, fm = 0, nr = 0, s105 = 0;
          el_propget(dim, 105, 0, 1, 0, fm, &one, nr, s105);
          // Set only when sub-record 105 cannot be read and the line is longer than the radius by
          // 0.0005 or more.
          if (s105 != 0 && std::fabs(lv[4] - lv[3]) - std::fabs(R) >= 0.0005) r[9] = 1.0;
          end_pt(P(1), xy);
          put_xy(r, 6, xy);
        } else {
          // With no stored centre the line itself supplies it: its start is the centre and its
          // length the radius.
          start_pt(P(1), xy);
          put_xy(r, 10, xy);
          end_pt(type == 3022 && P.has(2) ? P(2) : P(1), xy);
          put_xy(r, 6, xy);
          r[7] = lv[4] - lv[3];
          r[9] = 0.0;
        }
      } else {
        end_pt(type == 3022 && P.has(2) ? P(2) : P(1), xy);
        put_xy(r, 6, xy);
        if (V > 0) {
          // Half the value, as the line of kind 10 shows a diameter; the two cases below follow
          // the same order as for kind 9.
          r[7] = 0.5 * V * S;
        } else if (textkind == 2) {
          start_pt(P(1), xy);
          r[7] = dist(C, xy);
        } else {
          r[7] = -0.5 * V * S;
        }
      }
      break;
    }
    default:
      break;
  }
}
