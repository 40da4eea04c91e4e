// Regular expressions and name patterns: basic regular expressions compiled into a
// caller-owned word array, whole-text matching, searching, sub-expression positions, and
// the conversion of wildcard name patterns ("*", "?", "[...]", "[!...]") into expressions.
#pragma once

#include <cstdint>

// Compile error numbers (those of the System V regexp interface) and other results.
constexpr int32_t RX_ERANGE = 11;    // range endpoint too large
constexpr int32_t RX_EBADNUM = 16;   // bad number in a bound
constexpr int32_t RX_EDIGIT = 25;    // "\digit" out of range
constexpr int32_t RX_EDELIM = 36;    // illegal or missing delimiter (bad escape, repetition, class)
constexpr int32_t RX_EPAREN = 42;    // \( \) imbalance
constexpr int32_t RX_ETOOMANY = 43;  // more than nine \(
constexpr int32_t RX_EBRACE = 45;    // } expected after \ in a bound
constexpr int32_t RX_EBOUNDS = 46;   // first number exceeds the second in \{ \}
constexpr int32_t RX_EBRACKET = 49;  // [ ] imbalance
constexpr int32_t RX_EOVERFLOW = 50;  // the expression does not fit the compiled array
constexpr int32_t RX_ENOMEM = 12;     // no memory for a work copy

// Compiles `pattern` into compiled[0..size-1]. Word 1 (compiled[0]) receives the start-anchor
// flag (1 when the expression begins with "^", else 0), or -1 when the compilation fails;
// the compiled form follows. wild 1: the pattern is a wildcard pattern (rx_wild2re first).
// casef 1: lower-case letters of the pattern become upper case; 2: upper become lower.
// Result 0, 12 (no work memory: the array is left as it was), -1 (wildcard does not fit),
// or a compile error number (11..50).
int32_t rx_compile(const char* pattern, int32_t wild, int32_t casef, int32_t* compiled,
                   int32_t size);

// 0 when the expression matches the whole text, 1 when not, -1 when not compiled.
int32_t rx_match(const char* text, const int32_t* compiled);

// 0 and the 1-based start and end (just after the last character) of the first match;
// 1 when there is none; -1 when not compiled.
int32_t rx_search(const char* text, const int32_t* compiled, int32_t& start, int32_t& end);

// As rx_match; on a match starts[i]/ends[i] (i = 0..8) are the 1-based positions of
// sub-expression i+1 (0 and 0 for one that the expression lacks or that took no part).
int32_t rx_matchsub(const char* text, const int32_t* compiled, int32_t starts[9], int32_t ends[9]);

// Writes the expression for a wildcard pattern into out (size bytes). Result 0, or -1 when
// the area is too small.
int32_t rx_wild2re(const char* wild, char* out, int32_t size);

// Words of a compiled array needed for an expression text of n characters.
constexpr int32_t rx_words_for(int32_t n) {
  return 3 + (n + 1 + 3) / 4;
}

// Drops the process-wide cache of compiled expressions (tests).
void rx_cache_reset();
