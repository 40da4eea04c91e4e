// Element values from model files through the display: random data blocks of the element
// types, read as the display reads them and drawn.
#include <cstdint>
#include <cstring>
#include <vector>

#include "annotation/txtattr.h"
#include "base/blkall.h"
#include "display/dptextdrw.h"

namespace {

// Text elements (type 1002): the nine fixed words unpacked as txt_getattr does, the rest
// as the text, through the kernel's draw and box modes.
void fuzz_text_elements(const uint8_t* data, size_t size) {
  constexpr size_t kFixed = 9;
  if (size < 4 * kFixed) return;
  int32_t v[kFixed];
  std::memcpy(v, data, sizeof v);
  int32_t angle = 0, viewdep = 0, f1 = 0, f2 = 0, just = 0, ha = 0, va = 0;
  txt_unpkattr(1, v[1], angle, viewdep, f1, f2, just, ha, va);
  int32_t slant = 0, lastbyte = 0, font = 0;
  txt_unpkfont(1, v[5], slant, lastbyte, font);
  const int32_t metrics[5] = {v[0], v[4], v[6], v[7], v[8]};
  const int32_t attrs[9] = {angle, viewdep, font, f1 + 2 * f2, just, ha, va, slant, lastbyte};
  const size_t nb = (size - 4 * kFixed) / 2 * 2;
  std::vector<TEXT16> text(nb / 2 + 1, TX_END);
  if (nb > 0) std::memcpy(text.data(), data + 4 * kFixed, nb);
  const int32_t bytes = static_cast<int32_t>(nb);
  float box[8];
  int32_t drawn = 0;
  dp_textdraw(4, 0.0f, 0.0f, text.data(), bytes, metrics, attrs, 0.0001f, box, drawn);
  dp_textdraw(1, 0.0f, 0.0f, text.data(), bytes, metrics, attrs, 0.0001f, nullptr, drawn);
  dp_textdraw(3, 0.0f, 0.0f, text.data(), bytes, metrics, attrs, 0.0001f, nullptr, drawn);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    blkall();
    ready = true;
  }
  fuzz_text_elements(data, size);
  return 0;
}
