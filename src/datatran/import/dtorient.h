// The orientation file of the import and the start of the drawing it fills.
#pragma once

#include <cstdint>
#include <string>

// Path of the orientation file: "/.orient" at the root of the file system (tests point it
// elsewhere).
extern std::string dt_orientpath;

// The values of the %LPLOT, %PPLOT and %NOTRN lines (0 when absent, the last line of a
// keyword winning). Status 0, or 1 when the file cannot be opened.
void dt_rdorient(int32_t& lplot, int32_t& pplot, int32_t& notrn, int32_t& status);
// name: the transfer's model name (256 characters). The name fields and the spare word are
// not used. Status as the caller passed it (0) on success, 3 the drawing could not be
// started, 7 an unknown language (800226).
void dt_inlang(const char* field1, const char* field2, const char* name, const int32_t& dpflag,
               const int32_t& spare, int32_t& status);
