/*
 * Sorts element type codes, with sub-types where they matter, into small integer classes by
 * switches, range tests and per-type tables. Just one piece of state exists, the name buffer that
 * el_catstart must fill before it is read; the classifying functions don't touch it. The queries
 * with a mode argument read the types from the element header in mode 0 and otherwise take a bare
 * code, and both overloads end in the same two helpers, el_refkindof and el_isgroupkind. Zero
 * means no class, except in el_storclass, whose fallback is 1.
 */
#include "model/eltype.h"

#include <cstring>

#include "model/elhdr.h"

// No terminating zero stands between or after the names, so a reader must take exactly 18
// characters; category 5 starts at 18 * 4 = 72.
char el_catnames[6 * 18];

namespace {

// Category by sub-type 0-14 for the five types whose category depends on it.
constexpr int8_t kCat2[15] = {1, 4, 4, 4, 4, 4, 4, 6, 6, 3, 3, 6, 4, 1, 1};
constexpr int8_t kCat3[15] = {1, 6, 6, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int8_t kCat12[15] = {1, 1, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0};
constexpr int8_t kCat21[15] = {1, 6, 6, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int8_t kCat3018[15] = {0, 6, 6, 6, 3, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Sub-types beyond the tables have no category.
int32_t by_sub(const int8_t* t, int32_t sub) {
  // Both bounds are needed, since a sub-type read from an element indexes the table directly.
  return sub >= 0 && sub < 15 ? t[sub] : 0;
}

}  // namespace

void el_catstart() {
  static const char* const names[6] = {"2-D GEOMETRY      ", "3-D WIREFRAME     ",
                                       "TEXT              ", "DIMENSION         ",
                                       "SURFACES          ", "SYMBOLS AND DITTOS"};
  // Copies 18 bytes and leaves the literal's terminating zero behind, so a new name must be padded
  // to the full 18.
  for (int k = 0; k < 6; ++k) std::memcpy(el_catnames + 18 * k, names[k], 18);
}

// The result is the 1-based index of a name in el_catnames, or 0. Type 2 with sub-type 9 reads
// kCat2[9] = 3, which is TEXT. Above 3999 the sub-type plays no part.
int32_t el_category(const int32_t& type, const int32_t& sub) {
  if (type <= 3999) {
    switch (type) {
      case 2:
        return by_sub(kCat2, sub);
      case 3:
        return by_sub(kCat3, sub);
      case 12:
        return by_sub(kCat12, sub);
      case 21:
        return by_sub(kCat21, sub);
      case 1002:
        return 3;
      case 2001:
      case 2002:
      case 2005:
        return 6;
      case 3014:
        return sub == 2 ? 3 : 1;
      case 2010:
      case 2011:
      case 3025:
        return 1;
      case 3015:
      case 3016:
      case 3020:
      case 3021:
      case 3022:
        return 4;
      case 3018:
        return by_sub(kCat3018, sub);
      default:
        return 0;
    }
  }
  switch (type) {
    case 14000:
    case 14010:
      return 6;
    case 11000:
    case 11003:
    case 11004:
    case 11005:
    case 11008:
    case 11010:
    case 15000:
      return 2;
    case 12000:
    case 12005:
      return 5;
    case 13000:
      return 3;
    default:
      return 0;
  }
}

// Codes that fall between the ranges, such as 3007, 3100 or 20600, end in class 1.
void el_storclass(const int32_t& type, int32_t& cls) {
  if (type < 3000)
    cls = 2;
  else if (type == 3006 || (type >= 3008 && type <= 3099))
    cls = 3;
  else if (type >= 10000 && type <= 15999)
    cls = 4;
  else if (type >= 16000 && type <= 19999)
    cls = 5;
  else if (type >= 20000 && type <= 20499)
    cls = 6;
  else if (type >= 20500 && type <= 20599)
    cls = 7;
  else if (type >= 25000 && type <= 29999)
    cls = 8;
  else if (type >= 30000 && type < 40000)
    cls = 9;
  else
    cls = 1;
}

int32_t el_refkindof(int32_t type) {
  switch (type) {
    case 3014:
    case 3015:
    case 3016:
    case 3018:
    case 3020:
    case 3021:
    case 3022:
    case 3025:
    case 3500:
    case 3510:
    case 15000:
      return 1;
    case 3010:
    case 3011:
    case 17010:
    case 17015:
    case 17020:
    case 17030:
    case 31400:
      return 2;
    case 3012:
    case 3013:
    case 17000:
      return 3;
    default:
      return 0;
  }
}

bool el_isgroupkind(int32_t type) {
  return type == 3009 || type == 3050 || type == 18000 || type == 18100;
}

// In mode 0 pair must be writable and is zeroed again when the type has no reference kind. In
// other modes e.hdl carries the type code and pair is left untouched.
int32_t el_typeclass3(const int32_t& mode, const ELEM_REF& e, int32_t* pair, int32_t& kind) {
  int32_t t = 0, s = 0;
  if (mode == 0) {
    el_gettypes(e, t, s);
    pair[0] = t;
    pair[1] = s;
  } else {
    t = e.hdl;
  }
  kind = el_refkindof(t);
  if (kind == 0 && mode == 0) pair[0] = pair[1] = 0;
  return kind != 0 ? 1 : 0;
}

int32_t el_typeclass3(const int32_t& mode, const int32_t* arg, int32_t* pair, int32_t& kind) {
  if (mode == 0) return el_typeclass3(mode, ELEM_REF{arg[0], arg[1]}, pair, kind);
  // Reads arg[0] alone, so a caller may pass a one-word array when mode is not 0, as at_hasattr
  // does.
  kind = el_refkindof(arg[0]);
  return kind != 0 ? 1 : 0;
}

int32_t el_isinstyp(const int32_t& mode, const ELEM_REF& e, int32_t* pair, int32_t& flag) {
  int32_t t = 0, s = 0;
  if (mode == 0) {
    el_gettypes(e, t, s);
    pair[0] = t;
    pair[1] = s;
  } else {
    t = e.hdl;
  }
  flag = el_isgroupkind(t) ? 1 : 0;
  if (flag == 0 && mode == 0) pair[0] = pair[1] = 0;
  return flag;
}

int32_t el_isinstyp(const int32_t& mode, const int32_t* arg, int32_t* pair, int32_t& flag) {
  if (mode == 0) return el_isinstyp(mode, ELEM_REF{arg[0], arg[1]}, pair, flag);
  flag = el_isgroupkind(arg[0]) ? 1 : 0;
  return flag;
}

// The order of the tests matters: 2002 with sub-type 40 or 41, and 3500, 3510 and 3520, must be
// caught before the wider ranges that contain them.
void el_reckind(const int32_t& type, const int32_t& sub, int32_t& kind) {
  if (type == 0 || type == 1)
    kind = 1;
  else if (type >= 2 && type <= 999)
    kind = 2;
  else if (type == 1002)
    kind = sub == 60 ? 22 : (sub >= 50 && sub <= 52) ? 21 : 13;
  else if (type == 2002 && (sub == 40 || sub == 41))
    kind = 31;
  else if (type >= 2000 && type <= 2999)
    kind = 4;
  else if (type == 3500)
    kind = 23;
  else if (type == 3510)
    kind = 24;
  else if (type == 3520)
    kind = 25;
  else if (type >= 3000 && type <= 3999)
    kind = 15;
  else
    kind = 0;
}
