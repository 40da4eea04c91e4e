// The option-string parser of the start-up: comma-separated items, each a small arithmetic
// expression (numbers, parentheses, unary + and -, * / + - left-associative).
#pragma once

#include <cstdint>
#include <string_view>

// Splits text (length characters) at commas into at most maximum items; count receives the
// number of values, values the doubles (an item that is not a number gives 0; results are
// clamped to -1.7e38 .. 1.7e38).
void ini_parseopt(const int32_t& length, const char* text, const int32_t& maximum, int32_t& count,
                  double* values);
// Evaluates one item; false on a syntax error or a division by a value below 1e-10.
bool ini_evalnum(std::string_view item, double& result);
