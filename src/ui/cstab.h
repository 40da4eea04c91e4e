// The language environment: the code-set table, the session's language words, the tables
// of special 16-bit characters, and the start-up that fills them from the code page and
// the user's locale.
#pragma once

#include <cstdint>

#include "ui/text16.h"

// One row of the code-set table. Class 1 single-byte, 2 multibyte read byte-wise, 3 16-bit
// Unicode, 4 native texts held in 16-bit units.
struct CSTAB_ROW {
  int32_t id;
  const char* name;
  int32_t cls;
};
constexpr int32_t CSTAB_COUNT = 36;
extern const CSTAB_ROW CSTAB[CSTAB_COUNT];
// Room of a code-set name text (the longest name and its NUL fit).
constexpr int32_t CS_NAMELEN = 16;

// Code-set ids the conversions name.
constexpr int32_t CS_UCS1 = 1310;
constexpr int32_t CS_UCS2 = 131;
constexpr int32_t CS_NAME932 = 1100;
constexpr int32_t CS_NAME8859 = 1110;

// The nine code-set words of the session.
struct LANGWORDS {
  int32_t input;     // 1 input code set: converter selector 1, the default for id 0
  int32_t input2;    // 2 second input code set (0 none)
  int32_t panel;     // 3 panel and list code-set word
  int32_t keyboard;  // 4 keyboard code set
  int32_t screen;    // 5 screen code-set word of the device scaling
  int32_t display;   // 6 display code set
  int32_t native;    // 7 native code set: converter selector 2
  int32_t host1;     // 8 first host code set
  int32_t host2;     // 9 second host code set
};
extern LANGWORDS langwords;

// The language directory name worked out once (empty until then) and whether the
// runtime locale has been set.
struct LANGSTATE {
  char lang[8];
  int32_t langlen;
  bool located;
};
extern LANGSTATE langstate;

// The two tables of special 16-bit characters.
struct TXTCODES_AREA {
  TEXT16 first[26];
  TEXT16 second[22];
};
extern TXTCODES_AREA TXTCODES;
// Positions (from 0) in the second table of the cut mark U+F716 and the drop mark U+F701.
constexpr int32_t TXC_CUT = 21;
constexpr int32_t TXC_DROP = 9;
// The code points of the second table, which cs_txtcodes copies into TXTCODES.second.
inline constexpr uint16_t TXTCODES_SECOND[22] = {
    0xF700, 0xF710, 0xF711, 0xF714, 0xF715, 0xF704, 0xF703, 0xF708, 0xF70E, 0xF701, 0xF70A,
    0xF70C, 0xF712, 0xF713, 0xF707, 0xF706, 0xF705, 0xF702, 0xF709, 0xF70B, 0xF70D, 0xF716};

// Fills TXTCODES.
void cs_txtcodes();
// Language start-up: locale, native code set, language words, special characters and the
// two converters of the native code set. Status 0, 3 for a code page without a native
// code set, or the converters' status (every converter is then closed again).
void cs_langinit(int32_t& status);
// First call in the process only: installation root, language name, runtime locale.
void cs_locinit();
// The language directory name (room 8 bytes, NUL-terminated) and its length; status 0.
void ms_setlang(char* name, int32_t& length, int32_t& status);
// The Windows code page and the user locale's English language name (room 41 bytes).
void cs_codepage(int32_t& codepage, char* language);
// The native code-set name for the current code page (room CS_NAMELEN), or empty.
void cs_cpname(char* name);
// Mode 1: id to name (room CS_NAMELEN); any other mode: name to id. Class of the first
// matching row; status 3 when no row matches. Id 10 stands for 1252.
void cs_lookup(const int32_t& mode, int32_t& id, char* name, int32_t& cls, int32_t& status);
// The language words: words 1, 2 and 7; words 6 and 3; words 8 and 9; and the change of a
// host code set id in place (10 to 310, 8 to 302; b is not used).
void cs_langwords(int32_t& a, int32_t& b, int32_t& c);
void cs_langcset(int32_t& a, int32_t& b);
void cs_hostcset(int32_t& a, int32_t& b);
void cs_cvcset(int32_t& a, int32_t& b);
