// What the message area shows, for the dialog tests.
#pragma once

#include <string>

#include "ui/msgarea.h"

namespace dmscreen {

// Row r (1-3) of the message area as ASCII, trailing blanks cut.
inline std::string line(int32_t r) {
  std::string s;
  for (const TEXT16* t = ms_row(r); !t->is_end(); ++t) s.push_back(static_cast<char>(t->value() & 0x7F));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
// Whether a message line shows the text.
inline bool shown(const std::string& text) {
  for (int32_t r = 1; r <= 3; ++r)
    if (line(r).find(text) != std::string::npos) return true;
  return false;
}

}  // namespace dmscreen
