// pending: see pending_mfcopy.h.
#include "modelfile/pending_mfcopy.h"

#include <cmath>
#include <vector>

#include "annotation/pending_txtrec.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/propblk.h"

int32_t mf_copycalls[7];

namespace {

// The 2-D placement (x, y, cos, sin, scale): world = origin + scale * R * local.
struct Map2 {
  // a is the placement the element comes from, b the one it goes to. The inverse rotation is taken
  // as the transpose, which holds only while cos and sin form a unit vector.
  double a[5], b[5];
  void local(const double* p, double* q) const {
    // A source scale of 0 counts as 1, here and in ratio(), so nothing is divided by zero.
    const double dx = p[0] - a[0], dy = p[1] - a[1], k = a[4] != 0.0 ? a[4] : 1.0;
    q[0] = (dx * a[2] + dy * a[3]) / k;
    q[1] = (-dx * a[3] + dy * a[2]) / k;
  }
  // Goes through local coordinates. From (0, 0, 1, 0, 1) to (10, 0, 0, 1, 2) the point (3, 0) is
  // turned by 90 degrees, doubled and shifted to (10, 6).
  void pt(const double* p, double* r) const {
    double q[2];
    local(p, q);
    r[0] = b[0] + b[4] * (q[0] * b[2] - q[1] * b[3]);
    r[1] = b[1] + b[4] * (q[0] * b[3] + q[1] * b[2]);
  }
  double ratio() const { return a[4] != 0.0 ? b[4] / a[4] : b[4]; }
  // In radians and not reduced to one turn, so the result can lie beyond pi on either side.
  double turn() const { return std::atan2(b[3], b[2]) - std::atan2(a[3], a[2]); }
};

// Makes a zero-filled element of the same type and size first, then sets the real data words, the
// precision flag and the colour. If creation fails, copy is (0, 0).
void copy_into_current(const ELEM_REF& src, ELEM_REF& copy, int32_t& status) {
  copy = ELEM_REF{0, 0};
  int32_t t = 0, s = 0;
  el_gettypes(src, t, s);
  const int32_t nw = el_datlen(src) > 0 ? el_datlen(src) : 0;
  // The extra word keeps the buffer from being empty when the element has no data.
  std::vector<int32_t> w(static_cast<size_t>(nw) + 1, 0);
  if (nw > 0) el_getwords(src, nw, 0, w.data());
  const int32_t desc[8] = {t, s, 1, 0, 0, 0, 0, 0};
  std::vector<double> zero(static_cast<size_t>(nw) + 1, 0.0);
  int32_t id = 0, kind = 0;
  el_reckind(t, s, kind);
  // Types without a record kind of their own go into the view's list of kind 6.
  if (kind != 0)
    el_newrec(desc, nw, zero.data(), id, copy, status);
  else
    el_createv(desc, nw, zero.data(), 0, copy, status);
  if (status != 0) {
    copy = ELEM_REF{0, 0};
    return;
  }
  el_setdata(copy, nw, w.data(), status);
  el_setdouble(el_isdouble(src), copy);
  el_setcolor(el_getcolor(src), copy);
  // Of the property block only the value, tolerance and unit sub-records of dimensions.
  if (t == 3015 || t == 3016 || t == 3020 || t == 3021 || t == 3022) {
    // Up to 8 words of each sub-record are carried over. One that cannot be read or is empty is
    // skipped, and st stays local, so this does not change the caller's status.
    for (int32_t code : {100, 101, 102}) {
      int32_t v[8] = {}, form = 0, nread = 0, st = 0;
      el_propget(src, code, 0, 8, 0, form, v, nread, st);
      if (st == 0 && nread > 0) el_putsub(copy, code, 0, form, nread, v, st);
    }
  }
}

}  // namespace

void mf_mergebegin(const int32_t& /*mode*/, int32_t& status) {
  ++mf_copycalls[0];
  status = 0;
}
void mf_vsetmain(const int32_t& /*mode*/, int32_t& status) {
  ++mf_copycalls[1];
  status = 0;
}
void mf_openvw3(const int32_t& /*mode*/, const ELEM_REF& /*src*/, const ELEM_REF& /*def*/,
                int32_t& status) {
  ++mf_copycalls[2];
  status = 0;
}
void mf_openpv() {
  ++mf_copycalls[3];
}
void mf_openel4(const int32_t& /*mode*/, const double* p, double* m, double* t) {
  // Scale times rotation, by rows: scale 2 with cos 0 and sin 1 gives 0, -2, 2, 0.
  m[0] = p[4] * p[2];
  m[1] = -p[4] * p[3];
  m[2] = p[4] * p[3];
  m[3] = p[4] * p[2];
  t[0] = p[0];
  t[1] = p[1];
}
void mf_openel5(const int32_t& /*mode*/, const ELEM_REF& /*e*/, const double* /*place*/) {
  ++mf_copycalls[4];
}
void mf_circxform(const int32_t& /*mode*/, const int32_t& /*zero*/, const double& /*ratio*/,
                  const double* /*params*/, const ELEM_REF& /*e*/, const ELEM_REF& /*e2*/,
                  int32_t& status) {
  ++mf_copycalls[5];
  status = 0;
}

void mf_xfcompose(const double* n, const double* o, double* out) {
  // The result is built in r, so out may be the same array as either input. The nested origin is
  // turned and scaled by the outer rows before the outer origin is added: with outer scale 2 and
  // origin (5, 0, 0), a nested origin (1, 0, 0) lands at (7, 0, 0).
  double r[12];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double v = 0.0;
      for (int k = 0; k < 3; ++k) v += o[3 * i + k] * n[3 * k + j];
      r[3 * i + j] = v;
    }
  for (int i = 0; i < 3; ++i) {
    double v = o[9 + i];
    for (int k = 0; k < 3; ++k) v += o[3 * i + k] * n[9 + k];
    r[9 + i] = v;
  }
  for (int i = 0; i < 12; ++i) out[i] = r[i];
}

// This entry and the two after it do the same copy and ignore the options; they differ only in
// parameter order.
void el_copyrec(const int32_t& /*options*/, const ELEM_REF& e, ELEM_REF& copy, int32_t& status) {
  copy_into_current(e, copy, status);
}
void el_copyrec1(const ELEM_REF& e, const int32_t& /*options*/, ELEM_REF& copy, int32_t& status) {
  copy_into_current(e, copy, status);
}
void el_copyrec5(const ELEM_REF& e, const int32_t& /*options*/, ELEM_REF& copy, int32_t& status) {
  copy_into_current(e, copy, status);
}

// Rewrites the element's data in place. A type not handled below, or one with too few values, is
// left unchanged.
void pa_regenel(const double* from, const double* to, const ELEM_REF& e) {
  Map2 m{};
  for (int i = 0; i < 5; ++i) {
    m.a[i] = from[i];
    m.b[i] = to[i];
  }
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  // Counted in values, not words: a double-precision value takes two words.
  const int32_t n = el_datlen(e) / (el_isdouble(e) != 0 ? 2 : 1);
  if (t == 1 && n >= 2) {
    double p[2], q[2];
    el_getpts(e, 2, 0, p);
    m.pt(p, q);
    el_putpts(e, 2, 0, q);
  } else if (t == 2 && n >= 5) {
    double v[5];
    el_getpts(e, 5, 0, v);
    // A line is stored as unit normal, distance from the origin and two positions along the
    // direction (v[1], -v[0]). The values 0, 1, 2, 0, 3 give the end points (0, 2) and (3, 2).
    const double p1[2] = {v[2] * v[0] + v[3] * v[1], v[2] * v[1] - v[3] * v[0]};
    const double p2[2] = {v[2] * v[0] + v[4] * v[1], v[2] * v[1] - v[4] * v[0]};
    double q1[2], q2[2];
    m.pt(p1, q1);
    m.pt(p2, q2);
    double ux = q2[0] - q1[0], uy = q2[1] - q1[1];
    const double len = std::hypot(ux, uy);
    // Coinciding end points give no direction, so the line keeps its old data.
    if (len == 0.0) return;
    ux /= len;
    uy /= len;
    // The normal is chosen so that (ny, -nx) is again the direction from q1 to q2, which the
    // reading above relies on. Shifting the example by 5 in y gives 0, 1, 7, 0, 3.
    const double nx = -uy, ny = ux;
    const double w[5] = {nx, ny, q1[0] * nx + q1[1] * ny, q1[0] * ux + q1[1] * uy,
                         q2[0] * ux + q2[1] * uy};
    el_putpts(e, 5, 0, w);
  } else if (t == 3 && n >= 3) {
    double v[5] = {0, 0, 0, 0, 0};
    // Five values mean that two angles follow centre and radius; with 3 or 4 only the first three
    // are changed.
    const int32_t k = n >= 5 ? 5 : 3;
    el_getpts(e, k, 0, v);
    double q[2];
    m.pt(v, q);
    v[0] = q[0];
    v[1] = q[1];
    v[2] *= m.ratio();
    if (k == 5) {
      v[3] += m.turn();
      v[4] += m.turn();
    }
    el_putpts(e, k, 0, v);
  } else if (t == 2002 && n >= 5) {
    double v[5], q[2];
    el_getpts(e, 5, 0, v);
    m.pt(v, q);
    // Going through the angle yields a cos and sin of unit length even if the stored pair had
    // drifted.
    const double a = std::atan2(v[3], v[2]) + m.turn();
    const double w[5] = {q[0], q[1], std::cos(a), std::sin(a), v[4] * m.ratio()};
    el_putpts(e, 5, 0, w);
  } else if (t == 1002) {
    // This cannot loop: pa_rebuild sends only types other than 1002 back here.
    pa_rebuild(1002, 2, from, to, e);
  }
}

void pa_rebuild(const int32_t& type, const int32_t& /*mode*/, const double* from, const double* to,
                const ELEM_REF& e) {
  if (type != 1002) {
    pa_regenel(from, to, e);
    return;
  }
  Map2 m{};
  for (int i = 0; i < 5; ++i) {
    m.a[i] = from[i];
    m.b[i] = to[i];
  }
  double o[2], q[2];
  int32_t a[TXT_ATTRWORDS], b = 0, st = 0;
  std::vector<TEXT16> t(TXT_MAXUNITS + 1);
  txt_getattr(o, a, b, t.data(), e, st);
  // A text whose record cannot be read stays as it is.
  if (st != 0) return;
  m.pt(o, q);
  for (int i = 0; i < 4; ++i) txt_setreal(a, i, static_cast<float>(txt_real(a, i) * m.ratio()));
  // The angle word is in tenths of a degree: a quarter turn adds 900.
  a[5] += static_cast<int32_t>(std::lround(m.turn() * 1800.0 / M_PI));
  ELEM_REF r = e;
  txt_mkrecord(2, q, a, b, t.data(), r, st);
}

void mf_upg_sub(const ELEM_REF& /*e*/, int32_t& status) {
  ++mf_copycalls[6];
  status = 0;
}
