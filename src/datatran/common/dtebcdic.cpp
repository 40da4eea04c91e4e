/*
 * Maps each byte through cs_asc2ebc_table after picking out the exceptions.
 */
#include "datatran/common/dtebcdic.h"

#include "ui/cvtext.h"

void dt_toebcdic(const uint8_t* text, const int32_t& n, uint8_t* out) {
  if (text == nullptr || out == nullptr) return;
  // Each byte is read before its place is written, so text and out may coincide.
  for (int32_t k = 0; k < n; ++k) {
    const uint8_t b = text[k];
    if (b >= 0x80 || b == 0x04 || b == 0x13 || b == '^')
      out[k] = 0x40;
    else if (b == '[')
      out[k] = 0xAD;
    else if (b == ']')
      out[k] = 0xBD;
    else
      out[k] = cs_asc2ebc_table[b];  // code page 037
  }
}
