// The comma-separated form of a model name in the model-name fields.
// pending: data translation's model-name fields (the data-management parameter file's
// field widths) are not built; until then the name is one field of at most 20 characters.
#pragma once

#include <cstdint>

// name: a blank-padded field of 24 characters; text (textlen bytes): the form, blank-padded.
// Status 0, or 2 when the name holds a comma, a blank inside it, or more than 20 characters
// (text untouched).
void dt_grpinfo(const char* name, char* text, int32_t& status, const int32_t& textlen);
