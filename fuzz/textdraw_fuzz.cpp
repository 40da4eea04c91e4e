// Random 16-bit texts, metrics and attributes through the text display kernel's draw and
// box modes, with the screen workstation open and a structure open to draw into, so the
// drawing output is made as in a session: the kernel must stay within its limits and give
// finite or empty boxes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/blkall.h"
#include "display/text/dptextdrw.h"
#include "fuzz_support.h"
#include "graphics/giphigs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    fuzz_quiet();
    blkall();
    fuzz_openscreen();
    ready = true;
  }
  constexpr int32_t kStructure = 7701;  // the structure each input draws into, then deletes
  constexpr size_t kHead = 14 * 4;
  if (size < kHead) return 0;
  int32_t words[14];
  std::memcpy(words, data, sizeof words);
  std::vector<TEXT16> text((size - kHead) / 2 + 1, TX_END);
  for (size_t k = 0; k + 1 < text.size(); ++k)
    text[k] = TEXT16{data[kHead + 2 * k], data[kHead + 2 * k + 1]};
  const int32_t bytes = static_cast<int32_t>(2 * (text.size() - 1));
  float box[8];
  int32_t drawn = 0;
  const int32_t mark = phigs_error_count();
  gi_opnst(kStructure);
  dp_textdraw(4, 0.0f, 0.0f, text.data(), bytes, words, words + 5, 0.0001f, box, drawn);
  dp_textdraw(1, 0.0f, 0.0f, text.data(), bytes, words, words + 5, 0.0001f, nullptr, drawn);
  gi_clsst();
  gi_pdst(kStructure);
  fuzz_nostateerror(mark);
  return 0;
}
