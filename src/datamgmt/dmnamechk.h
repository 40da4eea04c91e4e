// The path-template character helpers: the separator swap of template values and the check
// of a model name before it becomes part of a path.
#pragma once

#include <cstdint>

// Copies the zero-terminated input to out; mode 0 turns every "/" into ",", any other mode
// every "," into "/". out may be the input itself.
void dm_sepswap(int32_t mode, const char* input, char* out);

// The name up to its first zero byte, at most 24 bytes, trailing blanks dropped, into out
// (25 bytes, zero-terminated). 531 when the result holds a "," or has 21 bytes or more;
// else 0 (an empty or all-blank name gives the empty text and 0).
int32_t dm_namechk(const char* name, char* out);
// Second name of dm_namechk, as the data translation calls it.
int32_t dt_mdlnorm(const char* name, char* out);
