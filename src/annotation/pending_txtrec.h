// pending: the name-display option of named-value notes belongs to the dimension format
// words, which are not built yet; the model-file code sets and reads it here.
#pragma once

#include <cstdint>

// The name-display option of named-value notes: 1 the name alone, 2 name " = " value.
extern int32_t dim_nameopt;
void dim_setopt(const int32_t& mode);
