/*
 * Holds the import's state for the dimension being converted, and turns source codes into kinds,
 * types and report lines. dt_dimststart and dt_dimstclear reset the shared DTDIMST area, and
 * dt_dimtype stores the kind there. dt_dimname words its message by the marks in that area and
 * leaves the view it named in DTEXP, so a later call without a view names the same one. dt_dimunit
 * uses no shared state.
 */
#include "datatran/import/dtdimst.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/units.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/common/dtread.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "modelfile/upgrade/mfupg.h"
#include "tavrin.h"

DTDIMST_AREA DTDIMST;

void dt_dimststart() {
  DTDIMST = DTDIMST_AREA{};
}

// Resets the state between dimensions but carries the approximation group and its use mark over;
// only dt_dimststart clears those.
void dt_dimstclear() {
  const ELEM_REF grp = DTDIMST.approxgrp;
  const int32_t used = DTDIMST.approxused;
  DTDIMST = DTDIMST_AREA{};
  DTDIMST.approxgrp = grp;
  DTDIMST.approxused = used;
}

namespace {

constexpr int32_t kMsgName = 800364, kMsgApprox = 800366, kMsgWhere = 800367;
constexpr int32_t kLocLen = 34, kValueLen = 60;

// Kind 1, 2 or 3 of a dimension line whose normal is (nx, ny) in the current view.
int32_t direction_kind(const int32_t& first) {
  double n[2] = {0.0, 0.0};
  // When first lies outside the area the normal stays zero, a becomes 0 and the kind is 2.
  if (dt_inarea(first, 3)) dt_readelem(first, 2, 0, n);
  int32_t vk = 0, vref[2] = {0, 0};
  getvdt(&vk, vref);
  double place[5] = {0, 0, 1, 0, 1};
  el_viewplace2(ELEM_REF{vref[0], vref[1]}, place);
  const double c = place[2], s = place[3];
  // The normal's part along the view's second axis (-s, c): 1 for a dimension line along
  // the view's x axis, 0 for one along its y axis.
  const double a = std::fabs(c * n[1] - s * n[0]);
  // In an unturned view (c = 1, s = 0) normal (0, 1) gives a = 1 and kind 1, (1, 0) gives 0 and
  // kind 2, and (0.6, 0.8) gives 0.8 and kind 3.
  const double e = drwunits.pttol;
  if (a < e) return 2;
  if (a > 1.0 - e) return 1;
  return 3;
}

void put_int(char* at, int32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%4d", v);
  std::memcpy(at, b, 4);
}

void put_real(char* at, double v) {
  char b[64];
  // snprintf returns the full length: 1234.5 fits, padded to nine characters, while 1000000 needs
  // ten and is shown as stars.
  const int n = std::snprintf(b, sizeof b, "%9.2f", v);
  // A value too wide for its field shows its last nine characters' room as stars.
  if (n > 9)
    std::memset(at, '*', 9);
  else
    std::memcpy(at, b, 9);
}

}  // namespace

// The kind is stored on every call, but type changes only in mode 2, for a form from 0 to 8 with a
// table entry. Code 4 with form 8 gives kind 7 and type 3022; with form 2 the entry is 0 and the
// caller's type stays. Codes 16 and 18 set type whatever the mode and form.
void dt_dimtype(const int32_t& mode, const int32_t& code, const int32_t& first, const int32_t& form,
                int32_t& type) {
  int32_t kind = 1;
  // Types by form code 0..8 (0: the table gives none).
  static constexpr int32_t kLinear[9] = {3020, 3021, 0, 0, 0, 3015, 0, 0, 0};
  static constexpr int32_t kNormal[9] = {3020, 3021, 0, 3016, 0, 3015, 0, 0, 3022};
  static constexpr int32_t kRadial[9] = {3020, 0, 3016, 0, 0, 3015, 0, 0, 3022};
  static constexpr int32_t kDatum[9] = {3020, 3021, 0, 3016, 3020, 0, 3015, 0, 3022};
  static constexpr int32_t kChamfer[9] = {3020, 3021, 3016, 0, 0, 3015, 0, 0, 3022};
  const int32_t* table = kLinear;
  int32_t angle3 = 0;  // the type of form 3 for the angle and curve codes
  switch (code) {
    case 2:
      kind = 2;
      break;
    case 3:
      kind = 3;
      break;
    case 4:
    case 19:
      kind = 7, table = kNormal;
      break;
    case 5:
    case 12:
      kind = 9, table = kRadial;
      break;
    case 6:
    case 13:
      kind = 10, table = kRadial;
      break;
    case 7:
    case 21:
      kind = 8, angle3 = code == 7 ? 3022 : 3016;
      break;
    case 8:
    case 20:
    case 22:
      kind = 11, angle3 = code == 8 ? 3021 : code == 20 ? 3022 : 3016;
      break;
    case 9:
    case 14:
      kind = 4, table = kDatum;
      break;
    case 10:
    case 15:
      kind = 5, table = kDatum;
      break;
    case 11:
    case 17:
      kind = 13, table = kChamfer;
      break;
    case 16:
    case 18:
      DTDIMST.kind = direction_kind(first);
      type = code == 16 ? 3016 : 3022;
      return;
    default:
      kind = 1;
  }
  DTDIMST.kind = kind;
  if (mode != 2 || form < 0 || form > 8) return;
  int32_t t = 0;
  // Codes that share one of these kinds differ only in form 3: code 7 gives 3022 there, code 21
  // gives 3016.
  if (kind == 8 || kind == 11) {
    t = form == 0 ? 3020 : form == 5 ? 3015 : form == 3 ? angle3 : 0;
  } else {
    t = table[form];
  }
  if (t != 0) type = t;
}

// Compares u with the millimetres, centimetres, metres and feet in an inch, for results 1 to 4,
// the bounds excluded. With u = 2.54 and e = 0.001 the second entry matches and the result is 2. A
// factor of exactly 1 gives 5, as does one that matches nothing.
int32_t dt_dimunit(const double& u, const double& e) {
  if (u == 1.0) return 5;
  const double base[4] = {25.4, 2.54, 0.0254, 1.0 / 12.0};
  for (int32_t k = 0; k < 4; ++k)
    if (u > base[k] - e && u < base[k] + e) return k + 1;
  return 5;
}

void dt_dimname(const int32_t& offset, const int32_t& kind, double* point, const ELEM_REF& view) {
  if (offset == 0) return;
  // len includes the trailing blank that separates the name from the next word.
  struct Name {
    const char* text;
    int32_t len;
  };
  Name nm{"Unknown ", 8};
  // Only the datum names use these marks, and suspect wins when both are set.
  const bool sus = DTDIMST.suspect != 0, flg = DTDIMST.flagged != 0;
  switch (kind) {
    case 1:
      nm = {"Horizontal ", 11};
      break;
    case 2:
      nm = {"Vertical ", 9};
      break;
    case 3:
      nm = {"Parallel ", 9};
      break;
    case 4:
      nm = sus ? Name{"Suspect Horz Datum ", 19} : flg ? Name{"Flagged Horz Datum ", 19} : Name{"Horz Datum ", 11};
      break;
    case 5:
      nm = sus ? Name{"Suspect Vert Datum ", 19} : flg ? Name{"Flagged Vert Datum ", 19} : Name{"Vert Datum ", 11};
      break;
    case 7:
      nm = {"Normal ", 7};
      break;
    case 8:
      nm = {"Angle ", 6};
      break;
    case 9:
      nm = {"Radius ", 7};
      break;
    case 10:
      nm = {"Diameter ", 9};
      break;
    case 11:
      nm = {"Curve ", 6};
      break;
    case 12:
      nm = {"Spline ", 7};
      break;
    case 13:
      nm = {"Chamfer ", 8};
      break;
    default:
      break;
  }
  // A positive offset is a view whose name and placement are looked up; a negative one is itself
  // the detail number. Zero leaves DTEXP as it was.
  if (view.off > 0) {
    DTEXP.viewnum = 0;
    char name[5] = {' ', ' ', ' ', ' ', 0};
    ELEM_REF v = view;
    int32_t st = 0;
    el_byname4(2, name, v, st);
    std::memcpy(DTEXP.viewname, name, 4);
    ELEM_REF xf{0, 0};
    mf_find2000(view, xf);
    DTEXP.viewxf = xf;
  } else if (view.off < 0) {
    DTEXP.viewnum = view.off;
  }
  // The detail form fills it exactly: 7 + 4 + 4 + 9 + 1 + 9 = 34.
  char loc[kLocLen];
  std::memset(loc, ' ', sizeof loc);
  const bool detail = DTEXP.viewnum < 0;
  // A point of exactly (0, 0) counts as no position, so only the view or detail is named.
  if (point[0] == 0.0 && point[1] == 0.0) {
    if (detail) {
      std::memcpy(loc, "detail ", 7);
      put_int(loc + 7, std::abs(DTEXP.viewnum));
    } else {
      std::memcpy(loc, "view ", 5);
      std::memcpy(loc + 5, DTEXP.viewname, 4);
    }
  } else if (detail) {
    std::memcpy(loc, "detail ", 7);
    put_int(loc + 7, std::abs(DTEXP.viewnum));
    std::memcpy(loc + 11, " at ", 4);
    put_real(loc + 15, point[0]);
    loc[24] = ',';
    put_real(loc + 25, point[1]);
  } else {
    double p[5] = {0, 0, 1, 0, 1};
    if (DTEXP.viewxf.off != 0) el_getpts(DTEXP.viewxf, 5, 0, p);
    // Undoes the view's placement: origin off, scale out, rotation back. With origin (10, 20),
    // scale 2 and a quarter turn (p[2] = 0, p[3] = 1), the point (10, 26) becomes (0, 3) and then
    // (3, 0). The result replaces the caller's point.
    double dx = point[0] - p[0], dy = point[1] - p[1];
    if (p[4] != 0.0) {
      dx /= p[4];
      dy /= p[4];
    }
    point[0] = dx * p[2] + dy * p[3];
    point[1] = dy * p[2] - dx * p[3];
    std::memcpy(loc, "view ", 5);
    std::memcpy(loc + 5, DTEXP.viewname, 4);
    std::memcpy(loc + 9, " at ", 4);
    put_real(loc + 13, point[0]);
    loc[22] = ',';
    put_real(loc + 23, point[1]);
  }
  char value[kValueLen + kLocLen + 40];
  std::memset(value, ' ', sizeof value);
  int32_t n = 0;
  const auto add = [&](const char* s, int32_t len) {
    std::memcpy(value + n, s, static_cast<size_t>(len));
    n += len;
  };
  if (DTDIMST.approx == 0) {
    add("type ", 5);
    add(nm.text, nm.len);
    add("in ", 3);
    add(loc, kLocLen);
    dt_rptval(kMsgName, DTRPT, 0, 1, value, kValueLen);
  } else {
    // The longer wording leaves no room for the location within kValueLen, so that follows as a
    // message of its own.
    add("Dimension type ", 15);
    add(nm.text, nm.len);
    add("located in ", 11);
    dt_rptval(kMsgApprox, DTRPT, 0, 1, value, kValueLen);
    dt_rptval(kMsgWhere, DTRPT, 0, 1, loc, kLocLen);
  }
}
