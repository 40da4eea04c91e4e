// kernel32 code page and locale calls. The machine the engine pretends to run on has the
// ANSI code page and user locale set by kernel32_set_locale: 1252 and English at first.
#include <cstring>
#include <string>

#include "win32/win32.h"

namespace {
DWORD acp = 1252;
std::string language = "English";
}  // namespace

UINT GetACP() {
  return acp;
}

int GetLocaleInfoA(LCID locale, LCTYPE type, char* data, int size) {
  if ((locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT) ||
      type != LOCALE_SENGLANGUAGE || size < 0 || (size > 0 && data == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int need = static_cast<int>(language.size()) + 1;
  if (size == 0) return need;
  if (size < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(data, language.c_str(), static_cast<std::size_t>(need));
  return need;
}

void kernel32_set_locale(UINT codepage, const char* english_language) {
  acp = codepage;
  language = english_language != nullptr ? english_language : "";
}

void kernel32_reset_locale() {
  acp = 1252;
  language = "English";
}
