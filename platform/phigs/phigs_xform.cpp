// Transformation utilities: matrices of modelling and viewing, and the standard's calls that
// build, compose and apply them. Internally matrices are 4 x 4 doubles; 2-D matrices (3 x 3)
// act on (x, y, 1) and widen to 4 x 4 with z passed through.
#include <cmath>

#include "phigs/phigs_impl.h"

namespace phigs_impl {

Mat4 identity() {
  Mat4 a{};
  for (int k = 0; k < 4; ++k) a.m[k][k] = 1.0;
  return a;
}

// Matrices act on column vectors, so mul(a, b) applies b first and then a. Chains further down
// therefore read from right to left.
Mat4 mul(const Mat4& a, const Mat4& b) {
  Mat4 c{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      c.m[i][j] = s;
    }
  return c;
}

// Gauss-Jordan elimination on a 4 x 8 array holding a on the left and the identity on the right.
// Once the left half has become the identity, the right half is the inverse. On false, out is left
// as it was; since a is copied first, out may be the same object as a.
bool invert(const Mat4& a, Mat4& out) {
  double m[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      m[i][j] = a.m[i][j];
      m[i][j + 4] = (i == j) ? 1.0 : 0.0;
    }
  for (int c = 0; c < 4; ++c) {
    // Take the row with the largest entry in this column as pivot. This keeps rounding errors
    // small and gets past a zero on the diagonal, as in a matrix that swaps x and y.
    int p = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
    // No usable pivot is left in this column, so the matrix counts as singular.
    if (std::fabs(m[p][c]) < 1e-300) return false;
    if (p != c)
      for (int j = 0; j < 8; ++j) std::swap(m[p][j], m[c][j]);
    // Keep the pivot in d: the loop overwrites m[c][c] with 1 on its way along the row.
    double d = m[c][c];
    for (int j = 0; j < 8; ++j) m[c][j] /= d;
    // Clear the column above the pivot as well as below it, so that no back substitution is
    // needed.
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      double f = m[r][c];
      if (f == 0.0) continue;
      for (int j = 0; j < 8; ++j) m[r][j] -= f * m[c][j];
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.m[i][j] = m[i][j + 4];
  return true;
}

Mat4 from3(const float m[3][3]) {
  // The third row and column of a 3 x 3 matrix are the homogeneous ones and belong at index 3, not
  // 2. The x shift in m[0][2], for instance, lands in a.m[0][3].
  static const int idx[3] = {0, 1, 3};
  Mat4 a = identity();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a.m[idx[i]][idx[j]] = m[i][j];
  return a;
}

Mat4 from4(const float m[4][4]) {
  Mat4 a{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) a.m[i][j] = m[i][j];
  return a;
}

void to4(const Mat4& a, float m[4][4]) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = static_cast<float>(a.m[i][j]);
}

}  // namespace phigs_impl

using namespace phigs_impl;

namespace {

// The reverse of from3: row and column 2, those of z, are dropped, so the result is complete only
// for matrices that keep z apart from x and y.
void to3(const Mat4& a, float m[3][3]) {
  static const int idx[3] = {0, 1, 3};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = static_cast<float>(a.m[idx[i]][idx[j]]);
}

Mat4 translate(double x, double y, double z) {
  Mat4 a = identity();
  a.m[0][3] = x;
  a.m[1][3] = y;
  a.m[2][3] = z;
  return a;
}

Mat4 scale(double x, double y, double z) {
  Mat4 a = identity();
  a.m[0][0] = x;
  a.m[1][1] = y;
  a.m[2][2] = z;
  return a;
}

// Angles are in radians. A positive angle turns y towards z here, z towards x in rot_y and x
// towards y in rot_z.
Mat4 rot_x(double t) {
  Mat4 a = identity();
  a.m[1][1] = std::cos(t);
  a.m[1][2] = -std::sin(t);
  a.m[2][1] = std::sin(t);
  a.m[2][2] = std::cos(t);
  return a;
}

// The minus sign sits below the diagonal, unlike in rot_x and rot_z, because the cyclic order of
// the axes makes the positive turn run from z to x.
Mat4 rot_y(double t) {
  Mat4 a = identity();
  a.m[0][0] = std::cos(t);
  a.m[0][2] = std::sin(t);
  a.m[2][0] = -std::sin(t);
  a.m[2][2] = std::cos(t);
  return a;
}

Mat4 rot_z(double t) {
  Mat4 a = identity();
  a.m[0][0] = std::cos(t);
  a.m[0][1] = -std::sin(t);
  a.m[1][0] = std::sin(t);
  a.m[1][1] = std::cos(t);
  return a;
}

// Callers list the pointers they read or write through, array arguments included, but leave out
// errind, which may be null.
bool all_there(std::initializer_list<const void*> args) {
  for (const void* p : args)
    if (p == nullptr) return false;
  return true;
}

// With a null errind the code is dropped and the call otherwise runs the same. Being void, it can
// stand in a return statement of the void calls below.
void set_err(int32_t* errind, int32_t e) {
  if (errind) *errind = e;
}

struct Vec3 {
  double x, y, z;
};
Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double norm(Vec3 a) {
  return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}
// Divides by the length, so the caller must have ruled out a zero vector first.
Vec3 unit(Vec3 a) {
  double n = norm(a);
  return {a.x / n, a.y / n, a.z / n};
}

}  // namespace

extern "C" {

// As in the other calls here, a null argument gives 2004, and the output is written only after the
// checks have passed, so an error leaves it unchanged.
void ptr(const float* dx, const float* dy, int32_t* errind, float m[3][3]) {
  if (log_on()) LogLine("ptr").f(dx).f(dy).done();
  if (!all_there({dx, dy, m})) return set_err(errind, 2004);
  to3(translate(*dx, *dy, 0), m);
  set_err(errind, 0);
}

void ptr3(const float* dx, const float* dy, const float* dz, int32_t* errind, float m[4][4]) {
  if (log_on()) LogLine("ptr3").f(dx).f(dy).f(dz).done();
  if (!all_there({dx, dy, dz, m})) return set_err(errind, 2004);
  to4(translate(*dx, *dy, *dz), m);
  set_err(errind, 0);
}

void psc(const float* fx, const float* fy, int32_t* errind, float m[3][3]) {
  if (log_on()) LogLine("psc").f(fx).f(fy).done();
  if (!all_there({fx, fy, m})) return set_err(errind, 2004);
  to3(scale(*fx, *fy, 1), m);
  set_err(errind, 0);
}

void psc3(const float* fx, const float* fy, const float* fz, int32_t* errind, float m[4][4]) {
  if (log_on()) LogLine("psc3").f(fx).f(fy).f(fz).done();
  if (!all_there({fx, fy, fz, m})) return set_err(errind, 2004);
  to4(scale(*fx, *fy, *fz), m);
  set_err(errind, 0);
}

void pro(const float* angle, int32_t* errind, float m[3][3]) {
  if (log_on()) LogLine("pro").f(angle).done();
  if (!all_there({angle, m})) return set_err(errind, 2004);
  to3(rot_z(*angle), m);
  set_err(errind, 0);
}

// Scales and then rotates about the fixed point (x0, y0), then shifts by (dx, dy).
void pbltm(const float* x0, const float* y0, const float* dx, const float* dy, const float* phi,
           const float* fx, const float* fy, int32_t* errind, float m[3][3]) {
  if (log_on()) LogLine("pbltm").f(x0).f(y0).f(dx).f(dy).f(phi).f(fx).f(fy).done();
  if (!all_there({x0, y0, dx, dy, phi, fx, fy, m})) return set_err(errind, 2004);
  // Move the fixed point to the origin, scale, rotate, then move back with the shift added. With
  // x0 = 2, fx = 3, dx = 1 and no rotation, x = 3 becomes 1, then 3, then 6, while the fixed point
  // 2 goes to 3.
  Mat4 a = mul(translate(*dx + *x0, *dy + *y0, 0),
               mul(rot_z(*phi), mul(scale(*fx, *fy, 1), translate(-*x0, -*y0, 0))));
  to3(a, m);
  set_err(errind, 0);
}

void pbltm3(const float* x0, const float* y0, const float* z0, const float* dx, const float* dy,
            const float* dz, const float* phx, const float* phy, const float* phz, const float* fx,
            const float* fy, const float* fz, int32_t* errind, float m[4][4]) {
  if (log_on())
    LogLine("pbltm3")
        .f(x0)
        .f(y0)
        .f(z0)
        .f(dx)
        .f(dy)
        .f(dz)
        .f(phx)
        .f(phy)
        .f(phz)
        .f(fx)
        .f(fy)
        .f(fz)
        .done();
  if (!all_there({x0, y0, z0, dx, dy, dz, phx, phy, phz, fx, fy, fz, m}))
    return set_err(errind, 2004);
  // The turn about x comes first, then y, then z. Rotations do not commute, so another order gives
  // another matrix.
  Mat4 r = mul(rot_z(*phz), mul(rot_y(*phy), rot_x(*phx)));
  Mat4 a = mul(translate(*dx + *x0, *dy + *y0, *dz + *z0),
               mul(r, mul(scale(*fx, *fy, *fz), translate(-*x0, -*y0, -*z0))));
  to4(a, m);
  set_err(errind, 0);
}

// The result applies b first, then a. Both are copied into Mat4 values before m is written, so m
// may be the same array as a or b.
void pcom(const float a[3][3], const float b[3][3], int32_t* errind, float m[3][3]) {
  if (log_on()) LogLine("pcom").done();
  if (!all_there({a, b, m})) return set_err(errind, 2004);
  to3(mul(from3(a), from3(b)), m);
  set_err(errind, 0);
}

void pcom3(const float a[4][4], const float b[4][4], int32_t* errind, float m[4][4]) {
  if (log_on()) LogLine("pcom3").done();
  if (!all_there({a, b, m})) return set_err(errind, 2004);
  to4(mul(from4(a), from4(b)), m);
  set_err(errind, 0);
}

// Applies a 3 x 3 matrix to a point, with the homogeneous division.
void ptp(const float* x, const float* y, const float m[3][3], int32_t* errind, float* xo,
         float* yo) {
  if (log_on()) LogLine("ptp").f(x).f(y).done();
  if (!all_there({x, y, m, xo, yo})) return set_err(errind, 2004);
  double w = m[2][0] * *x + m[2][1] * *y + m[2][2];
  // The point has no finite image, so report 908 rather than divide by zero.
  if (w == 0.0) return set_err(errind, 908);
  // Both results are worked out before either is stored, so xo and yo may point to the inputs x
  // and y.
  double ox = (m[0][0] * *x + m[0][1] * *y + m[0][2]) / w;
  double oy = (m[1][0] * *x + m[1][1] * *y + m[1][2]) / w;
  *xo = static_cast<float>(ox);
  *yo = static_cast<float>(oy);
  set_err(errind, 0);
}

void ptp3(const float* x, const float* y, const float* z, const float m[4][4], int32_t* errind,
          float* xo, float* yo, float* zo) {
  if (log_on()) LogLine("ptp3").f(x).f(y).f(z).done();
  if (!all_there({x, y, z, m, xo, yo, zo})) return set_err(errind, 2004);
  // The copy in double also lets the outputs share storage with the inputs.
  double in[4] = {*x, *y, *z, 1.0}, out[4];
  for (int i = 0; i < 4; ++i) {
    out[i] = 0;
    for (int j = 0; j < 4; ++j) out[i] += m[i][j] * in[j];
  }
  if (out[3] == 0.0) return set_err(errind, 908);
  *xo = static_cast<float>(out[0] / out[3]);
  *yo = static_cast<float>(out[1] / out[3]);
  *zo = static_cast<float>(out[2] / out[3]);
  set_err(errind, 0);
}

void pevom(const float* vrx, const float* vry, const float* vupx, const float* vupy,
           int32_t* errind, float m[3][3]) {
  if (log_on()) LogLine("pevom").f(vrx).f(vry).f(vupx).f(vupy).done();
  if (!all_there({vrx, vry, vupx, vupy, m})) return set_err(errind, 2004);
  // Only the direction of the up vector counts; its length is divided out.
  double len = std::hypot(*vupx, *vupy);
  if (len == 0.0) return set_err(errind, 160);
  double ux = *vupx / len, uy = *vupy / len;  // v axis; u axis = (uy, -ux)
  Mat4 a = identity();
  // The rows are the u and v axes, so the product gives a point's coordinates along them. Up (0,
  // 2) gives the identity; up (1, 0) sends (1, 0) to (0, 1).
  a.m[0][0] = uy;
  a.m[0][1] = -ux;
  a.m[1][0] = ux;
  a.m[1][1] = uy;
  // The shift acts first, which puts the view reference point at the origin before the axes turn.
  a = mul(a, translate(-*vrx, -*vry, 0));
  to3(a, m);
  set_err(errind, 0);
}

void pevom3(const float* vrx, const float* vry, const float* vrz, const float* vpnx,
            const float* vpny, const float* vpnz, const float* vupx, const float* vupy,
            const float* vupz, int32_t* errind, float m[4][4]) {
  if (log_on())
    LogLine("pevom3").f(vrx).f(vry).f(vrz).f(vpnx).f(vpny).f(vpnz).f(vupx).f(vupy).f(vupz).done();
  if (!all_there({vrx, vry, vrz, vpnx, vpny, vpnz, vupx, vupy, vupz, m}))
    return set_err(errind, 2004);
  Vec3 n{*vpnx, *vpny, *vpnz}, up{*vupx, *vupy, *vupz};
  if (norm(n) == 0.0) return set_err(errind, 159);
  if (norm(up) == 0.0) return set_err(errind, 160);
  // u is at right angles to both vectors, so up need not be perpendicular to the normal; only its
  // part across the normal matters. Normal (0, 0, 1) with up (0, 1, 0) gives u = (1, 0, 0) and v =
  // (0, 1, 0).
  Vec3 u = cross(up, n);
  // The cross product's length is |up| |n| times the sine of the angle between them. Comparing
  // against both lengths makes this a test for parallel vectors whatever their size, and keeps
  // unit(u) from dividing by zero.
  if (norm(u) < 1e-12 * norm(up) * norm(n)) return set_err(errind, 161);
  n = unit(n);
  u = unit(u);
  // Already of unit length, since n and u are perpendicular unit vectors.
  Vec3 v = cross(n, u);
  Mat4 a = identity();
  a.m[0][0] = u.x, a.m[0][1] = u.y, a.m[0][2] = u.z;
  a.m[1][0] = v.x, a.m[1][1] = v.y, a.m[1][2] = v.z;
  a.m[2][0] = n.x, a.m[2][1] = n.y, a.m[2][2] = n.z;
  a = mul(a, translate(-*vrx, -*vry, -*vrz));
  to4(a, m);
  set_err(errind, 0);
}

// Limits come in the order x min, x max, y min, y max.
void pevmm(const float win[4], const float vp[4], int32_t* errind, float m[3][3]) {
  if (log_on()) LogLine("pevmm").done();
  if (!all_there({win, vp, m})) return set_err(errind, 2004);
  // Written as a negated comparison so that a NaN limit is rejected too; this also ensures that
  // the divisions below have a nonzero width and height.
  if (!(win[0] < win[1]) || !(win[2] < win[3])) return set_err(errind, 151);
  if (!(vp[0] < vp[1]) || !(vp[2] < vp[3])) return set_err(errind, 152);
  for (int k = 0; k < 4; ++k)
    if (vp[k] < 0.0f || vp[k] > 1.0f) return set_err(errind, 155);
  // The two scales are independent, so proportions change when window and viewport differ in
  // shape. A window from 0 to 10 on a viewport from 0 to 0.5 gives sx = 0.05.
  double sx = (vp[1] - vp[0]) / (win[1] - win[0]);
  double sy = (vp[3] - vp[2]) / (win[3] - win[2]);
  Mat4 a = mul(translate(vp[0], vp[2], 0), mul(scale(sx, sy, 1), translate(-win[0], -win[2], 0)));
  to3(a, m);
  set_err(errind, 0);
}

// Builds the mapping for a parallel (pjtype 0) or perspective (pjtype 1) projection. vp adds z min
// and z max to the four limits, and vpld, bpld and fpld are the z positions of the view, back and
// front planes.
void pevmm3(const float win[4], const float vp[6], const int32_t* pjtype, const float* prpx,
            const float* prpy, const float* prpz, const float* vpld, const float* bpld,
            const float* fpld, int32_t* errind, float m[4][4]) {
  if (log_on()) LogLine("pevmm3").i(pjtype).f(prpx).f(prpy).f(prpz).f(vpld).f(bpld).f(fpld).done();
  if (!all_there({win, vp, pjtype, prpx, prpy, prpz, vpld, bpld, fpld, m}))
    return set_err(errind, 2004);
  if (*pjtype != 0 && *pjtype != 1) return set_err(errind, 2000);
  if (!(win[0] < win[1]) || !(win[2] < win[3])) return set_err(errind, 151);
  if (!(vp[0] < vp[1]) || !(vp[2] < vp[3]) || !(vp[4] <= vp[5])) return set_err(errind, 152);
  for (int k = 0; k < 6; ++k)
    if (vp[k] < 0.0f || vp[k] > 1.0f) return set_err(errind, 155);
  double f = *fpld, b = *bpld, pz = *prpz;
  if (f < b) return set_err(errind, 164);
  // Front and back plane may coincide only if the viewport has no depth either; otherwise one z
  // would have to fill a whole range.
  if (f == b && vp[4] != vp[5]) return set_err(errind, 158);
  // This would make d zero in the perspective branch, which divides by it.
  if (*pjtype == 1 && pz == *vpld) return set_err(errind, 163);
  // With the reference point between the planes or on one of them, w would reach zero inside the
  // view volume.
  if (*pjtype == 1 && pz <= f && pz >= b) return set_err(errind, 162);
  double cx = 0.5 * (win[0] + win[1]), cy = 0.5 * (win[2] + win[3]);
  double sx = (vp[1] - vp[0]) / (win[1] - win[0]);
  double sy = (vp[3] - vp[2]) / (win[3] - win[2]);
  double dz = (f != b) ? (vp[5] - vp[4]) / (f - b) : 0.0;
  Mat4 a = identity();
  if (*pjtype == 0) {
    // Parallel: shear so that the direction of projection (window centre minus the
    // projection reference point) becomes parallel to the z axis.
    double dpz = *vpld - pz;
    // The shear adds shx * (z - vpld) to x, so points on the view plane stay put. With window
    // centre 0, prpx = 1, prpz = 10 and vpld = 0, shx is -0.1, and the reference point moves from
    // x = 1 to 0, straight in front of the centre. If it lies in the view plane itself, no shear
    // is applied.
    double shx = dpz != 0.0 ? -(cx - *prpx) / dpz : 0.0;
    double shy = dpz != 0.0 ? -(cy - *prpy) / dpz : 0.0;
    Mat4 shear = identity();
    shear.m[0][2] = shx;
    shear.m[1][2] = shy;
    shear.m[0][3] = -shx * *vpld;
    shear.m[1][3] = -shy * *vpld;
    // Takes the window's lower corner at the back plane to the viewport's minimum corner, and the
    // front plane to vp[5].
    Mat4 win_to_vp = mul(translate(vp[0], vp[2], vp[4]),
                         mul(scale(sx, sy, dz), translate(-win[0], -win[2], -b)));
    a = mul(win_to_vp, shear);
  } else {
    // Perspective: project towards the reference point onto the view plane, then map the
    // window onto the viewport. After the division by w = (prpz - z) / d, depth is
    // (A z + B) / w: z min at the back plane and z max at the front plane.
    double d = pz - *vpld;
    // Points on the view plane have w = 1 and keep their x and y. With the reference point at (0,
    // 0, 10) and vpld = 0, the point x = 2, z = 5 keeps x = 2 but gets w = 0.5, which projects it
    // to 4.
    Mat4 p = identity();
    p.m[0][2] = -(*prpx) / d;
    p.m[0][3] = *prpx * *vpld / d;
    p.m[1][2] = -(*prpy) / d;
    p.m[1][3] = *prpy * *vpld / d;
    p.m[3][2] = -1.0 / d;
    p.m[3][3] = pz / d;
    // Its shift terms get multiplied by w and so come out right after the division. The w row of p
    // passes through unchanged.
    Mat4 xy =
        mul(translate(vp[0], vp[2], 0), mul(scale(sx, sy, 1), translate(-win[0], -win[2], 0)));
    a = mul(xy, p);
    // With coinciding planes this constant alone gives vp[4] after the division at z = b.
    double za = 0.0, zb = vp[4] * (pz - b) / d;
    if (f != b) {
      // Solved from the two conditions at z = b and z = f. For pz = 10, vpld = 0, f = 0, b = -10
      // and depths 0 to 1, za is 0.1 and zb is 1: z = 0 gives 1 / 1 = 1 and z = -10 gives 0 / 2 =
      // 0. Between the planes depth is not linear; z = -5 gives 0.5 / 1.5, a third.
      za = (vp[5] * (pz - f) - vp[4] * (pz - b)) / (d * (f - b));
      zb = vp[4] * (pz - b) / d - za * b;
    }
    // Up to here the depth row just carried z along; replace it so that depth depends on z alone.
    a.m[2][0] = 0;
    a.m[2][1] = 0;
    a.m[2][2] = za;
    a.m[2][3] = zb;
  }
  to4(a, m);
  set_err(errind, 0);
}

}  // extern "C"
