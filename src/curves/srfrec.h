// Spline surface records (SRFREC): a tensor-product spline in u and v packed into nested
// blocks like the curve records of splrec.h and named by the same holder (SPLHOLD):
// layout and creation, header, ranges, knots and control points, and the span searches
// of one direction.
//
// Record words (offsets from the record start; a new record has exactly this shape, the
// operations read the five offsets from words 6 to 10):
//   0-3    container: kind 2, id 6; allocated length; used length; spare
//   4-13   offset table: kind 3, id 7, length 10; header, ranges, u knots, v knots,
//          coordinates; 0, 0, 0
//   14-29  header block: kind 5, id 8, length 16; header words 0-13 (SFH_*)
//   30-    range-and-knot block: kind 6, id 9; u low, u high, v low, v high, the
//          nu + ku u knots, the nv + kv v knots (doubles)
//   then   coordinate block: kind 6, id 10; coordinate c of point (i, j) is double
//          (j - 1) * dim * nu + (i - 1) * dim + c (nu, nv the room in each direction)
// Every operation resolves the holder through srf_resolve; a record that fails reads as
// empty (orders, counts and dim 0, getters give zeros) and writers store nothing.
// Indexes into a sound record are trusted.
#pragma once

#include <cstdint>

#include "curves/splrec.h"

// Record words.
enum : int32_t {
  SF_OHDR = 6,     // offset of the surface header
  SF_ORANGE = 7,   // offset of the parameter ranges
  SF_OUKNOT = 8,   // offset of the first u knot
  SF_OVKNOT = 9,   // offset of the first v knot
  SF_OCOORD = 10,  // offset of the first coordinate
};
// Surface header words, relative to the header offset.
enum : int32_t {
  SFH_KU = 0,     // ku in bits 0-15, rational kind in u in bits 16-31
  SFH_KV = 1,     // kv and rational kind in v
  SFH_DIM = 2,    // doubles per control point
  SFH_NU = 3,     // control points in use in u
  SFH_NV = 4,     // in v
  SFH_ROOMU = 5,  // room in u: the leading count of the coordinate block
  SFH_ROOMV = 6,  // room in v
};

// A resolved surface record: its first word and what the checks read from it.
struct SRFREC {
  int32_t* rec = nullptr;  // nullptr: the holder names no sound surface record
  ELEM_REF elem{0, 0};     // holding element; off 0 for an inline record
  int32_t room = 0;        // words the record may take
  int32_t ku = 0, kv = 0, kindu = 0, kindv = 0, dim = 0;
  int32_t nu = 0, nv = 0;        // control points in use
  int32_t roomu = 0, roomv = 0;  // control points the coordinate block has room for
  int32_t ohdr = 0, orange = 0, ouknot = 0, ovknot = 0, ocoord = 0;
};

// Resolves and checks the holder's surface record; false (and r.rec nullptr) when unsound.
bool srf_resolve(const int32_t* hold, SRFREC& r);
// Record length; -1 when an order, dim or room is out of range or the length does not fit.
int64_t srf_reclen(int64_t ku, int64_t kv, int64_t dim, int64_t nu, int64_t nv);

// Layout and creation. Status 0; -1 when an inline record does not fit the holder; 10 for
// a storage digit other than 1, 2 and 3 or dimensions that give no record; the element
// store's status otherwise.
void bsp_srfnew(const int32_t& mode, int32_t* hold, const int32_t* desc, const int32_t& ku,
                const int32_t& kv, const int32_t& kindu, const int32_t& kindv, const int32_t& dim,
                const int32_t& nu, const int32_t& nv, const double* uknots, const double* vknots,
                const double* pts, int32_t& status);
void bsp_srfstore(const int32_t& digit, int32_t* hold, const int32_t* desc, const int32_t& ku,
                  const int32_t& kv, const int32_t& kindu, const int32_t& kindv, const int32_t& dim,
                  const int32_t& nu, const int32_t& nv, int32_t& status);
void bsp_srflayout(int32_t* rec, const int32_t& base, const int32_t& ku, const int32_t& kv,
                   const int32_t& kindu, const int32_t& kindv, const int32_t& dim,
                   const int32_t& nu, const int32_t& nv, const int32_t& len);
// len -1 when the dimensions give no record (see srf_reclen).
void bsp_srfsize(const int32_t& ku, const int32_t& kv, const int32_t& kindu, const int32_t& kindv,
                 const int32_t& dim, const int32_t& nu, const int32_t& nv, int32_t& len);
void bsp_srfblkoffs(const int32_t* rec, const int32_t& base, int32_t& hdr, int32_t& ranges,
                    int32_t& uknots, int32_t& vknots, int32_t& coords);

// Header and ranges.
void bsp_srfhdr(const int32_t* hold, int32_t& ku, int32_t& kv, int32_t& kindu, int32_t& kindv,
                int32_t& dim, int32_t& nu, int32_t& nv);
// Writes header words 0 to 9: counts in use 0, words 8 and 9 set to 1.
void bsp_srfhdrput(int32_t* hdr, const int32_t& ku, const int32_t& kv, const int32_t& kindu,
                   const int32_t& kindv, const int32_t& dim, const int32_t& roomu,
                   const int32_t& roomv);
void bsp_srfgetrng(const int32_t* hold, double& ulo, double& uhi, double& vlo, double& vhi,
                   double& tku, double& tnu1, double& tkv, double& tnv1);
// Stores each range clipped to its domain t_k .. t_(n+1); no change notice.
void bsp_srfcliprng(int32_t* hold, const double& ulo, const double& uhi, const double& vlo,
                    const double& vhi);

// Control points: packed blocks of dim doubles a point, the u index running fastest.
void bsp_srfgetpts(const int32_t* hold, const int32_t& i0, const int32_t& j0, const int32_t& mu,
                   const int32_t& mv, double* out);
// The record form of bsp_srfgetpts, on a resolved record (nothing for an unsound one).
void srf_getpts(const SRFREC& r, int32_t i0, int32_t j0, int32_t mu, int32_t mv, double* out);
void bsp_srfputpts(int32_t* hold, const int32_t& i0, const int32_t& j0, const int32_t& mu,
                   const int32_t& mv, const double* pts);
// Copies the mu x mv block of A at (ia, ja) into B at (ib, jb); the flags name A's
// directions. A copy between records of different dim stores nothing.
void bsp_srfcopypts(const int32_t& exch, const int32_t& revu, const int32_t& revv,
                    const int32_t& mu, const int32_t& mv, const int32_t* holda,
                    const int32_t& unuseda, const int32_t& ia, const int32_t& ja, int32_t* holdb,
                    const int32_t& unusedb, const int32_t& ib, const int32_t& jb);
// The record form of bsp_srfcopypts, on resolved records (which may be the same one).
void bsp_srfptcopy(const int32_t& exch, const int32_t& revu, const int32_t& revv, const int32_t& mu,
                   const int32_t& mv, const SRFREC& a, const int32_t& ia, const int32_t& ja,
                   const SRFREC& b, const int32_t& ib, const int32_t& jb);
// Point (si + a, sj + b) of src to point (di + a, dj + b) of dst, a < mu, b < mv; the
// leading counts are the points per row in u of each array.
void bsp_ptblock(const double* src, double* dst, const int32_t& si, const int32_t& sj,
                 const int32_t& di, const int32_t& dj, const int32_t& mu, const int32_t& mv,
                 const int32_t& dim, const int32_t& sld, const int32_t& dld);

// Knots; direction 1 is u, 2 is v, any other direction does nothing.
void bsp_srfkblk(const int32_t* hold, const int32_t& dir, const int32_t& i, const int32_t& j,
                 const int32_t& m, double* out);
// The record form of bsp_srfkblk, on a resolved record (zeros for an unsound one).
void srf_kblk(const SRFREC& r, int32_t dir, int32_t i, int32_t j, int32_t m, double* out);
// The m + k - 2 knots from knot s + 1 on (k the direction's order).
void bsp_srfknots(const int32_t* hold, const int32_t& dir, const int32_t& s, const int32_t& m,
                  double* out);
void bsp_srfputknots(int32_t* hold, const int32_t& dir, const int32_t& i, const int32_t& j,
                     const int32_t& m, const double* knots);
// Knots i + 1 .. i + m become a * t + b.
void bsp_srfkscale(int32_t* hold, const int32_t& unused, const int32_t& dir, const int32_t& i,
                   const int32_t& m, const double& a, const double& b);
// m doubles from src[ss] on (1-based) to dst[ds] on, reversed when rev is not 0.
void bsp_knotcopy(const int32_t& rev, const int32_t& m, const double* src, const int32_t& ss,
                  double* dst, const int32_t& ds);

// Span search and walks of one direction (the curve rules on that direction's knots,
// order and count in use); any other direction writes no output.
void bsp_srfspan(const int32_t* hold, const int32_t& dir, const double& t, int32_t& s, double& tlo,
                 double& thi, int32_t& code);
void bsp_srfknotnx(const int32_t* hold, const int32_t& dir, const int32_t& s0, int32_t& s,
                   int32_t& d, double& ta, double& tb);
void bsp_srfknotpv(const int32_t* hold, const int32_t& dir, const int32_t& s0, int32_t& s,
                   int32_t& d, double& ta, double& tb);
