// Builders and an independent structural reader of spline curve records for the tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "curves/splgrow.h"
#include "curves/splrec.h"
#include "model/elarray.h"
#include "support/model_checker.h"

// An inline holder with room words of inline area behind word 12.
inline std::vector<int32_t> inline_holder(int32_t room) {
  std::vector<int32_t> h(static_cast<std::size_t>(SH_REC + room), 0);
  h[SH_ROOM] = room;
  return h;
}

// An element-held holder over a fresh type-11000 element of model h without data.
inline std::vector<int32_t> element_holder(int32_t h) {
  ELEM_REF e = tm_newelem(h, 11000, 0, 0);
  std::vector<int32_t> hold(SH_REC, 0);
  hold[SH_HDL] = e.hdl;
  hold[SH_OFF] = e.off;
  return hold;
}

// The record words of a holder: the inline area or the element's data block values.
inline std::vector<int32_t> record_words(const int32_t* hold, int32_t count) {
  const int32_t* rec = nullptr;
  if (hold[SH_OFF] == 0)
    rec = hold + SH_REC;
  else
    rec = el_datablk(ELEM_REF{hold[SH_HDL], hold[SH_OFF]}) + 2;
  return std::vector<int32_t>(rec, rec + count);
}

inline double dbl_at(const std::vector<int32_t>& w, int64_t off) {
  double d;
  std::memcpy(&d, &w[static_cast<std::size_t>(off)], sizeof d);
  return d;
}

// What a record written by the store must look like, read from its words alone.
struct RecShape {
  int32_t alloc = 0, used = 0, k = 0, kind = 0, dim = 0, n = 0, cap = 0;
  int32_t ohdr = 0, orange = 0, oknot = 0, ocoord = 0;
  std::vector<double> knots;  // t_1 .. t_(n+k)
  std::vector<double> pts;    // n * dim
};

// "" when the record has the store's shape (blocks in order, lengths from k, cap and dim,
// offsets on blocks of the right kind and id, used <= allocated, n <= cap, knots in order).
inline std::string shape_check(const std::vector<int32_t>& w, RecShape& s) {
  auto hdr = [](int32_t kind, int32_t id) { return kind | (id << 8); };
  if (w.size() < 24) return "too short";
  if (w[0] != hdr(2, 1)) return "record header";
  s.alloc = w[1];
  s.used = w[2];
  if (s.used > s.alloc || s.alloc > static_cast<int32_t>(w.size())) return "used/allocated";
  if (w[4] != hdr(3, 2) || w[5] != 8) return "offset table";
  s.ohdr = w[6];
  s.orange = w[7];
  s.oknot = w[8];
  s.ocoord = w[9];
  if (s.ohdr != 14 || s.orange != 22 || s.oknot != 26) return "fixed offsets";
  if (w[12] != hdr(5, 3) || w[13] != 8) return "curve header block";
  s.k = static_cast<int16_t>(w[14] & 0xFFFF);
  s.kind = static_cast<int16_t>(static_cast<uint32_t>(w[14]) >> 16);
  s.dim = w[15];
  s.n = w[17];
  s.cap = w[18];
  if (s.n > s.cap || s.n < 0) return "n above cap";
  if (w[20] != hdr(6, 4) || w[21] != 2 + 2 * (s.k + s.cap + 2)) return "knot block";
  int32_t cpos = 22 + 2 * (s.k + s.cap + 2);
  if (s.ocoord != cpos + 2) return "coordinate offset";
  if (w[static_cast<std::size_t>(cpos)] != hdr(6, 5) ||
      w[static_cast<std::size_t>(cpos) + 1] != 2 + 2 * s.dim * s.cap)
    return "coordinate block";
  if (cpos + 2 + 2 * s.dim * s.cap != s.used) return "used length";
  s.knots.clear();
  for (int32_t q = 1; q <= s.n + s.k; ++q) s.knots.push_back(dbl_at(w, s.oknot + 2 * (q - 1)));
  for (std::size_t q = 1; q < s.knots.size(); ++q)
    if (s.knots[q] < s.knots[q - 1]) return "knot order";
  s.pts.clear();
  for (int32_t q = 0; q < s.n * s.dim; ++q) s.pts.push_back(dbl_at(w, s.ocoord + 2 * q));
  return "";
}

// The store's record length for k, cap and dim.
inline int32_t rec_len(int32_t k, int32_t cap, int32_t dim) {
  return 24 + 2 * (k + cap + 2) + 2 * dim * cap;
}

// An inline curve over all n + k knots (n from the points given).
inline std::vector<int32_t> inline_curve(int32_t k, int32_t kind, int32_t dim,
                                         const std::vector<double>& t,
                                         const std::vector<double>& p) {
  const int32_t n = static_cast<int32_t>(p.size()) / dim;
  std::vector<int32_t> hold = inline_holder(rec_len(k, std::max(n, 1), dim));
  int32_t st = -7;
  crv_newcurve(13, hold.data(), k, kind, dim, n, t.data(), p.data(), st);
  EXPECT_EQ(st, 0);
  return hold;
}
