/*
 * Reads plot and translation switches from a small keyword file, and separately starts the target
 * drawing and marks it with the language of the transfer. The two entry functions share no state
 * here. The drawing must be read and activated before its language settings are written.
 */
#include "datatran/import/dtorient.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "datatran/common/dtcom.h"
#include "datatran/common/dtrpt.h"
#include "datatran/import/dtfullname.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/upgrade/mfupgw.h"
#include "tavrin.h"

std::string dt_orientpath = "/.orient";

namespace {

constexpr int32_t kLineChars = 79;  // a longer line is read in pieces of 79 characters
constexpr int32_t kNameLen = 256, kFullLen = 80, kLangLen = 20;
constexpr int32_t kMsgLanguage = 800226;

struct Lang {
  const char* name;
  int32_t codeset, mark;
};
constexpr Lang kLangs[] = {
    {"ENGLISH", 8, 0}, {"KATAKANA", 6, 128}, {"HANGEUL", 9, 129}, {"CHINESE", 8, 130}};

// The integer from column 8 on, after blanks; false when none is there.
bool value_of(const char* line, int32_t& v) {
  // The line must have at least 8 characters; the caller checks this before calling.
  const char* p = line + 7;
  while (*p == ' ') ++p;
  bool neg = false;
  if (*p == '+' || *p == '-') neg = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  int64_t x = 0;
  // Digits past the limit are consumed but not added, so x cannot overflow: 99999999999 stops at
  // 9999999999 and is then clamped to 2147483647.
  for (; *p >= '0' && *p <= '9'; ++p)
    if (x < 2147483648LL) x = x * 10 + (*p - '0');
  if (neg) x = -x;
  v = static_cast<int32_t>(x < -2147483647LL ? -2147483647LL : x > 2147483647LL ? 2147483647LL : x);
  return true;
}

}  // namespace

void dt_rdorient(int32_t& lplot, int32_t& pplot, int32_t& notrn, int32_t& status) {
  status = lplot = pplot = notrn = 0;
  std::FILE* f = std::fopen(dt_orientpath.c_str(), "r");
  if (f == nullptr) {
    status = 1;
    return;
  }
  char line[kLineChars + 1];
  // One integer serves every line: a value that cannot be read repeats the last one read
  // (0 before the first).
  int32_t last = 0;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    line[std::strcspn(line, "\n")] = '\0';
    // The later pieces of an overlong line pass through this test too, as if they were lines of
    // their own.
    if (line[0] != '%' || std::strlen(line) < 6) continue;
    int32_t v = last;
    // Any % line of 8 or more characters with a number in column 8 updates last, even with an
    // unknown keyword. After "%LPLOT 3", a bare "%PPLOT" sets pplot to 3.
    if (std::strlen(line) >= 8 && value_of(line, v)) last = v;
    if (std::strncmp(line, "%LPLOT", 6) == 0)
      lplot = v;
    else if (std::strncmp(line, "%PPLOT", 6) == 0)
      pplot = v;
    else if (std::strncmp(line, "%NOTRN", 6) == 0)
      notrn = v;
  }
  std::fclose(f);
}

void dt_inlang(const char* field1, const char* field2, const char* name, const int32_t& dpflag,
               const int32_t& spare, int32_t& status) {
  static_cast<void>(field1);
  static_cast<void>(field2);
  static_cast<void>(spare);
  int32_t dp = dpflag;
  set_dpflag(&dp);
  char full[kFullLen];
  int32_t st = 0;
  dt_fullnamecur(name, full, st, kNameLen, kFullLen);
  int32_t target = DTCOM.target;
  mf_readdrw(target, dpflag, full, st);
  if (st != 0) {
    status = 3;
    return;
  }
  int32_t mode = 2;
  actvmd(&mode, &target);
  const Lang* lang = nullptr;
  for (const Lang& l : kLangs) {
    // Only the table name's length is compared, so trailing blanks or further text in
    // DTCOM.language do not prevent a match.
    const size_t n = std::strlen(l.name);
    // DTCOM keeps the name as the driver spelt it ("English"): compared without case.
    if (strncasecmp(DTCOM.language, l.name, n) == 0) {
      lang = &l;
      break;
    }
  }
  if (lang == nullptr) {
    char text[kLangLen];
    // All 20 bytes are copied without adding a terminator; the length goes along with the text.
    std::memcpy(text, DTCOM.language, kLangLen);
    dt_rptval(kMsgLanguage, DTRPT, 0, 1, text, kLangLen);
    // The drawing has been read and activated by now, and this return does not undo that.
    status = 7;
    return;
  }
  // ENGLISH and CHINESE share codeset 8, so only the mark tells them apart.
  mf_upg_w8(target, lang->codeset);
  mf_upg_w7(target, lang->mark);
}
