// The text form of loaded host requests for the host program: a 68-character summary line,
// a request form in native text with the request's fields and its plot groups, and an
// edited form applied back to the request.
#pragma once

#include <cstdint>

#include "tavrin.h"  // rplnte

// Bytes of the form's fixed fields; a plot group takes 24 bytes and each overplot 20 more.
constexpr int32_t RPL_FORMFIXED = 176;
// The offset from which mode 3 reads the form.
constexpr int32_t RPL_FORMIN = 40;
