// The host's session script: every line of a script file goes through the line parser, and a
// picture line's name through the picture-path check. Neither may crash, hang or accept a
// picture name that leaves its directory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    ScriptLine s;
    std::string error;
    if (parse_script_line(line, s, error) && s.kind == ScriptLine::kPicture) {
      std::string path;
      if (picture_path("/out", s.text, path, error) &&
          (s.text.find('/') != std::string::npos || s.text.find("..") == 0))
        __builtin_trap();  // a picture name that could leave the output directory
    }
    start = end + 1;
  }
  return 0;
}
