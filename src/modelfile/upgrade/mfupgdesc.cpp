#include "modelfile/upgrade/mfupgdesc.h"

#include <cmath>
#include <cstring>
#include <span>

#include "annotation/dimelem.h"
#include "annotation/txtquery.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"

namespace {

bool live(const ELEM_REF& r) {
  return r.off != 0 && el_reflive(r);
}
void vals5(const ELEM_REF& e, double* v) {
  for (int k = 0; k < 5; ++k) v[k] = 0.0;
  if (live(e)) el_getpts(e, 5, 0, v);
}
void ends(const ELEM_REF& e, double* sp, double* ep) {
  double a[3] = {}, b[3] = {}, st[3] = {}, et[3] = {};
  int32_t s = 0;
  if (live(e)) el_geom(e, a, b, st, et, s);
  sp[0] = a[0], sp[1] = a[1];
  ep[0] = b[0], ep[1] = b[1];
}
void put2(double* desc, int slot, const double* xy) {
  desc[slot - 1] = xy[0];
  desc[slot] = xy[1];
}
double prop_double(const ELEM_REF& d, int32_t code, int32_t n, double* out) {
  int32_t form = 0, nread = 0, s = 0, w[4] = {0, 0, 0, 0};
  el_propget(d, code, 0, 2 * n, 0, form, w, nread, s);
  if (s != 0 || nread < 2 * n) return 0;
  std::memcpy(out, w, 8u * static_cast<uint32_t>(n));
  return 1;
}

}  // namespace

void mf_upg_dim(const ELEM_REF& dim, int32_t& type, int32_t& kind, double* desc) {
  el_gettypes(dim, type, kind);
  if (!dim_istype(type) || !el_reflive(dim)) {
    kind = 100000;
    return;
  }
  for (int k = 0; k < DIM_DESCLEN; ++k) desc[k] = 0.0;
  ELEM_REF P[DIMP_COUNT] = {};
  int32_t st = 0;
  el_dimparts(dim, P, st);
  if (live(P[DIMP_TEXT])) {
    int32_t types[2] = {0, 0}, ts = 0;
    double tp[TXT_QPOINTS] = {};
    txt_queryw(1, P[DIMP_TEXT], types, tp, nullptr, std::span<TEXT16>{}, ts);
    if (ts == 0) desc[0] = tp[0], desc[1] = tp[1];
  }
  prop_double(dim, DIMSR_VALUE, 1, &desc[2]);

  const ELEM_REF& line = P[DIMP_LINE];
  double l[5];
  vals5(line, l);
  double a[2], b[2], s[2], e[2];
  ends(line, s, e);
  switch (kind) {
    case DIMK_HORZ:
    case DIMK_VERT:
    case DIMK_PARALLEL:
    case DIMK_NORMAL:
    case DIMK_HDATUM:
    case DIMK_VDATUM: {
      // The measured points are the feet of the witness lines; without a witness line the
      // ends of the dimension line stand in (the far piece's end when the line is cut).
      if (live(P[DIMP_WIT1])) ends(P[DIMP_WIT1], a, b); else a[0] = s[0], a[1] = s[1];
      double q[2] = {e[0], e[1]};
      if (live(P[DIMP_END1]) && (type == 3016 || type == 3022)) ends(P[DIMP_END1], b, q);
      if (live(P[DIMP_WIT2])) ends(P[DIMP_WIT2], q, b);
      put2(desc, 4, a);
      put2(desc, 6, q);
      desc[7] = l[0], desc[8] = l[1];
      break;
    }
    case DIMK_ANGLE: {
      double w1[5], w2[5];
      vals5(P[DIMP_WIT1], w1);
      vals5(P[DIMP_WIT2], w2);
      const double p1[2] = {w1[0] * w1[2] + w1[1] * w1[3], w1[1] * w1[2] - w1[0] * w1[3]};
      const double p2[2] = {w2[0] * w2[2] + w2[1] * w2[3], w2[1] * w2[2] - w2[0] * w2[3]};
      put2(desc, 4, p1);
      put2(desc, 6, p2);
      desc[7] = l[3];
      desc[8] = l[4];
      // An arc cut open for its text ends with its far piece.
      if (live(P[DIMP_END1]) && el_gettype(P[DIMP_END1]) == 3 &&
          (type == 3016 || type == 3021 || type == 3022)) {
        double f[5];
        vals5(P[DIMP_END1], f);
        desc[8] = f[4];
      }
      // The witness lines' normals as the angle kind builds them: (-sin b, cos b).
      desc[9] = std::atan2(-w1[0], w1[1]);
      desc[10] = std::atan2(-w2[0], w2[1]);
      break;
    }
    case DIMK_CURVE:
      put2(desc, 4, s);
      put2(desc, 6, e);
      desc[7] = l[0], desc[8] = l[1];
      break;
    case DIMK_SPLINE: {
      put2(desc, 4, s);
      put2(desc, 6, e);
      ELEM_REF owner{0, 0};
      if (live(line)) el_getrels(line, 1, 0, &owner);
      const int32_t w[2] = {owner.hdl, owner.off};
      std::memcpy(&desc[7], w, 8);
      break;
    }
    case DIMK_CHAMFER: {
      const double m[2] = {(s[0] + e[0]) * 0.5, (s[1] + e[1]) * 0.5};
      put2(desc, 4, m);
      desc[5] = l[0], desc[6] = l[1];
      break;
    }
    case DIMK_RADIUS:
    case DIMK_DIAMETER: {
      double c[2] = {0, 0};
      if (prop_double(dim, DIMSR_CENTRE, 2, c) != 0) put2(desc, 6, c);
      const bool leader = live(P[DIMP_LEADER1]);
      const ELEM_REF& ldr = leader ? P[DIMP_LEADER1] : line;
      double p[2], q[2];
      ends(ldr, p, q);
      const double dp = std::hypot(p[0] - c[0], p[1] - c[1]);
      const double dq = std::hypot(q[0] - c[0], q[1] - c[1]);
      if (!leader || (type != 3016 && type != 3021)) {
        // The radius or diameter line runs out from the centre over the radius.
        desc[7] = std::fmax(dp, dq);
        break;
      }
      // The radial leader starts on the circle, at the shoulder's side of the centre or,
      // reversed, through the centre from the other side; it ends at the shoulder, whose
      // second end stands half the text's length from the text.
      desc[7] = dp;
      double v[5];
      vals5(ldr, v);
      const double tc = v[1] * c[0] - v[0] * c[1];
      const double eps = 1e-9 * std::fmax(1.0, desc[7]);
      if (kind == DIMK_RADIUS && std::fmin(v[3], v[4]) < tc - eps &&
          std::fmax(v[3], v[4]) > tc + eps)
        desc[3] = 1.0;
      if (live(P[DIMP_LEADER2])) {
        double s1[2], s2[2];
        ends(P[DIMP_LEADER2], s1, s2);
        const double len = std::hypot(s2[0] - s1[0], s2[1] - s1[1]);
        const double dx = s2[0] - desc[0], dy = s2[1] - desc[1];
        desc[4] = len > 0.0 ? std::fabs((dx * (s2[0] - s1[0]) + dy * (s2[1] - s1[1])) / len)
                            : std::hypot(dx, dy);
        desc[8] = len;
      }
      break;
    }
    default:
      break;
  }
}
