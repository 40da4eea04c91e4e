#include "ui/pending_wm_ui.h"

#include <cstring>

// pending: fixed texts until the message catalogues are read.
void ms_wmtext(const int32_t& msgno, TEXT16* out, const int32_t& max, int32_t& units) {
  const char* t = msgno == 3037 ? "2D" : msgno == 3038 ? "3D" : "";
  int32_t n = static_cast<int32_t>(std::strlen(t));
  if (n > max) n = max < 0 ? 0 : max;
  for (int32_t k = 0; k < n; ++k) out[k] = TEXT16::of(static_cast<uint8_t>(t[k]));
  units = n;
}

// pending: font 1 until the code-set table names the font.
int32_t cs_wmfont() {
  return 1;
}
