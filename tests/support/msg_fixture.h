// A sample installation with a small message catalogue (category "abc" numbered 25), the
// language environment for code page 1252, PHIGS open with the screen workstation, the
// structure-id pool, and the message area's structures built; helpers that read structures
// back element by element.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/screen/dparea.h"
#include "graphics/vm.h"
#include "graphics/graphics.h"
#include "support/lang_fixture.h"
#include "phigs/phigs.h"
#include "support/screen_fixture.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"
#include "winlib/winlib.h"

// Messages of the catalogue: number = 25000 + position.
inline const char* const kMsgFile =
    "* test messages\n"
    "Hello\n1 2 1 0 HELLO1\n"                      // 25000 line 1, format 2, field 1
    "World\n1 2 2 0 WORLD2\n"                      // 25001 line 1, format 2, field 2
    "Other format\n1 3 1 0 OTHER3\n"               // 25002 line 1, format 3
    "Unknown format\n2 9 1 0 UNKFMT\n"             // 25003 line 2, format 9 (not defined)
    "Prompt\n2 2 1 1 PROMPT\n"                     // 25004 line 2, flag 1
    "Go !X !Y !Z\n3 1 1 0 COORDS\n"                // 25005 line 3, coordinate escapes
    "Value ~~~~~~\n3 1 1 0 VALUE1\n"               // 25006 line 3, one field
    "abcde\n2 2 2 0 FIVE05\n"                      // 25007 line 2, the centred field 11-30
    "A text longer than twenty\n2 2 2 0 LONG07\n"  // 25008 cut to the field
    "Appended\n2 2 1 0 SECOND\n";                  // 25009

inline const char* const kMnuFile =
    "M1/a/b/c/\n1 MENU00\n"   // 25000 zone 1, width 9
    "Z2/x/\n2 MENU01\n"       // 25001 zone 2, width 5
    "Three/p/q/\n3 MENU02\n"  // 25002 zone 3, width 10
    "Right/r/\n4 MENU03\n"    // 25003 zone 4, width 8
    "Another/y/\n1 MENU04\n"  // 25004 zone 1, width 10
    "Bad zone/\n7 MENU05\n";  // 25005 zone word outside 1-4

class MsgTest : public ::testing::Test {
 protected:
  LangInstall inst;
  TempDir work;
  void SetUp() override {
    const std::string m = screen_install_dirs(inst.dir);
    screen_write_file(m + "/msgcat", "abc 25\n");
    screen_write_file(m + "/msgprod", "PRODUCT: TAVRIN\nabc\n");
    screen_write_file(m + "/msgfmt",
                      "MAXCHARS 100\n2 2 (1 10 L) (11 30 C)\n3 1 (1 100 R)\n1 1 (1 100 L)\n");
    screen_write_file(m + "/sabcmsg", kMsgFile);
    screen_write_file(m + "/uabcmnu", kMnuFile);
    phigs_reset();
    winlib_reset();
    ASSERT_EQ(inst.start(1252), 0);
    int32_t st = -1;
    ASSERT_EQ(screen_catinit(work.path, st), "");
    ASSERT_EQ(st, 0);
    screen_open(st);
    ASSERT_EQ(st, 0);
    gi_setscrn();
    VIDint(st);
    VMINIT(phstat.wkid, 3, st);
    ASSERT_EQ(st, 0);
    dp_iniareas(st);  // message area, menu band and prompt strip
    ASSERT_EQ(st, 0);
    ms_areaids(st);
    ASSERT_EQ(st, 0);
    ms_areainit(st);
  }
  void TearDown() override {
    int32_t st = 0;
    VIDfree(st);
    phigs_reset();
    winlib_reset();
  }

 public:
  // Row r (1-11) as ASCII up to its last non-blank column.
  static std::string row(int32_t r) {
    std::string s;
    for (int c = 0; c < MS_COLS; ++c) s.push_back(static_cast<char>(ms_row(r)[c].value()));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // Element e (from 1) of a structure: its type and contents, labels as "L<n>", 16-bit
  // texts as "T:<text>", polylines as "P", anything else as "t<type>"; empty past the end.
  static std::string element(int32_t id, int32_t e) {
    StructElement el;
    if (!struct_element(id, e, el)) return "";
    if (el.type == PHIGS_EL_LABEL) return "L" + std::to_string(el.ints.empty() ? 0 : el.ints[0]);
    if (el.type == PHIGS_EL_X_TEXT16) return "T:" + struct_text16(el);
    if (el.type == PHIGS_EL_POLYLINE) return "P";
    std::string r = "t" + std::to_string(el.type);
    for (const int32_t i : el.ints) r += " " + std::to_string(i);
    return r;
  }
  static std::vector<std::string> elements(int32_t id) {
    std::vector<std::string> v;
    for (int32_t e = 1;; ++e) {
      std::string s = element(id, e);
      if (s.empty()) break;
      v.push_back(s);
    }
    return v;
  }
  // Full contents (integers and reals) of every element, for comparing two structures.
  static std::vector<std::string> contents(int32_t id) {
    std::vector<std::string> v;
    StructElement el;
    for (int32_t e = 1; struct_element(id, e, el); ++e) {
      std::string r = std::to_string(el.type);
      for (const int32_t i : el.ints) r += " " + std::to_string(i);
      for (const float f : el.reals) r += " " + std::to_string(f);
      v.push_back(r);
    }
    return v;
  }
};
