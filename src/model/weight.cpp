/*
 * Computes how much an element counts towards its model's size and keeps the running total in the
 * model record. el_weight derives the weight from the header words, the value count and, for
 * conics, the values; the adding functions put it on the total unless the limit would be reached,
 * and md_subsize takes it off again. The formulas also depend on shared state, the double-weight
 * flag and the version in mf_ca. Weighing is not a pure query: some types change the second count
 * or the counted flag of the current model's record, so an extra call can alter later results.
 */
#include "model/weight.h"

#include <cmath>
#include <vector>

#include "base/blkall.h"
#include "model/attr.h"
#include "model/elarray.h"
#include "modelfile/mfrecs.h"
#include "tasks/view/vwplt.h"

namespace {

// Record words of the counts.
constexpr int kSize = MR_SIZE;         // word 31: the size count
constexpr int kCount2 = MR_SIZE + 1;   // word 32: the second count
constexpr int kCounted = MR_SIZE + 2;  // byte 0 of word 33: the counted flag

// Replaces the low byte only; the other three bytes of the word are kept. A null record is
// ignored.
void set_counted(int32_t* rec) {
  if (rec != nullptr)
    rec[kCounted] = static_cast<int32_t>((static_cast<uint32_t>(rec[kCounted]) & 0xFFFFFF00u) | 1u);
}

bool dbl_weight() {
  return mf_ca.w[MF_CA_DBLWT] == 1;
}

// System models (slot 200 and above) other than 217 are not limited.
bool exempt(int32_t handle) {
  int32_t slot = handle & 255;
  return slot >= 200 && slot != 217;
}

// Sums a shape-dependent weight over k rounds of ten values; n = 16 gives k = 1, n = 26 gives 2.
// The highest index read is 10k, which is at most n - 6. With a = c = 1 and b = 2, t is 2, u is
// 2/3 and m is 6.67, so the round adds 16 and the weight is 90, or 181 when doubled.
int32_t conic_weight(const double* v, int32_t n) {
  bool D = dbl_weight();
  int32_t k = (n - 6) / 10;
  // Too few values, or none passed, gives a fixed weight instead of reading v.
  if (k < 1 || v == nullptr) return D ? 21 : 10;
  int64_t sum = 0;
  for (int32_t r = 1; r <= k; ++r) {
    double a = v[10 * r - 2], b = v[10 * r - 1], c = v[10 * r];
    double t = a + 0.5 * b;
    double u = t / (std::sqrt(a * c) + t);
    double m = 20.0 * 2.0 * std::fabs(u - 0.5);
    // A degenerate conic (no finite shape value) adds only its round's base weight.
    int32_t mi = std::isfinite(m) && m < 1.0e6 ? static_cast<int32_t>(m) : 0;
    sum += mi + 10;
  }
  int64_t w = 5 * sum + 10;
  if (D) w = 2 * w + 1;
  return w > INT32_MAX ? INT32_MAX : static_cast<int32_t>(w);
}

// A non-zero count costs itself plus 2; the second one counts from version 2100 on. Counts 10 and
// 4 give 12 before that version and 18 from it.
int32_t attr_table_weight() {
  ELEM_REF tab{0, 0};
  int32_t st = 0;
  at_gettab(2, tab, st);
  if (st > 0) return 0;
  int32_t c1 = 0, c2 = 0;
  at_getval(2, 1, 0.0, c1, st);
  at_getval(2, 2, 0.0, c2, st);
  int32_t w = c1 != 0 ? c1 + 2 : 0;
  if (mf_ca.w[MF_CA_VERSION] >= 2100 && c2 != 0) w += c2 + 2;
  return w;
}

}  // namespace

void el_weightsub(const int32_t& mode, const int32_t* info, const double* /*values*/,
                  const int32_t& n, int32_t& w) {
  int32_t s = info[1];
  if (mf_ca.w[MF_CA_VERSION] >= 2100 && mode == 1) {
    // With n = 2 this is 9; n = 0 would give -5 and is raised to 0 at the end. In the other
    // branches n plays no part.
    w = s == 12 ? 12 : 7 * n - 5;
  } else if (s >= 1 && s <= 6) {
    w = 9;
  } else if (s == 7) {
    w = 7;
  } else if (s == 8 || s == 11) {
    w = 11;
  } else if (s == 9 || s == 10) {
    w = 6;
  } else {
    w = s == 12 ? 12 : 0;
  }
  if (w < 0) w = 0;
}

void el_weight(const int32_t* info, const double* values, const int32_t& n, int32_t& w) {
  const int32_t t = info[0], s = info[1];
  const bool D = dbl_weight();
  const int32_t ver = mf_ca.w[MF_CA_VERSION];
  int32_t* cur = md_recptr(md_ctl.curmdl);
  bool unlisted = false;  // a sub-type the table does not list for a type that lists some
  int64_t x = 0;
  switch (t) {
    case 1:
      if (s == 0 || s == 1)
        x = D ? 7 : 3;
      else if (s == 5)
        x = D ? 9 : 4;
      break;
    case 2:
      if (s == 0)
        x = D ? 13 : 6;
      else if (s == 8)
        x = 5;
      else if (s == 13 || s == 14)
        x = 6;
      else
        unlisted = true;
      break;
    case 3:
      if (s == 0)
        x = D ? 13 : 6;
      else if (s == 2)
        x = 4;
      else
        unlisted = true;
      break;
    case 12:
      if (s == 1)
        x = D ? 21 : 10;
      else if (s == 2)
        x = D ? 15 : 7;
      else if (s == 3)
        x = D ? 2 * (static_cast<int64_t>(n) + 3) : n + 3;
      else if (s == 4)
        x = conic_weight(values, n);
      else
        unlisted = true;
      break;
    case 21:
      // For n = 4 this gives 9 with double weight and 6 without.
      if (s == 0)
        x = D ? 2 * static_cast<int64_t>(n) + 1 : n + 2;
      else if (s == 1)
        x = 5;
      else if (s == 2)
        x = 10;
      else if (s == 3)
        x = 8 * ((static_cast<int64_t>(n) - 1) / 2 - 1);
      else
        unlisted = true;
      break;
    case 1002:
      x = s == 1 ? n + 5 : s == 2 ? static_cast<int64_t>(n) - 9 : n + 1;
      break;
    case 2000:
      x = 13;
      break;
    case 2001:
    case 2005:
      x = D ? 14 : 7;
      break;
    case 2002:
      if (s == 0 || s == 1)
        x = 8;
      else if (s == 3)
        x = 5;
      else if (s == 4)
        x = 6;
      else if (s == 20)
        x = D ? 23 : 16;
      else
        unlisted = true;
      break;
    case 2003: {
      char name[20];
      double v[6];
      int32_t fmtword = 0, nosheet = 1;
      vw_pltrec(v, name, fmtword, nosheet);
      // nosheet starts at 1, so the record weighs nothing unless vw_pltrec sets it to 0.
      x = nosheet == 0 ? 17 : 0;
      break;
    }
    case 2004:
      x = D ? 2 * (static_cast<int64_t>(n) + 2) : n + 2;
      break;
    case 2010:
      x = static_cast<int64_t>(n) + 4;
      break;
    case 2011:
      x = n;
      break;
    case 3006:
      x = s == 0 ? 28 : s == 1 ? 36 : 0;
      break;
    case 3008:
      x = static_cast<int64_t>(n) + 1;
      break;
    case 3009:
      if (s == 0) {
        // The division drops the remainder: n = 25 gives 2 * 5 + 10 = 20, or 41 when doubled.
        x = (n / 10) * 5 + 10;
        if (D) x = 2 * x + 1;
      } else if (s == 4) {
        x = n;
      } else {
        unlisted = true;
      }
      break;
    case 3012: {
      x = (static_cast<int64_t>(n) + 1) / 2 + 3;
      int32_t c = 0;
      // Weighing this type raises the model's second count by one, and an odd result costs extra.
      // For n = 5 the base is 6, so the first three calls after a reset give 10, 6 and 7. Without
      // a record c stays 0 and nothing is added.
      md_addcount2(1, md_ctl.curmdl, c);
      if (c % 2 != 0) x += c == 1 ? 4 : 1;
      break;
    }
    case 3014:
      x = s == 1 ? 5 : 0;
      break;
    case 3015:
    case 3020:
      x = s == 12   ? 12
          : s == 13 ? 7 * static_cast<int64_t>(n) - 5
                    : 7 * static_cast<int64_t>(n) + 2;
      break;
    case 3016:
      if (s == 12)
        x = 12;
      else if (ver >= 2100 && (s == 9 || s == 10))
        x = 7 * static_cast<int64_t>(n) - 4;
      else
        x = 7 * static_cast<int64_t>(n) - 5;
      break;
    case 3018:
      switch (s) {
        case 1:
          x = 7;
          break;
        case 2:
          x = 4;
          break;
        case 3:
          x = 6;
          break;
        case 4:
          x = ver < 2100 ? 5 : 7;
          break;
        case 5:
          x = 8;
          break;
        default:
          unlisted = true;
      }
      break;
    case 3021:
      if (s == 12)
        x = 12;
      else if (s == 13)
        x = 7 * static_cast<int64_t>(n) - 5;
      else if (s == 9 || s == 10)
        x = 7 * static_cast<int64_t>(n) - 4;
      else if (s == 8 || s == 11)
        x = 7 * static_cast<int64_t>(n) + 2 - 7;
      else
        x = 7 * static_cast<int64_t>(n) + 2;
      break;
    case 3022: {
      int32_t ws = 0;
      el_weightsub(1, info, values, n, ws);
      x = ws;
      break;
    }
    case 3700:
      x = 2;
      break;
    case 3701:
      x = 0;
      // The element itself is free but sets the counted flag of the current model.
      set_counted(cur);
      break;
    case 4505:
      x = attr_table_weight();
      break;
    default:
      break;
  }
  // A formula that goes negative for a small count weighs nothing, never less.
  if (x < 0) x = 0;
  // Capping at half the range leaves room for the 2 added below, so the final narrowing cannot
  // overflow.
  if (x > INT32_MAX / 2) x = INT32_MAX / 2;
  // Leaves before the surcharge below, so an unlisted sub-type weighs 0 whatever its colour, width
  // or font.
  if (unlisted) {
    w = 0;
    return;
  }
  // At most one surcharge of 2 applies: colour and width together still cost 2. Fonts 20 to 38
  // count when neither earlier branch was taken, and then the counted flag is set too.
  if (t < 3006 && t != 2003 && t != 2004) {
    if (info[5] != 0) {
      x += 2;
    } else if (info[4] != 0 && t != 2001 && t != 2002) {
      x += 2;
    } else if (info[3] >= 20 && info[3] <= 38) {
      x += 2;
      set_counted(md_recptr(md_ctl.curmdl));
    }
  }
  w = static_cast<int32_t>(x);
}

// For an element described by its header words and values. An exempt model or a set suppress flag
// returns 0 without weighing, so the second count does not move either.
void md_addsize(const int32_t* info, const int32_t& n, const double* values, int32_t& status) {
  status = 0;
  int32_t m = md_ctl.curmdl;
  if (exempt(m) || md_ctl.suppress != 0) return;
  int32_t w = 0;
  el_weight(info, values, n, w);
  int32_t* rec = md_recptr(m);
  if (rec == nullptr) return;
  int64_t sum = static_cast<int64_t>(rec[kSize]) + w;
  // The total has to stay below the limit: with a limit of 1000 and a size of 990, a weight of 9
  // is accepted and 10 gives -3 with the total unchanged. The 64-bit sum keeps the test valid for
  // large weights.
  if (mf_ca.w[MF_CA_SIZELIM] <= sum) {
    status = -3;
    return;
  }
  rec[kSize] = static_cast<int32_t>(sum);
}

// The same accounting for an element that is already in the model: header, count and, for a conic,
// the values are read back from it. A missing record or header leaves the total alone with status
// 0.
void md_addelsize(const ELEM_REF& e, int32_t& status) {
  status = 0;
  int32_t m = (e.hdl & 0xFFFF) == 0 ? md_ctl.curmdl : e.hdl;
  if (exempt(m) || md_ctl.suppress != 0) return;
  int32_t* rec = md_recptr(m);
  ELEM_REF x{m, e.off};
  if (rec == nullptr || el_hdrw(x) == nullptr) return;
  ELEM_INFO info{};
  int32_t count = 0;
  el_unpack(x, info, count);
  int32_t n = 0;
  el_datcount(2, x, n);
  std::vector<double> v;
  // Type 12 sub-type 4 is the one case where el_weight looks at the values, so other elements are
  // weighed without reading them.
  if (info.w[0] == 12 && info.w[1] == 4 && n > 0) {
    // The conic weight reads values up to position 10k + 1: read all the element holds.
    v.resize(static_cast<std::size_t>(n));
    el_getpts(x, n, 0, v.data());
  }
  int32_t w = 0;
  el_weight(info.w, v.empty() ? nullptr : v.data(), n, w);
  rec = md_recptr(m);
  int64_t sum = static_cast<int64_t>(rec[kSize]) + w;
  if (mf_ca.w[MF_CA_SIZELIM] <= sum) {
    status = -3;
    return;
  }
  rec[kSize] = static_cast<int32_t>(sum);
}

// Must run while the element can still be read: without its header nothing is taken off. Type 3008
// is weighed by its formula, other types by mf_walkel.
void md_subsize(const ELEM_REF& e, int32_t& status) {
  status = 0;
  if (md_ctl.suppress != 0) return;
  int32_t m = (e.hdl & 0xFFFF) == 0 ? md_ctl.curmdl : e.hdl;
  ELEM_REF x{m, e.off};
  int32_t* rec = md_recptr(m);
  if (rec == nullptr || el_hdrw(x) == nullptr) return;
  int32_t w = 0;
  if (el_gettype(x) == 3008) {
    ELEM_INFO info{};
    int32_t count = 0;
    el_unpack(x, info, count);
    int32_t n = 0;
    el_datcount(2, x, n);
    el_weight(info.w, nullptr, n, w);
  } else {
    int32_t st = 0;
    mf_walkel(x, w, st);
  }
  rec = md_recptr(m);
  rec[kSize] -= w;
}

// Clears both counts and the flag byte; the upper three bytes of the flag word are kept, as in
// set_counted.
void md_sizereset(const int32_t& handle) {
  int32_t* rec = md_recptr(handle);
  if (rec == nullptr) return;
  rec[kSize] = 0;
  rec[kCount2] = 0;
  rec[kCounted] = static_cast<int32_t>(static_cast<uint32_t>(rec[kCounted]) & 0xFFFFFF00u);
}

// Overwrites the total without testing the limit.
void md_setsize(const int32_t& handle, const int32_t& value) {
  int32_t* rec = md_recptr(handle);
  if (rec != nullptr) rec[kSize] = value;
}

void md_setcounted(const int32_t& handle) {
  set_counted(md_recptr(handle));
}

// Delivers the count after the addition. Without a record count is left untouched, so callers
// preset it, as el_weight does.
void md_addcount2(const int32_t& n, const int32_t& handle, int32_t& count) {
  int32_t* rec = md_recptr(handle);
  if (rec == nullptr) return;
  rec[kCount2] += n;
  count = rec[kCount2];
}

int32_t md_getsize(const int32_t& handle) {
  const int32_t* rec = md_recptr(handle);
  return rec == nullptr ? 0 : rec[kSize];
}
