// The host line-style codes of the import's text converters, which the dimension
// components translate their end codes with.
// pending: the text record converters of the import (dt_fontmap) own this table.
#pragma once

#include <cstdint>

// The local value of host code at table value 0, 1 or 2; status 1 for a code the column
// does not hold; another table value gives status 0 and leaves value as it was.
void dt_fontmap(const int32_t& table, const int32_t& code, int32_t& value, int32_t& status);
