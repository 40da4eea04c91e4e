// The start-up's option-string parser over arbitrary text (profile values are outside input).
#include <cstddef>
#include <cstdint>
#include <string>

#include "session/parseopt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  double values[8];
  int32_t count = 0;
  const int32_t length = static_cast<int32_t>(text.size());
  // A maximum above 8 would overstate the room in values; even empty text must give a count of at
  // least 1.
  for (int32_t maximum : {1, 8}) {
    ini_parseopt(length, text.c_str(), maximum, count, values);
    if (count < 1 || count > maximum) __builtin_trap();
  }
  bool error = false;
  // Takes no length, unlike the call above, so a zero byte inside the input ends the text here.
  ini_evalnum(text.c_str(), error);
  return 0;
}
