// Parses arbitrary bytes as personal set-up lines and applies what parses.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "session/setupfile.h"

// Each input, cut to SP_LINEMAX bytes, is parsed once in mode 1 and once in mode 2, with fresh
// buffers each time.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > SP_LINEMAX) size = SP_LINEMAX;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  for (int32_t mode : {1, 2}) {
    char key[SP_KEYMAX], value[SP_VALMAX];
    int32_t klen = 0, vlen = 0, status = 0;
    ut_setparse(mode, line, SP_KEYMAX, SP_VALMAX, klen, key, vlen, value, status);
    // The buffers start unset, so they are read only on SP_OK and by the returned lengths, not up
    // to a terminator.
    if (status == SP_OK)
      pf_setupkey(std::string_view(key, static_cast<size_t>(klen)),
                  std::string_view(value, static_cast<size_t>(vlen)));
  }
  return 0;
}
