#include "datatran/import/dtingeom.h"

#include <cmath>
#include <cstring>

#include "base/vec2.h"
#include "datatran/export/dtrec.h"
#include "datatran/export/dtrpt.h"
#include "datatran/import/dtinend.h"
#include "datatran/import/dtread.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mkrec.h"
#include "tavrin.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kInfo = 8;

// The start of every converter: status 0, no element; a setting other than 0 only reports
// the element.
bool begin(const int32_t& value, const int32_t& msg, ELEM_REF& ref, int32_t& status) {
  status = 0;
  ref = ELEM_REF{0, 0};
  if (value == 0) return true;
  dt_rptelem(msg);
  return false;
}

// The info block with the element's type and subtype.
void descof(const int32_t* info, int32_t type, int32_t sub, int32_t* desc) {
  for (int32_t k = 0; k < kInfo; ++k) desc[k] = info != nullptr ? info[k] : 0;
  desc[0] = type;
  desc[1] = sub;
}

// The reals of data words 1 to n, when the element holds them.
bool reals(const int32_t& p, int32_t n, double* v) {
  int32_t h[6];
  dt_hdrbits(p, h);
  if (h[DT_HLEN] < n + 1 || !dt_inarea(p, n + 1)) return false;
  dt_readelem(p, n, 0, v);
  return true;
}

// Creates the element and completes the conversion.
void make(const int32_t* desc, int32_t n, const double* v, const int32_t& p, ELEM_REF& ref,
          int32_t& status) {
  int32_t id = 0, st = 0;
  el_newrec(desc, n, v, id, ref, st);
  if (st != 0) ref = ELEM_REF{0, 0};
  dt_inend(st, p, ref, status);
}

// A record that is too short for its values counts as a failed creation.
void refuse(const int32_t& p, ELEM_REF& ref, int32_t& status) {
  ref = ELEM_REF{0, 0};
  dt_inend(1, p, ref, status);
}

}  // namespace

void dt_sbits(const int32_t& word, int32_t& high, int32_t& low) {
  const uint32_t w = static_cast<uint32_t>(word);
  high = static_cast<int16_t>(static_cast<uint16_t>(w >> 16));
  low = static_cast<int16_t>(static_cast<uint16_t>(w & 0xFFFFu));
}

void dt_inpoint(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  double v[2];
  if (!reals(p, 2, v)) return refuse(p, ref, status);
  int32_t d[kInfo];
  descof(info, 1, 0, d);
  make(d, 2, v, p, ref, status);
}

void dt_inpoint3(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  double v[3];
  if (!reals(p, 3, v)) return refuse(p, ref, status);
  int32_t d[kInfo];
  descof(info, 1, 5, d);
  make(d, 3, v, p, ref, status);
}

void dt_inmarkcir(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  double r[3];
  if (!reals(p, 3, r)) return refuse(p, ref, status);
  int32_t d[kInfo];
  descof(info, 3, 2, d);
  // A positive size draws the shape filled, a negative one its outline; exactly 0 keeps the
  // header's line font.
  if (r[2] > 0) d[3] = -1;
  if (r[2] < 0) d[3] = 0;
  const double v[5] = {r[0], r[1], std::fabs(r[2]), 0.0, kTwoPi};
  make(d, 5, v, p, ref, status);
}

void dt_inmarkrect(const int32_t& value, const int32_t& msg, const int32_t& p,
                   const int32_t* info, ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  double r[4];
  if (!reals(p, 4, r)) return refuse(p, ref, status);
  int32_t d[kInfo];
  descof(info, 21, 1, d);
  if (r[2] > 0) d[3] = -1;
  if (r[2] < 0) d[3] = 0;
  const double x = r[0], y = r[1], w = std::fabs(r[2]), h = r[3];
  const double v[11] = {0, x - w, y + h, x - w, y - h, x + w, y - h, x + w, y + h, x - w, y + h};
  make(d, 11, v, p, ref, status);
}

void dt_inline(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
               ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  double v[5];
  if (!reals(p, 5, v)) return refuse(p, ref, status);
  int32_t d[kInfo];
  descof(info, 2, 0, d);
  make(d, 5, v, p, ref, status);
}

void dt_inarc(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
              ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  double v[5];
  if (!reals(p, 5, v)) return refuse(p, ref, status);
  if (std::fabs((v[4] - v[3]) - kTwoPi) < static_cast<double>(0.001f)) {
    v[3] = 0.0;
    v[4] = kTwoPi;
  }
  // An arc that starts above its end would be lost without a word: it is reported.
  if (v[3] > v[4]) return refuse(p, ref, status);
  int32_t d[kInfo];
  descof(info, 3, 0, d);
  make(d, 5, v, p, ref, status);
}

void dt_inlinelen(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  double r[5];
  if (!reals(p, 5, r)) return refuse(p, ref, status);
  int32_t d[kInfo];
  descof(info, 2, 0, d);
  d[3] = 8;
  const double nx = r[0], ny = r[1], px = r[2], py = r[3];
  const double s1 = ny * px - nx * py;
  const double v[5] = {nx, ny, nx * px + ny * py, s1, s1 + r[4]};
  make(d, 5, v, p, ref, status);
}

void dt_inlinedir(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  double r[4];
  if (!reals(p, 4, r)) return refuse(p, ref, status);
  const double u = curupi() * static_cast<double>(0.675f);
  const double p0[2] = {r[2], r[3]};
  const double p1[2] = {r[2] + u * r[0], r[3] + u * r[1]};
  LINE2N line{};
  int32_t st = 0;
  vec_line2n(p1, p0, line, st);
  if (st != 0) return refuse(p, ref, status);  // coincident points: no line
  int32_t d[kInfo];
  descof(info, 2, 8, d);
  d[3] = 2;
  d[6] = 34;
  const double v[5] = {line.a, line.b, line.c, line.t1, line.t2};
  make(d, 5, v, p, ref, status);
}

void dt_inpolyline(const int32_t& value, const int32_t& msg, const int32_t* hdr, const int32_t& p,
                   const int32_t* info, ELEM_REF& ref, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  const int32_t len = hdr[DT_HLEN];
  if (len <= 6) return;
  if (!dt_inarea(p, len)) return refuse(p, ref, status);
  int32_t d[kInfo];
  descof(info, 21, 0, d);
  d[2] = hdr[DT_HVIS];
  d[3] = hdr[DT_HSUB];
  int32_t w = 0;
  dt_getwords(p, 1, 1, &w);
  double pts[4];
  dt_readelem(p, 4, 2, pts);
  const double v[5] = {0, pts[0], pts[1], pts[2], pts[3]};
  int32_t id = 0, st = 0;
  el_newrec(d, 5, v, id, ref, st);
  if (st != 0) {
    // The polyline reports its failed creation itself.
    ref = ELEM_REF{0, 0};
    char text[DT_DESCLEN];
    dt_elemdesc(p, hdr[DT_HKIND], hdr[DT_HSUB], len, text, DT_DESCLEN);
    dt_rptval(800107, DTRPT, 0, 1, text, DT_DESCLEN);
    status = st == -1 ? -1 : 100;
    return;
  }
  el_putints(ref, 1, 0, &w);
  // The further points: reals 7 to L - 1 in pairs, each pair appended.
  const int32_t more = (len - 7) / 2;
  for (int32_t k = 6, taken = 0; taken < more; k += 2, ++taken) {
    double xy[2];
    dt_readelem(p, 2, k, xy);
    int32_t s = 0;
    dt_insvals(ref, 2, -1, xy, s);
    if (s != 0) break;
  }
  dt_inend(0, p, ref, status);
}

void dt_insvals(const ELEM_REF& e, const int32_t& n, const int32_t& k, const double* values,
                int32_t& status) {
  status = 1;
  if (e.off == 0 || n < 0) return;
  int32_t type = 0, sub = 0, disp = 0, count = 0;
  el_gethdr(e, type, sub, disp, count);
  const int32_t pos = k == -1 ? count : k;
  if (pos < 0 || pos > count) return;
  status = 0;
  if (n == 0) return;
  el_insvals0(e, n, pos, status);
  if (status != 0) return;
  el_putpts(e, n, pos, values);
}

void dt_elemsel(const ELEM_REF& e, const int32_t& count, const int32_t& position,
                const double* values, int32_t& status) {
  dt_insvals(e, count, position, values, status);
}
