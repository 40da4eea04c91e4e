// Message parameters: the substitution of staged values into marker fields, and the entry
// routines that stage values.
#include "ui/msgparm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/blkall.h"
#include "support/lang_fixture.h"

namespace {

std::string ascii(const TEXT16* t) {
  std::string r;
  for (; !t->is_end(); ++t) {
    const uint16_t v = t->value();
    r.push_back(v < 128 ? static_cast<char>(v) : '?');
  }
  return r;
}

// A template from ASCII with "@" standing for a macron and "%" for a fullwidth tilde.
std::vector<TEXT16> tmpl(const std::string& s) {
  std::vector<TEXT16> v;
  for (char c : s)
    v.push_back(TEXT16::of(c == '@' ? 0x00AF : c == '%' ? 0xFF5E : static_cast<unsigned char>(c)));
  v.push_back(TX_END);
  return v;
}

// Numbers are formatted through the native code set's converter.
class Subst : public ::testing::Test {
 protected:
  LangInstall inst;
  void SetUp() override { ASSERT_EQ(inst.start(1252), 0); }
};

TEST_F(Subst, FieldsKindsAndTails) {
  for (int k = 0; k < MP_MAX; ++k) {
    MSGPARM.i[k] = 10 + k;
    MSGPARM.d[k] = 2.5;
  }
  MSGPARM.width = 8;
  MSGPARM.decimals = 2;
  ms_stagetext(1, t16("abc").data());
  ms_stagetext(2, t16("a longer text").data());
  struct Case {
    const char* what;
    std::string tmpl;
    int32_t kind, count;
    std::string out;
    int32_t count_out, status;
  };
  const std::vector<Case> cases = {
      {"count 0 is the template", "A ~~~ B", 1, 0, "A ~~~ B", 0, 0},
      {"tilde", "A ~~~ B", 1, 1, "A 10 B", 1, 0},
      {"macron", "A @@@ B", 1, 1, "A 10 B", 1, 0},
      {"fullwidth tilde", "A %%% B", 1, 1, "A 10 B", 1, 0},
      {"circumflex width 6 with two digits", "N ^^^^^^ end", 1, 1, "N 10     end", 1, 0},
      {"value cut to the field", "[~~]", 3, 2, "[ab]", 1, 0},
      {"two fields", "~~~ and ~~~~~", 1, 2, "10 and 11", 2, 0},
      {"run at the end is one wider", "x=~~", 3, 1, "x=abc", 1, 0},
      {"lone last marker stays", "cost ~", 1, 1, "cost ~", 0, 0},
      {"count 1 with three fields", "P ~~~, ~~~, ~~~ mm", 1, 1, "P 10, mm", 1, 0},
      {"tail comma dropped", "P ~~~, ~~~,", 1, 1, "P 10", 1, 0},
      {"count 40 is 32", std::string(40, ' ').replace(0, 0, ""), 1, 40, std::string(40, ' '), 0, 0},
      {"kind 4", "A ~~~ B ~~~", 4, 1, "A ", 0, 2},
      {"kind 6", "A ~~~ B", 6, 2, "A ", 0, 2},
      {"kind 2 six digits", "v ~~~~~~~~~~~~", 2, 1, "v 2.50000", 1, 0},
      {"kind 9 fixed", "v ~~~~~~~~~~", 9, 1, "v 2.50", 1, 0},
      {"more values than fields", "(~~~~~~~~~~~~~~~~)", 3, 2, "(abc)", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = tmpl(c.tmpl);
    TEXT16 r[MP_RESULT + 1];
    int32_t count = c.count, st = -1;
    ms_subst(count, c.kind, t.data(), r, st);
    EXPECT_EQ(ascii(r), c.out);
    EXPECT_EQ(count, c.count_out);
    EXPECT_EQ(st, c.status);
  }
}

TEST_F(Subst, FortyFieldsFillThirtyTwo) {
  std::string s;
  for (int k = 0; k < 40; ++k) s += "~~ ";
  auto t = tmpl(s);
  for (int k = 0; k < MP_MAX; ++k) MSGPARM.i[k] = k % 10;
  TEXT16 r[MP_RESULT + 1];
  int32_t count = 40, st = 0;
  ms_subst(count, 1, t.data(), r, st);
  EXPECT_EQ(count, 32);
  std::string want;
  for (int k = 0; k < 32; ++k) want += std::to_string(k % 10) + " ";
  // Fields 33-40 and the text between them are dropped; the blank after field 40 too.
  EXPECT_EQ(ascii(r), want);
}

TEST_F(Subst, StagedTextsHoldAHundredUnits) {
  std::string longtext(150, 'q');
  ms_stagetext(1, t16(longtext.c_str()).data());
  EXPECT_EQ(units(MSGPARM.t[0]).size(), 100u);
  // ms_show16 copies each element up to its terminator or its end.
  std::vector<TEXT16> arr(12 * 4, TX_END);  // twelve elements of 4 units
  const char* words[3] = {"ab", "cdef", "g"};
  for (int k = 0; k < 3; ++k)
    for (int i = 0; words[k][i] != 0; ++i) arr[k * 4 + i] = TEXT16::of(words[k][i]);
  int32_t count = 12;
  ms_show16(99999, 4, count, arr.data());  // no such message: only staged
  EXPECT_EQ(count, 10);
  EXPECT_EQ(units(MSGPARM.t[0]), units(t16("ab").data()));
  EXPECT_EQ(units(MSGPARM.t[1]), units(t16("cdef").data()));
  EXPECT_EQ(units(MSGPARM.t[2]), units(t16("g").data()));
}

}  // namespace
