// pending: see pending_textbox.h.
#include "display/pending_textbox.h"

#include "base/words.h"

void dp_textdraw(const int32_t& mode, const float& x, const float& y, const TEXT16* /*text*/,
                 const int32_t& bytes, const int32_t* sizerec, const int32_t* /*sizerec5*/,
                 const float& /*tol*/, float* out, int32_t& status) {
  if (mode != 4 || sizerec == nullptr) {
    status = 1;
    return;
  }
  // Two bytes make one character: 10 bytes at a character width of 2.0 give a box 10.0 wide. An
  // odd last byte adds nothing, and a count of 0 or less gives width 0.
  float w = word_toflt(sizerec[0]) * static_cast<float>(bytes > 0 ? bytes / 2 : 0);
  float h = word_toflt(sizerec[1]);
  const float c[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
  for (int k = 0; k < 8; ++k) out[k] = c[k];
  status = 0;
}
