// Model names as data-management name fields.
// pending: data translation's model-name fields are not built; these split and compose
// names over the profile's field layout (field count and widths) only.
#pragma once

#include <cstdint>

// The width of the name fields together (at most 24).
int32_t dt_fieldwidth();
// Splits name (comma-separated fields, ended by a zero byte or its 256th character) into
// the name fields: each field blank-padded to its width, one after the other in fields
// (24 characters, blank-padded). Mode 1: empty fields stay blank; mode 2: fields holds the
// default fields on entry and an empty field keeps its default. Status 0; 1 more parts
// than fields or another mode (fields then unchanged).
void dt_symfile(const int32_t& mode, const char* name, char* fields, int32_t& status);
// Composes the model name (name, nlen characters, blank-padded) from the keyed text of tlen
// characters: its fields, the empty ones taken from the current model's name. Status 0; 1
// when the text makes no model name (too many fields, or every field blank).
void dt_symtbpath(const char* text, char* name, int32_t& status, const int32_t& tlen,
                  const int32_t& nlen);
// Splits a typed text (tlen characters) at its commas into the name fields, each
// blank-padded to its width, into name (nlen characters, blank-padded). Status 0; 2 when a
// field is longer than its width or more parts than fields remain. The mode and the
// previous name are not used by this form.
void dt_nameparse(const int32_t& mode, const char* text, const char* previous, char* name,
                  int32_t& status, const int32_t& tlen, const int32_t& nlen);
