// Converts arbitrary 16-bit texts with every mode of the markup conversion: the result
// must stay within its room, end with a 0 unit and report its length; converting a
// visible result back must also hold those rules.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "modelfile/text/mftxcodes.h"
#include "ui/cstab.h"

namespace {

void check(int32_t mode, const std::vector<TEXT16>& text, std::vector<TEXT16>& out) {
  out.assign(MF_TXTCODESMAX + 2, TEXT16::of(0xBEEF));
  int32_t len = -1, st = -1;
  mf_txtcodes(mode, 0, text.data(), len, out.data(), st);
  if (len < 0 || len % 2 != 0 || len / 2 > MF_TXTCODESMAX) std::abort();
  if (!out[static_cast<size_t>(len / 2)].is_end()) std::abort();
  if (!(out[MF_TXTCODESMAX + 1] == TEXT16::of(0xBEEF))) std::abort();
  if ((st == 0) != (len > 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    cs_txtcodes();
    ready = true;
  }
  // The text exactly as long as the input (no terminator when it fills 256 units): reading
  // past it shows up under the sanitizers.
  std::vector<TEXT16> text;
  for (size_t k = 0; k + 1 < size && text.size() < MF_TXTCODESMAX; k += 2) {
    // Bytes below 0x20 pick the markup tables so that codes turn up often.
    uint16_t v = static_cast<uint16_t>(data[k] << 8 | data[k + 1]);
    if (data[k] < 0x1A) v = TXCODE_VIS[data[k]].value();
    else if (data[k] < 0x30) v = TXCODE_INT[(data[k] - 0x1A) % 22].value();
    text.push_back(TEXT16::of(v));
  }
  if (text.size() < MF_TXTCODESMAX) text.push_back(TX_END);
  std::vector<TEXT16> out, back;
  check(1, text, out);
  check(3, out, back);
  check(3, text, out);
  check(2, out, back);
  return 0;
}
