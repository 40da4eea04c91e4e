// Path texts from outside: expansion of path lists, splitting into directory and model name.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tavrin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  char path[512];
  int32_t offset = 0;
  for (int i = 0; i < 64; ++i) {
    int32_t status = 0;
    int32_t before = offset;
    std::memset(path, 0, sizeof path);
    expthnm(text.c_str(), &offset, path, &status);
    if (std::memchr(path, 0, sizeof path) == nullptr) std::abort();  // result always terminated
    if (status != 0 || offset <= before || offset >= static_cast<int32_t>(text.size())) break;
  }
  char dir[512], model[512];
  int32_t status = 0;
  if (text.size() < 256) pth2nm(text.c_str(), dir, model, &status);
  return 0;
}
