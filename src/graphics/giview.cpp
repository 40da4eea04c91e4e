/*
 * Sets and reads back view representations and converts points through a view. Both setters write
 * the matrices first, then the colours and flags, then the active state, and finish by setting the
 * display update state. Colour indexes pass through gi_mapcolr on the way in and again on the way
 * out, which restores them because exchanging 1 and 3 twice changes nothing. cvtwc builds on
 * gi_qviewrep and, for the reverse direction, on gi_bldvwmx.
 */
#include "graphics/giview.h"

#include <cmath>
#include <cstring>

#include "graphics/bd_graphics.h"
#include "phigs/phigs.h"
#include "tavrin.h"

void gi_setvwrep(const int32_t& wkid, const int32_t& viewi, const GiMx3 orient, const GiMx3 map,
                 const float clip[4], const int32_t& clipind, const int32_t& bgflag,
                 const int32_t& bgcol, const int32_t& bdflag, const int32_t& bdcol,
                 const int32_t& active) {
  const int32_t mbg = gi_mapcolr(bgcol), mbd = gi_mapcolr(bdcol);
  int32_t err = 0, wasactive = 0;
  pxqevaf(&wkid, &viewi, &err, &wasactive);
  // A view that is active and stays active is changed on screen, so the update state is set before
  // the change as well as after it. Modification mode 0 leaves quick update; the next zelupw
  // returns to it.
  if (wasactive == 1 && active == 1) gi_setdus(wkid, 4, 0);
  psvwr(&wkid, &viewi, orient, map, clip, &clipind);
  // Tests the current workstation in phstat, not the wkid argument. On 2 both flags are forced to
  // 4, whatever the caller passed.
  const bool hardcopy = phstat.wkid == 2;
  const int32_t bg = hardcopy ? 4 : bgflag, bd = hardcopy ? 4 : bdflag;
  const int32_t zero = 0, one = 1;
  int32_t scratch = 0;
  const float wv = 1.0f;
  pxsevwr(&wkid, &viewi, &zero, &one, &bg, &mbg, &scratch, &bd, &mbd, &scratch, &wv, &one);
  pxsevaf(&wkid, &viewi, &active);
  gi_setdus(wkid, 4, 0);
}

void gi_setvwrep3(const int32_t& wkid, const int32_t& viewi, const GiMx4 orient, const GiMx4 map,
                  const float clip[6], const int32_t& xyclip, const int32_t& bclip,
                  const int32_t& fclip, const int32_t& bgflag, const int32_t& bgcol,
                  const int32_t& bdflag, const int32_t& bdcol, const int32_t& active) {
  const int32_t mbg = gi_mapcolr(bgcol), mbd = gi_mapcolr(bdcol);
  int32_t err = 0, wasactive = 0;
  pxqevaf(&wkid, &viewi, &err, &wasactive);
  if (wasactive == 1 && active == 1) gi_setdus(wkid, 4, 2);
  psvwr3(&wkid, &viewi, orient, map, clip, &xyclip, &bclip, &fclip);
  const int32_t zero = 0, one = 1;
  int32_t scratch = 0;
  const float wv = 1.0f;
  pxsevwr(&wkid, &viewi, &zero, &one, &bgflag, &mbg, &scratch, &bdflag, &mbd, &scratch, &wv, &one);
  pxsevaf(&wkid, &viewi, &active);
  // Unlike gi_setvwrep, this leaves modification mode 2, so quick update stays in force.
  gi_setdus(wkid, 4, 2);
}

void gi_qviewrep(const int32_t& wkid, const int32_t& viewi, const int32_t& type, int32_t& err,
                 int32_t& vwupd, GiMx4 orient, GiMx4 map, float clip[6], int32_t& xyclip,
                 int32_t& bclip, int32_t& fclip, int32_t& bgflag, int32_t& bgcol, int32_t& bdflag,
                 int32_t& bdcol, int32_t& active) {
  pqvwr(&wkid, &viewi, &type, &err, &vwupd, orient, map, clip, &xyclip, &bclip, &fclip);
  if (err != 0) return;
  int32_t e2 = 0, bg = 0, bgc = 0, bd = 0, bdc = 0;
  pxqevwr(&wkid, &viewi, &e2, &bg, &bgc, &bd, &bdc);
  // Any background flag other than 1 reads back as 0, including the 4 set for hardcopy; the border
  // flag is returned as stored.
  bgflag = bg == 1 ? 1 : 0;
  bgcol = gi_mapcolr(bgc);
  bdflag = bd;
  bdcol = gi_mapcolr(bdc);
  pxqevaf(&wkid, &viewi, &e2, &active);
}

// Inverts by LU decomposition with scaled row pivoting, then solves once for each column of the
// unit matrix. The work is done in double on a copy, so matrix and inverse may be the same array.
// inverse starts as the unit matrix and stays so if a row is all zero, as there is no status to
// report it.
void gi_bldvwmx(const GiMx4 matrix, GiMx4 inverse) {
  constexpr int n = 4;
  constexpr double kTiny = 1.0e-20;
  double a[n][n];
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      a[i][j] = matrix[i][j];
      inverse[i][j] = i == j ? 1.0f : 0.0f;
    }
  double vv[n];
  for (int i = 0; i < n; ++i) {
    double big = 0.0;
    for (int j = 0; j < n; ++j) big = std::fmax(big, std::fabs(a[i][j]));
    if (big == 0.0) return;  // an all-zero row: no inverse
    // Scaling by the largest element lets pivots be compared fairly between rows of very different
    // size.
    vv[i] = 1.0 / big;
  }
  int indx[n];
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < j; ++i) {
      double sum = a[i][j];
      for (int k = 0; k < i; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
    }
    double big = 0.0;
    int imax = j;
    for (int i = j; i < n; ++i) {
      double sum = a[i][j];
      for (int k = 0; k < j; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
      const double dum = vv[i] * std::fabs(sum);
      if (dum >= big) {  // ties: the later row
        big = dum;
        imax = i;
      }
    }
    if (j != imax) {
      for (int k = 0; k < n; ++k) std::swap(a[imax][k], a[j][k]);
      // One way is enough: the scale of row j is not read again once its column is done.
      vv[imax] = vv[j];
    }
    indx[j] = imax;
    // A zero pivot would be divided by below; the tiny value keeps the arithmetic going for a
    // singular matrix.
    if (a[j][j] == 0.0) a[j][j] = kTiny;
    if (j != n - 1) {
      const double dum = 1.0 / a[j][j];
      for (int i = j + 1; i < n; ++i) a[i][j] *= dum;
    }
  }
  for (int col = 0; col < n; ++col) {
    double b[n] = {0, 0, 0, 0};
    b[col] = 1.0;
    int ii = -1;
    for (int i = 0; i < n; ++i) {
      // Applies the recorded row exchanges to the right-hand side while substituting forward.
      const int ip = indx[i];
      double sum = b[ip];
      b[ip] = b[i];
      if (ii >= 0) {
        for (int j = ii; j < i; ++j) sum -= a[i][j] * b[j];
      } else if (sum != 0.0) {
        ii = i;  // the leading zeros of the right-hand side are skipped
      }
      b[i] = sum;
    }
    for (int i = n - 1; i >= 0; --i) {
      double sum = b[i];
      for (int j = i + 1; j < n; ++j) sum -= a[i][j] * b[j];
      b[i] = sum / a[i][i];
    }
    for (int i = 0; i < n; ++i) inverse[i][col] = static_cast<float>(b[i]);
  }
}

extern "C" TAVRIN_API void cvtwc(int32_t* mode, int32_t* viewi, float* x, float* y, float* z,
                                 float* xo, float* yo, float* zo) {
  if (mode == nullptr || viewi == nullptr || x == nullptr || y == nullptr || z == nullptr ||
      xo == nullptr || yo == nullptr || zo == nullptr)
    return;
  if (*mode != 0 && *mode != 1) return;
  float orient[4][4], map[4][4], clip[6];
  int32_t err = 0, upd = 0, xy = 0, bc = 0, fc = 0, bg = 0, bgc = 0, bd = 0, bdc = 0, act = 0;
  gi_qviewrep(phstat.wkid, *viewi, 1, err, upd, orient, map, clip, xy, bc, fc, bg, bgc, bd, bdc,
              act);
  // A view index the library refuses leaves the outputs as they were.
  if (err != 0) return;
  float m[4][4];
  // The orientation acts on the point first and the mapping second, hence this order. Mode 0 uses
  // the product, mode 1 its inverse.
  gi_pcom3(map, orient, err, m);
  if (err != 0) return;
  // Results are collected here and copied out only on success, so a failed call changes no output
  // and the caller may pass the same variables for input and output.
  float r[3];
  if (*mode == 0) {
    gi_ptp3(*x, *y, *z, m, err, r[0], r[1], r[2]);
  } else {
    float inv[4][4];
    gi_bldvwmx(m, inv);
    gi_ptp3(*x, *y, *z, inv, err, r[0], r[1], r[2]);
  }
  if (err != 0) return;
  *xo = r[0];
  *yo = r[1];
  *zo = r[2];
}
