// The desk calculator's evaluation of one typed line.
// pending: the calculator is not built; a line that is one plain decimal number (blanks
// around it allowed) gives its value, anything else the parse failure.
#pragma once

#include <cstdint>

// Evaluates the first length bytes of text (up to its NUL). codes, count, texts and width
// describe the caller's message arrays (no messages are produced here). Status 0 with the
// value, or 2 when the line does not parse; msgcount 0.
void calc_eval(const int32_t& length, const char* text, int32_t* codes, const int32_t& count,
               char* texts, const int32_t& width, double& value, int32_t& msgcount,
               int32_t& status);
