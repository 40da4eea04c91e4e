// Numeric option texts of start-up: comma-separated items, each an arithmetic expression
// of numbers, parentheses, unary signs and + - * /.
#pragma once

#include <cstdint>

// Splits the first length characters of text at commas into at most maximum items and
// evaluates each; count receives the number of values, values the doubles (an item that
// is empty or no valid expression gives 0; results are held within +-1.7e38).
void ini_parseopt(const int32_t& length, const char* text, const int32_t& maximum, int32_t& count,
                  double* values);

// Evaluates one NUL-terminated expression; error is set when it is no valid expression
// (a syntax error, a division by a magnitude below 1e-10, a text longer than the
// 100-byte expression buffer).
double ini_evalnum(const char* text, bool& error);
