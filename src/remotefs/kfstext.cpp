#include "remotefs/kfstext.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "remotefs/kfsmem.h"
#include "remotefs/kfsstats.h"

void KfsBlankFill(char* field, int32_t n) {
  if (field == nullptr || n < 0) return;
  std::memset(field, ' ', static_cast<std::size_t>(n));
  field[n] = '\0';
}

char* KfsPadText(const char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t l = std::strlen(text);
  const std::size_t n = l % 4 == 0 ? l + 1 : (l + 3) / 4 * 4;
  if (n + 1 > static_cast<std::size_t>(KFS_MEMMAX)) return nullptr;
  char* p = static_cast<char*>(kfs_getblock(static_cast<int32_t>(n + 1)));
  if (p == nullptr) return nullptr;
  std::memcpy(p, text, l);
  std::memset(p + l, ' ', n - l);
  p[n] = '\0';
  return p;
}

char* KfsPadTo(const char* text, int32_t n) {
  if (n < 0 || n >= KFS_MEMMAX) return nullptr;
  char* p = static_cast<char*>(kfs_getblock(n + 1));
  if (p == nullptr) return nullptr;
  std::size_t l = text == nullptr ? 0 : strnlen(text, static_cast<std::size_t>(n));
  if (l > 0) std::memcpy(p, text, l);
  std::memset(p + l, ' ', static_cast<std::size_t>(n) - l);
  p[n] = '\0';
  return p;
}

void KfsStrCopy(char* destination, const char* source, int32_t n) {
  if (destination == nullptr || n < 0) return;
  std::size_t l = source == nullptr ? 0 : strnlen(source, static_cast<std::size_t>(n));
  if (l > 0) std::memcpy(destination, source, l);
  std::memset(destination + l, 0, static_cast<std::size_t>(n) - l + 1);
}

char* KfsTrimRight(char* text) {
  if (text == nullptr) return nullptr;
  std::size_t l = std::strlen(text);
  while (l > 0 && text[l - 1] == ' ') --l;
  text[l] = '\0';
  return text;
}

const char* KfsSkipBlanks(const char* text) {
  if (text == nullptr) return nullptr;
  while (*text == ' ') ++text;
  return text;
}

int32_t KfsIsBlank(const char* text) {
  if (text == nullptr) return -1;
  return *KfsSkipBlanks(text) == '\0' ? -1 : 0;
}

void KfsUpper(char* text) {
  if (text == nullptr) return;
  for (; *text != '\0'; ++text)
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
}

void KfsPrintable(char* bytes, int32_t n) {
  if (bytes == nullptr) return;
  for (int32_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 || c > 0x7e) bytes[i] = '.';
  }
}

const char* KfsIndent(int32_t level) {
  static const std::string blanks(120, ' ');
  if (level < 1) return blanks.c_str() + 120;
  const int32_t n = level >= 30 ? 120 : 4 * level;
  return blanks.c_str() + (120 - n);
}

namespace {

void line_to(std::FILE* f, const char* prefix, const char* text) {
  std::string line(prefix);
  line.append(text);
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), f);
  std::fflush(f);
}

}  // namespace

void KfsPrint(const char* text) {
  if (text != nullptr) line_to(stdout, "", text);
}

void KfsTrace(const char* text) {
  if (text != nullptr) line_to(stderr, "KFS: ", text);
}

const char* KfsTimeText() {
  static char buf[64];
  // The package's clock, so that a set clock also fixes the time texts.
  std::time_t now = static_cast<std::time_t>(KfsClock());
  if (ctime_r(&now, buf) == nullptr) std::strcpy(buf, "??? ??? ?? ??:??:?? ????\n");
  return buf;
}

std::string kfs_fmt(const char* format, ...) {
  char small[256];
  va_list ap;
  va_start(ap, format);
  const int n = std::vsnprintf(small, sizeof small, format, ap);
  va_end(ap);
  if (n < 0) return std::string();
  if (static_cast<std::size_t>(n) < sizeof small)
    return std::string(small, static_cast<std::size_t>(n));
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  va_start(ap, format);
  std::vsnprintf(s.data(), s.size(), format, ap);
  va_end(ap);
  s.resize(static_cast<std::size_t>(n));
  return s;
}
