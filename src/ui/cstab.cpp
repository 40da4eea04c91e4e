#include "ui/cstab.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "base/instroot.h"
#include "nutc/nutmb.h"
#include "ui/cvmap.h"
#include "win32/win32.h"

const CSTAB_ROW CSTAB[CSTAB_COUNT] = {
    {302, "ZEL-850", 1},    {8, "IBM-850", 1},     {400, "roman8", 1},      {310, "ZEL8859-1", 1},
    {6, "ZEL-887", 1},      {128, "ZEL-932", 4},   {303, "IBM-932", 2},     {932, "SJIS", 2},
    {301, "eucJP", 2},      {1252, "iso88591", 1}, {1252, "ISO 8859-1", 1}, {9, "ZEL-881", 1},
    {304, "IBM-eucKR", 2},  {129, "ZEL-eucKR", 4}, {411, "eucKR", 2},       {949, "Korean949", 2},
    {130, "ZEL-938", 2},    {300, "IBM-eucTW", 2}, {950, "Big-5", 2},       {936, "eucCN", 2},
    {132, "eucCN2", 4},     {1310, "UCS1", 3},     {131, "UCS-2", 3},       {1000, "ZEL-037", 2},
    {1010, "ZEL-D37", 4},   {1001, "ZEL-930", 2},  {1012, "ZEL-930D", 4},   {1011, "ZEL-937", 4},
    {1013, "ZEL-933", 4},   {101, "VUQ-930", 1},   {305, "VUQ-930D", 4},    {1100, "NAME-932", 1},
    {1110, "NAME-8859", 1}, {1200, "HST-FNT", 1},  {1201, "HST-037NAM", 1}, {1202, "HST-930NAM", 1},
};

LANGWORDS langwords{};
LANGSTATE langstate{};
TXTCODES_AREA TXTCODES{};

void cs_txtcodes() {
  static constexpr uint16_t first[26] = {0x0024, 0x007B, 0x007D, 0x005B, 0x005D, 0x007C, 0x003E,
                                         0x005F, 0xF00E, 0xF001, 0xF00A, 0x0021, 0xF012, 0xF013,
                                         0xF007, 0xF006, 0xF005, 0xFF04, 0xFF5B, 0xFF5D, 0xFF3B,
                                         0xFF3D, 0xFF5C, 0xFF1E, 0xFF3F, 0xFF01};
  for (int i = 0; i < 26; ++i) TXTCODES.first[i] = TEXT16::of(first[i]);
  for (int i = 0; i < 22; ++i) TXTCODES.second[i] = TEXT16::of(TXTCODES_SECOND[i]);
}

void cs_codepage(int32_t& codepage, char* language) {
  codepage = static_cast<int32_t>(GetACP());
  language[0] = '\0';
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SENGLANGUAGE, language, 41) == 0)
    language[0] = '\0';
}

void cs_cpname(char* name) {
  int32_t cp = static_cast<int32_t>(GetACP());
  const char* n = cp == 932    ? "SJIS"
                  : cp == 1252 ? "iso88591"
                  : cp == 950  ? "Big-5"
                  : cp == 936  ? "eucCN"
                  : cp == 949  ? "Korean949"
                               : "";
  std::strcpy(name, n);
}

void ms_setlang(char* name, int32_t& length, int32_t& status) {
  status = 0;
  if (langstate.langlen == 0) {
    int32_t cp = 0;
    char language[41];
    cs_codepage(cp, language);
    const char* n = cp == 932                                     ? "Ja_JP"
                    : cp == 949                                   ? "ko_KR"
                    : cp == 950                                   ? "Zh_TW"
                    : cp == 936                                   ? "zh_CN"
                    : std::strstr(language, "English") != nullptr ? "En_US"
                    : std::strstr(language, "German") != nullptr  ? "de_DE"
                    : std::strstr(language, "Italian") != nullptr ? "it_IT"
                    : std::strstr(language, "Spanish") != nullptr ? "es_ES"
                                                                  : "En_US";
    std::strcpy(langstate.lang, n);
    langstate.langlen = static_cast<int32_t>(std::strlen(n));
    setenv("LANG", langstate.lang, 1);
  }
  std::memcpy(name, langstate.lang, static_cast<std::size_t>(langstate.langlen) + 1);
  length = langstate.langlen;
}

void cs_locinit() {
  if (langstate.located) return;
  langstate.located = true;
  char root[ROOT_AREA];
  int32_t len = 0, st = 0;
  csqzel(root, &len, &st);
  char name[8];
  ms_setlang(name, len, st);
  // Character type, collation and time follow the user; numbers stay in the C form.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_COLLATE, "");
  std::setlocale(LC_TIME, "");
}

void cs_lookup(const int32_t& mode, int32_t& id, char* name, int32_t& cls, int32_t& status) {
  status = 3;
  if (mode == 1) {
    int32_t want = id == 10 ? 1252 : id;
    for (const CSTAB_ROW& r : CSTAB)
      if (r.id == want) {
        std::strcpy(name, r.name);
        cls = r.cls;
        status = 0;
        return;
      }
    return;
  }
  for (const CSTAB_ROW& r : CSTAB)
    if (std::strcmp(r.name, name) == 0) {
      id = r.id;
      cls = r.cls;
      status = 0;
      return;
    }
}

namespace {
// The one routine behind the four entries of the language words.
void langword_entry(int entry, int32_t& a, int32_t& b, int32_t* c) {
  switch (entry) {
    case 1:
      a = langwords.input;
      b = langwords.input2;
      *c = langwords.native;
      break;
    case 2:
      a = langwords.display;
      b = langwords.panel;
      break;
    case 3:
      a = langwords.host1;
      b = langwords.host2;
      break;
    default:
      if (a == 10)
        a = 310;
      else if (a == 8)
        a = 302;
      break;
  }
}
}  // namespace

void cs_langwords(int32_t& a, int32_t& b, int32_t& c) {
  langword_entry(1, a, b, &c);
}
void cs_langcset(int32_t& a, int32_t& b) {
  langword_entry(2, a, b, nullptr);
}
void cs_hostcset(int32_t& a, int32_t& b) {
  langword_entry(3, a, b, nullptr);
}
void cs_cvcset(int32_t& a, int32_t& b) {
  langword_entry(4, a, b, nullptr);
}

void cs_langinit(int32_t& status) {
  cs_locinit();
  langwords.screen = -1;
  langwords.panel = -1;
  char name[CS_NAMELEN];
  cs_cpname(name);
  int32_t id = 0, cls = 0;
  cs_lookup(2, id, name, cls, status);
  if (status != 0) return;
  langwords.native = id;
  int32_t cp = static_cast<int32_t>(GetACP());
  nut_setcodepage(cls == 1 ? 1252 : cp);
  langwords.input2 = 0;
  langwords.host2 = 0;
  langwords.input = id;
  switch (cp) {
    case 932:
      langwords.host1 = 6;
      langwords.host2 = 128;
      break;
    case 950:
    case 936:
      langwords.host1 = 10;
      langwords.host2 = 130;
      break;
    case 949:
      langwords.host1 = 9;
      langwords.host2 = 129;
      break;
    default:
      langwords.host1 = 8;
      break;
  }
  cs_txtcodes();
  cs_opencv(1, langwords.native, status);
  if (status == 0) cs_opencv(2, langwords.native, status);
  // Without both converters the language environment fails and the session does not
  // start, so no log-off would release what was opened: it is released here.
  if (status != 0) {
    int32_t st = 0;
    cs_closecv(0, 0, st);
  }
}
