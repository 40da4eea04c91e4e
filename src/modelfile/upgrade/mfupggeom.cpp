/*
 * Decodes the hexadecimal words of the oldest files and moves elements between 2-D placements. A
 * placement matrix treats a point as a row vector, so the left operand of a composition acts
 * first; a chain of instances is folded into one matrix in that order and applied to the element
 * once. The scales are multiplied up beside the matrix, and mirrored instances are counted because
 * a reflection turns the sense of an arc. Copying to a new placement works by regenerating the
 * copied element instead.
 */
#include "modelfile/upgrade/mfupggeom.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "modelfile/copy/mfmirror.h"
#include "modelfile/copy/mfxform.h"
#include "regen/elxform.h"
#include "regen/elcopy.h"

void mf_upg_13a(const int32_t* words, const int32_t& n, double* values) {
  for (int32_t i = 0; i < n; ++i) values[i] = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t w = static_cast<uint32_t>(words[i]);
    const uint32_t frac = w & 0xFFFFFFu;
    const int32_t ex = static_cast<int32_t>((w >> 24) & 0x7Fu);
    // A zero fraction or exponent field leaves the 0.0 set above. As an example, 0x41100000 has
    // exponent field 65, so e = 1, and fraction 2^20; scaled by 2^(4 - 24) it gives 1.0.
    if (frac == 0 || ex == 0) continue;
    const int32_t e = ex - 64;
    float v = 0.0f;
    if (e >= 33) {
      const uint32_t big = 0x7EFFC99Eu;  // 1.7e38
      std::memcpy(&v, &big, 4);
    } else if (e < -32) {
      v = 0.0f;
    } else {
      // The 24-bit fraction times 2^(4e - 24) is exact in double precision (a power of two
      // between 2^-152 and 2^104, built from its exponent field), so the one rounding is the
      // conversion to single precision, as a scaling of the single fraction would round it.
      const uint64_t scale_bits = static_cast<uint64_t>(1023 + 4 * e - 24) << 52;
      double scale = 0.0;
      std::memcpy(&scale, &scale_bits, sizeof scale);
      v = static_cast<float>(static_cast<double>(frac) * scale);
    }
    if ((w >> 31) != 0) v = -v;
    values[i] = static_cast<double>(v);
  }
}

void mf_xf2dcompose(const double* a, const double* b, double* out) {
  const double r[6] = {a[0] * b[0] + a[1] * b[2],        a[0] * b[1] + a[1] * b[3],
                       a[2] * b[0] + a[3] * b[2],        a[2] * b[1] + a[3] * b[3],
                       a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
  // All six sums exist before out is written; mf_placechain passes one array as both operand and
  // result.
  for (int k = 0; k < 6; ++k) out[k] = r[k];
}

void mf_placechain(const ELEM_REF& target, const int32_t& n, const ELEM_REF* chain,
                   int32_t& status) {
  status = 0;
  if (n < 1) return;
  const double mirror[6] = {1.0, 0.0, 0.0, -1.0, 0.0, 0.0};
  double scale = 1.0, m[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
  int32_t mirrors = 0;
  for (int32_t k = 0; k < n; ++k) {
    double place[5] = {0.0, 0.0, 1.0, 0.0, 1.0}, mk[6];
    el_getpts(chain[k], 5, 0, place);
    scale *= place[4];
    int32_t st = 0;
    mf_openel4(2, place, place, mk, st);
    if (el_getwidthb(chain[k]) == 1) {
      // The reflection is the first operand, so it acts in the instance's own coordinates, before
      // the placement.
      mf_xf2dcompose(mirror, mk, mk);
      ++mirrors;
    }
    if (k == 0) {
      std::memcpy(m, mk, sizeof m);
    } else {
      mf_xf2dcompose(m, mk, m);
    }
  }
  const double par[4] = {scale, 0.0, 0.0, 0.0};
  ELEM_REF result{0, 0};
  mf_xfelement(11000, 0, par, m, target, result, status);
  if (status != 0 || el_gettype(target) != 3 || mirrors % 2 == 0) return;
  double v[5];
  el_getpts(target, 5, 0, v);
  // A full circle from 0 to 2 pi, within 0.01 degree, has no ends to exchange.
  if (v[3] == 0.0 && std::fabs(v[4] - 6.283185307179586) <= 0.0001745329) return;
  std::swap(v[3], v[4]);
  el_putpts(target, 5, 0, v);
  int32_t st = 0;
  mf_upg_arc(target, st);
}

void pa_copymove(const ELEM_REF& ref, const double* from, const double* to, ELEM_REF& copy,
                 int32_t& status) {
  const double dx = to[0] - from[0], dy = to[1] - from[1];
  // The shift is compared squared, so a distance up to 0.01 counts as none; the cosine test lets
  // through a turn of about 0.014 radian.
  const bool same = dx * dx + dy * dy <= 0.0001 &&
                    std::fabs(from[2] * to[2] + from[3] * to[3] - 1.0) <= 0.0001 &&
                    std::fabs(from[4] - to[4]) < 0.0001;
  copy = ELEM_REF{ref.hdl, 0};
  int32_t type = 0, sub = 0;
  el_gettypes(ref, type, sub);
  if (type == 12 && sub == 2) {
    ELEM_REF r1{0, 0}, r2{0, 0};
    mf_openel11(-1, ref, r1, r2, status);
    copy = r1;
    // Status 1 is no failure here: it is cleared, and the second element is regenerated instead of
    // the first, which stays the result.
    if (status == 1) {
      status = 0;
      if (!same) pa_regenel(from, to, r2);
    } else if (status == 0 && !same) {
      pa_regenel(from, to, r1);
    }
    return;
  }
  const bool dim = type == 3015 || type == 3016 || type == 3020 || type == 3021 || type == 3022;
  ELEM_REF owner{ref.hdl, 0};
  if (dim && sub == 12) mf_splineowner(ref, owner);
  int32_t copy_id = 0;
  el_copyrec3(ref, copy_id, copy, status);
  if (status != 0 || same) return;
  // The owner is looked for from the copy only when the source led to none, and it is regenerated
  // before the copy.
  if (dim && sub == 12) {
    if (owner.off == 0) mf_splineowner(copy, owner);
    if (owner.off != 0) pa_regenel(from, to, owner);
  }
  pa_regenel(from, to, copy);
}
