// Model identifiers of host plot requests between the host code set (field 31 of the host
// plot request area) and the native code page (field 29), through 16-bit text.
#pragma once

#include <cstdint>

// The first n bytes of source from the host code set to the native code page into the
// first bytes of target. Status 0; 1 when something could not be converted (target
// unchanged). n of 0 or less does nothing, status included.
void rpl_host2nat(const int32_t& n, const char* source, char* target, int32_t& status);
// n characters of a native text to the host code set, n bytes into target. Status 0; 1 when
// a character cannot be converted (target unchanged). n of 0 or less does nothing.
void rpl_nat2host(const int32_t& n, const char* source, char* target, int32_t& status);
