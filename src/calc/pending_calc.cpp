/*
 * Reads the typed line as one decimal number and answers anything else with status 2, leaving
 * value untouched.
 */
#include "calc/pending_calc.h"

#include <charconv>
#include <cstring>

void calc_eval(const int32_t& length, const char* text, int32_t* /*codes*/,
               const int32_t& /*count*/, char* /*texts*/, const int32_t& /*width*/, double& value,
               int32_t& msgcount, int32_t& status) {
  msgcount = 0;
  status = 2;
  if (text == nullptr || length <= 0) return;
  std::size_t n = strnlen(text, static_cast<std::size_t>(length));
  std::size_t b = 0, e = n;
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  // from_chars takes no leading plus sign, so it is skipped first.
  if (b < e && text[b] == '+') ++b;
  if (b == e) return;
  double v = 0.0;
  auto r = std::from_chars(text + b, text + e, v, std::chars_format::general);
  // "12+3" converts 12 but stops before e, so it fails.
  if (r.ec != std::errc() || r.ptr != text + e) return;
  value = v;
  status = 0;
}
