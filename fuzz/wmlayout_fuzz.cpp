// Feeds the input bytes as the data words of a stored window-layout element to the check
// that guards its readers, and, when the block passes, walks every entry as the readers do
// (length word, spaces, the view words of each window). The words lie in a buffer of exactly
// the block's size, so a read past the block shows up under the sanitizers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/wmlayout.h"
#include "tavrin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 4 * 8192) return 0;
  const size_t n = size / 4;
  std::vector<int32_t> words(n);
  std::memcpy(words.data(), data, n * 4);
  const int32_t len = static_cast<int32_t>(n);
  int32_t count = 0, start = -1;
  if (wm_laycheck(words.data(), len, 1, count, start) == 0) return 0;
  int64_t sum = 0;
  for (int32_t k = 1; k <= count; ++k) {
    int32_t c2 = 0;
    if (wm_laycheck(words.data(), len, k, c2, start) != 1 || start < 1 || c2 != count) abort();
    const int32_t* e = words.data() + start;
    const int32_t kind = static_cast<int32_t>(static_cast<uint32_t>(e[0]) >> 16);
    int32_t sp[4], w = e[7];
    upacki(&w, &sp[0], &sp[1], &sp[2], &sp[3]);
    const int32_t elen = e[0] & 0xFFFF;
    if (elen != wm_layentlen(kind, sp) || start + elen > len) abort();
    int32_t at = 8;
    for (int32_t i = 0; i < wm_laycount(kind); ++i) {
      const int32_t nw = sp[i] == 1 ? 4 : WM_VIEWWORDS;
      for (int32_t j = 0; j < nw; ++j) sum += e[at + j];
      at += nw;
    }
    if (at != elen) abort();
  }
  return sum == 42 ? 0 : 0;
}
