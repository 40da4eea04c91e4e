// pending: see pending_dtgrpinfo.h.
#include "datatran/pending_dtgrpinfo.h"

#include <cstring>

void dt_grpinfo(const char* name, char* text, int32_t& status, const int32_t& textlen) {
  constexpr int32_t kField = 24, kFirst = 20;
  status = 2;
  if (name == nullptr || text == nullptr || textlen <= 0) return;
  // Trailing blanks and zero bytes go first, so the loop below rejects inner ones alone; an
  // all-blank name gives n = 0 and blank text with status 0.
  int32_t n = kField;
  while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\0')) --n;
  if (n > kFirst) return;
  for (int32_t k = 0; k < n; ++k)
    if (name[k] == ',' || name[k] == ' ' || name[k] == '\0') return;
  // A 12-character name with textlen 20 keeps 8 of these blanks behind it.
  std::memset(text, ' ', static_cast<size_t>(textlen));
  std::memcpy(text, name, static_cast<size_t>(n < textlen ? n : textlen));
  status = 0;
}
