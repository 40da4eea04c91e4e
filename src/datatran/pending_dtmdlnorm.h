// Normalising a model name for data management.
// pending: data translation export is not built: dt_mdlnorm is its service as data
// management uses it.
#pragma once

#include <cstdint>

// The name up to its first zero byte, at most 24 characters, trailing blanks cut, into
// out (25 bytes, zero-terminated). 531 when it holds a comma, has 21 or more characters or
// is empty; else 0.
int32_t dt_mdlnorm(const char* name, char* out);
