// Model names of the library completed from their short forms: name fields separated by
// commas, an empty field standing for the same field of a reference name.
#pragma once

#include <cstdint>

// typed: tlen characters (its length ends at its last non-blank character, or earlier at a
// NUL byte or a newline); ref: its first 20 characters (a NUL byte ends it); result: rlen
// characters, blank-padded. Mode 1 leaves an empty field blank, mode 2 takes it from ref.
// Status 0, or 2 for a malformed name or another mode.
void dt_fullname(const int32_t& mode, const char* typed, const char* ref, char* result,
                 int32_t& status, const int32_t& tlen, const int32_t& rlen);
// dt_fullname in mode 2 against the name of the model in use. Status 0 or 2.
void dt_fullnamecur(const char* typed, char* result, int32_t& status, const int32_t& tlen,
                    const int32_t& rlen);

// The same completion under the names the window and model-list tasks call it by.
// dt_nameparse: dt_fullname itself (prev is the reference name).
void dt_nameparse(const int32_t& mode, const char* text, const char* prev, char* name,
                  int32_t& status, const int32_t& tlen, const int32_t& nlen);
// dt_symfile: name (zero-terminated, at most 256 characters) into the name fields (24
// characters, blank-padded); mode 1 leaves empty fields blank, mode 2 takes them from the
// fields given on entry. Status 0 or 2.
void dt_symfile(const int32_t& mode, const char* name, char* fields, int32_t& status);
// dt_symtbpath: dt_fullnamecur itself.
void dt_symtbpath(const char* text, char* name, int32_t& status, const int32_t& tlen,
                  const int32_t& nlen);
