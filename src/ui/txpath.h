// Path text helper of the national-language services, used by the path services.
// pending: the messages subsystem's national-language services (code sets, converters)
// are not built yet; tx_lowerpath works on the C library's current locale meanwhile.
#pragma once

#include <cstdint>

// Takes the first n bytes of text as a multibyte text (current locale), lowers every
// upper-case character whose code is at most 127, and writes the result as at most n bytes
// into output; a NUL follows when there is room within the n bytes. When the conversion
// yields no character nothing is written. n is not changed.
void tx_lowerpath(const char* text, int32_t& n, char* output);
