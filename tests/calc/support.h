// Helpers of the calculator tests: one evaluation with its outputs gathered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calc/calc.h"

struct CalcOut {
  int32_t result = -1;
  int32_t status = -1;
  int32_t count = -1;
  std::vector<double> values;      // the count values stored
  std::vector<int32_t> codes;      // the limit code slots
  std::vector<std::string> texts;  // the limit text fields up to their zero byte
  std::string raw;                 // every text field, unchanged
};

// Evaluates line with limit value slots and texts of width characters; the outputs start
// filled with marks (-999.0, code -7, "#") so that a slot left alone shows.
inline CalcOut calc_run(const std::string& line, int32_t limit = 5, int32_t width = 16) {
  const std::size_t n = limit > 0 ? static_cast<std::size_t>(limit) : 0;
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
  std::vector<double> values(n + 1, -999.0);
  std::vector<int32_t> codes(n + 1, -7);
  std::string texts(n * w + 1, '#');
  CalcOut out;
  const auto len = static_cast<int32_t>(line.size());
  out.result = calc_eval(len, line.data(), limit, width, out.count, values.data(), codes.data(),
                         texts.data(), out.status);
  for (int32_t k = 0; k < out.count && static_cast<std::size_t>(k) <= n; ++k)
    out.values.push_back(values[static_cast<std::size_t>(k)]);
  out.codes.assign(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(n));
  for (std::size_t k = 0; k < n; ++k) {
    const std::string f = texts.substr(k * w, w);
    out.texts.push_back(f.substr(0, f.find('\0')));
  }
  out.raw = texts;
  return out;
}
