// Paths of the model library under the data-management root, joined with checks.
#pragma once

#include <cstdint>

// result := root "\" name ["\" second]. Status 0; 1 when a name is refused (empty, a
// separator, "..", a drive prefix, a control character) or the result would not fit.
// cap is the size of result in bytes; the result is always NUL-terminated.
void dm_mkpath(const char* name, const char* second, char* result, int32_t cap, int32_t& status);
void dm_mkpath3(const char* n1, const char* n2, const char* n3, char* result, int32_t cap,
                int32_t& status);
// Longest accepted name component.
constexpr int32_t DM_NAMEMAX = 255;
