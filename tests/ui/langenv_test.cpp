/*
 * Starts the language environment under a chosen code page and language name and checks what that
 * leaves behind: the LANG variable, the langwords block, the converters in cv_current and the
 * numeric locale. The LangEnv tests go through the installation fixture, whose start has to run
 * before ms_setlang or the converters are looked at. The CodeSetTable tests work on the
 * process-wide tables without it, and two of them call blkall first to set the start values. What
 * kernel32_set_locale sets outlasts a single call, so the tests without the fixture undo it with
 * kernel32_reset_locale.
 */
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "nutc/nutmb.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"
#include "support/lang_fixture.h"

namespace {

struct LangEnv : ::testing::Test {
  LangInstall inst;
};

TEST_F(LangEnv, CodePageAndLanguageMatrix) {
  struct Row {
    uint32_t cp;
    const char* language;
    int32_t status;
    const char* lang;
    int32_t native, host1, host2, mbmax;
  };
  // The code page comes before the language name: Italian gives it_IT under 1252 but Ja_JP under
  // 932. French and the longer English name both come out as En_US.
  const Row rows[] = {
      {1252, "English", 0, "En_US", 1252, 8, 0, 1},
      {1252, "Italian", 0, "it_IT", 1252, 8, 0, 1},
      {1252, "German", 0, "de_DE", 1252, 8, 0, 1},
      {1252, "Spanish", 0, "es_ES", 1252, 8, 0, 1},
      {1252, "French", 0, "En_US", 1252, 8, 0, 1},
      {1252, "English (German keyboard)", 0, "En_US", 1252, 8, 0, 1},
      {932, "Italian", 0, "Ja_JP", 932, 6, 128, 2},
      {949, "Korean", 0, "ko_KR", 949, 9, 129, 2},
      {950, "Chinese", 0, "Zh_TW", 950, 10, 130, 2},
      {936, "Chinese", 0, "zh_CN", 936, 10, 130, 2},
      {437, "German", 3, "de_DE", 1, 0, 0, 1},
  };
  // One fixture serves all rows, so each start has to replace what the row before it left; the row
  // for 932, for example, must raise mbmax from 1 to 2.
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.cp) + " " + r.language);
    EXPECT_EQ(inst.start(r.cp, r.language), r.status);
    const char* lang = std::getenv("LANG");
    ASSERT_NE(lang, nullptr);
    EXPECT_STREQ(lang, r.lang);
    char name[8];
    // The status begins at -1, so a call that stores none cannot pass for success.
    int32_t len = 0, st = -1;
    ms_setlang(name, len, st);
    EXPECT_STREQ(name, r.lang);
    EXPECT_EQ(len, static_cast<int32_t>(std::strlen(r.lang)));
    EXPECT_EQ(st, 0);
    const LANGWORDS& w = langwords;
    // After a failed start the input word is 1, the value blkall gives it. Code page 437 ends this
    // way with status 3, although LANG is still set to de_DE.
    int32_t input = r.status == 0 ? r.native : 1;
    EXPECT_EQ(w.input, input);
    EXPECT_EQ(w.input2, 0);
    EXPECT_EQ(w.panel, -1);
    EXPECT_EQ(w.keyboard, 1);
    EXPECT_EQ(w.screen, -1);
    EXPECT_EQ(w.display, CS_UCS2);
    EXPECT_EQ(w.native, r.native);
    EXPECT_EQ(w.host1, r.host1);
    EXPECT_EQ(w.host2, r.host2);
    EXPECT_EQ(nut_mb_cur_max(), r.mbmax);
    if (r.status == 0) {
      ASSERT_NE(cv_current(1), nullptr);
      EXPECT_EQ(cv_current(1)->cset, r.native);
      ASSERT_NE(cv_current(2), nullptr);
      EXPECT_EQ(cv_current(2)->cset, r.native);
    }
    // German or Italian number rules would bring a decimal comma into printf and strtod, so
    // LC_NUMERIC must stay at C whatever the language.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C") << "numbers keep the C form";
  }
}

TEST_F(LangEnv, TheLanguageIsWorkedOutOnce) {
  ASSERT_EQ(inst.start(1252, "Italian"), 0);
  // The system now reports German, but the name found during the start has to stay, both before
  // and after a further cs_langinit.
  kernel32_set_locale(1252, "German");
  char name[8];
  int32_t len = 0, st = -1;
  ms_setlang(name, len, st);
  EXPECT_STREQ(name, "it_IT");
  int32_t again = -1;
  cs_langinit(again);  // the locale step runs once
  EXPECT_EQ(again, 0);
  ms_setlang(name, len, st);
  EXPECT_STREQ(name, "it_IT");
}

TEST_F(LangEnv, AMissingNativeTableFailsTheStart) {
  std::remove((inst.tables + "/UCS-2_eucCN.map").c_str());
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(inst.start(936, "Chinese"), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Unable to open converter UCS-2_eucCN\n");
  // The converter of the other direction is released with the failed start.
  EXPECT_EQ(cv_current(1), nullptr);
  EXPECT_EQ(cv_cache.used[0], 0);
  EXPECT_EQ(cv_cache.used[1], 0);
#if defined(__SANITIZE_ADDRESS__)
  // A null cv_current only shows that the pointer was cleared; the leak check shows that the
  // memory behind it was freed too.
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

TEST(CodeSetTable, Lookups) {
  blkall();
  struct ById {
    int32_t id;
    const char* name;
    int32_t cls, status;
  };
  const ById ids[] = {{1252, "iso88591", 1, 0},
                      {10, "iso88591", 1, 0},
                      {932, "SJIS", 2, 0},
                      {128, "ZEL-932", 4, 0},
                      {1310, "UCS1", 3, 0},
                      {1202, "HST-930NAM", 1, 0},
                      {77, "", 0, 3}};
  for (const ById& c : ids) {
    // With mode 1 the name is an output and with mode 2 an input, so both loops pass a writable
    // array of CS_NAMELEN.
    char name[CS_NAMELEN] = "";
    int32_t id = c.id, cls = 0, st = -1;
    cs_lookup(1, id, name, cls, st);
    EXPECT_EQ(st, c.status) << c.id;
    if (st == 0) {
      EXPECT_STREQ(name, c.name);
      EXPECT_EQ(cls, c.cls);
    }
  }
  struct ByName {
    const char* name;
    int32_t id, status;
  };
  // Names are matched with their case: SJIS exists for 932, yet "sjis" gives status 3. Two
  // spellings may lead to one number, as both ISO names do to 1252.
  const ByName names[] = {{"ISO 8859-1", 1252, 0}, {"iso88591", 1252, 0}, {"Big-5", 950, 0},
                          {"UCS-2", 131, 0},       {"sjis", 0, 3},        {"", 0, 3}};
  for (const ByName& c : names) {
    char name[CS_NAMELEN];
    std::strcpy(name, c.name);
    int32_t id = 0, cls = 0, st = -1;
    cs_lookup(2, id, name, cls, st);
    EXPECT_EQ(st, c.status) << c.name;
    if (st == 0) {
      EXPECT_EQ(id, c.id) << c.name;
    }
  }
  struct Page {
    uint32_t cp;
    const char* name;
  };
  for (const Page& p : {Page{932, "SJIS"}, Page{1252, "iso88591"}, Page{950, "Big-5"},
                        Page{936, "eucCN"}, Page{949, "Korean949"}, Page{65001, ""}}) {
    kernel32_set_locale(p.cp, "English");
    // The "x" shows that cs_cpname really stores an empty name for 65001 instead of leaving the
    // buffer alone.
    char name[CS_NAMELEN] = "x";
    cs_cpname(name);
    EXPECT_STREQ(name, p.name);
  }
  kernel32_reset_locale();
}

TEST(CodeSetTable, LanguageWordEntries) {
  blkall();
  // Nine different values make each result name the field it came from: 1, 2, 7 are the first,
  // second and seventh words.
  langwords = LANGWORDS{1, 2, 3, 4, 5, 6, 7, 8, 9};
  int32_t a = 0, b = 0, c = 0;
  cs_langwords(a, b, c);
  EXPECT_EQ((std::vector<int32_t>{a, b, c}), (std::vector<int32_t>{1, 2, 7}));
  cs_langcset(a, b);
  EXPECT_EQ((std::vector<int32_t>{a, b}), (std::vector<int32_t>{6, 3}));
  cs_hostcset(a, b);
  EXPECT_EQ((std::vector<int32_t>{a, b}), (std::vector<int32_t>{8, 9}));
  for (auto [in, out] : {std::pair{10, 310}, std::pair{8, 302}, std::pair{9, 9}}) {
    a = in;
    b = 55;
    // Only the first argument is mapped, 10 to 310 and 8 to 302, while 9 has no mapping and stays.
    // The 55 must come back untouched.
    cs_cvcset(a, b);
    EXPECT_EQ(a, out);
    EXPECT_EQ(b, 55);
  }
  blkall();
  EXPECT_EQ(langwords.display, CS_UCS2);
  EXPECT_EQ(langwords.input, 1);
  EXPECT_EQ(TXTCODES.second[TXC_CUT], TEXT16::of(0xF716));
  EXPECT_EQ(TXTCODES.second[TXC_DROP], TEXT16::of(0xF701));
  EXPECT_EQ(TXTCODES.first[0], TEXT16::of(0x0024));
  EXPECT_EQ(TXTCODES.first[25], TEXT16::of(0xFF01));
}

TEST(CodeSetTable, LocaleCalls) {
  kernel32_set_locale(949, "Korean");
  EXPECT_EQ(GetACP(), 949u);
  char buf[41];
  // The count includes the terminating null: six letters of "Korean" and one more make 7. A buffer
  // of 3 gives 0 and sets the last error.
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SENGLANGUAGE, buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "Korean");
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SENGLANGUAGE, buf, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, 0x2, buf, 41), 0);
  kernel32_reset_locale();
  EXPECT_EQ(GetACP(), 1252u);
  int32_t cp = 0;
  cs_codepage(cp, buf);
  EXPECT_EQ(cp, 1252);
  EXPECT_STREQ(buf, "English");
}

}  // namespace
