// Lexer of the panel definition language: tokens, values and line numbers.
#include <cstdio>
#include <string>
#include <vector>

#include "pn_fixture.h"

namespace {

// The line is the lexer's line after the token was read, so a newline token (259) carries the
// number of the line that follows it.
struct Tok {
  int code;
  std::string value;  // INT and REAL as text, STRING as is
  int line;
  bool operator==(const Tok&) const = default;
};

std::vector<Tok> lex_all(const std::string& text) {
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  pm_setin(f);
  std::fclose(f);
  std::vector<Tok> r;
  // Code 0 is the end of the input. The bound of 100 tokens keeps a lexer that never reports the
  // end from hanging the test.
  for (int k = 0; k < 100; ++k) {
    const int t = pm_yylex();
    if (t == 0) break;
    std::string v;
    // The value is read only for the codes that carry one: 261 an integer, 260 a real, 262 a
    // string. For other tokens it stays empty.
    if (t == 261) v = std::to_string(pm_yylval.ival);
    if (t == 260) {
      char b[32];
      std::snprintf(b, sizeof b, "%g", pm_yylval.dval);
      v = b;
    }
    if (t == 262) v = pm_yylval.sval;
    r.push_back({t, v, pm_lineno()});
  }
  return r;
}

class PmLex : public ::testing::Test {
 protected:
  void SetUp() override {
    blkall();
    pnca.nerr = 0;
  }
  static std::vector<std::string> errs() {
    std::vector<std::string> r;
    // Recorded messages are blank-padded to a fixed width, so they are taken by length and not up
    // to a terminator.
    for (int32_t k = 0; k < pnca.nerr; ++k) r.emplace_back(pnca.err[k], PN_ERRW);
    return r;
  }
  // Pads an expected message to the recorded width. The text must not exceed 50 characters, or the
  // unsigned difference wraps round.
  static std::string line50(const std::string& s) { return s + std::string(50 - s.size(), ' '); }
};

struct LexCase {
  std::string input;
  std::vector<Tok> tokens;
  std::vector<std::string> errors;  // recorded lines, cut to their text
};

// An exponent needs a decimal point: 12.5e3 is one real, but 12E5 is 12, an unknown word and 5.
// Values out of range are cut to the largest allowed, and strings to 100 characters. An unknown
// character is recorded and skipped, so -5 reads as 5. A # opens a comment at the start of a line
// but is unknown after a word.
TEST_F(PmLex, TokensValuesAndLines) {
  const std::string s150(150, 'x');
  const std::vector<LexCase> cases = {
      {"Title", {{263, "", 1}}, {}},
      {"TITLE", {{263, "", 1}}, {}},
      {"12E5", {{261, "12", 1}, {293, "", 1}, {261, "5", 1}}, {"unknown keyword E on line 1"}},
      {"12.5e3", {{260, "12500", 1}}, {}},
      {".5", {{260, "0.5", 1}}, {}},
      {"12.", {{260, "12", 1}}, {}},
      {"-5", {{261, "5", 1}}, {"Unknown character:-\n"}},
      {"1.0e999", {{260, "3e+38", 1}}, {}},
      {"99999999999", {{261, "2147483647", 1}}, {}},
      {"\"" + s150 + "\"", {{262, std::string(100, 'x'), 1}}, {}},
      {"\"ab\ncd\",", {{262, "ab\ncd", 2}, {257, "", 2}}, {}},
      {"\"abc", {{262, "abc", 1}}, {}},
      {"pos #", {{275, "", 1}}, {"Unknown character:#\n"}},
      {"# note\n:", {{259, "", 2}, {258, "", 2}}, {}},
      {"pos\r\n", {{275, "", 1}, {259, "", 2}}, {"Unknown character:\r\n"}},
      {"\xe9 1", {{261, "1", 1}}, {"Unknown character:\xe9\n"}},
      {"len bars", {{283, "", 1}, {286, "", 1}}, {}},
      {"\t size :\n\n", {{303, "", 1}, {258, "", 1}, {259, "", 2}, {259, "", 3}}, {}},
  };
  for (const LexCase& c : cases) {
    pnca.nerr = 0;
    // Must come before the check of errs(), because lexing is what records the messages.
    EXPECT_EQ(lex_all(c.input), c.tokens) << c.input;
    std::vector<std::string> want;
    for (const std::string& e : c.errors) want.push_back(line50(e));
    EXPECT_EQ(errs(), want) << c.input;
  }
}

// The whole word decides, so icon and icons give different codes.
TEST_F(PmLex, KeywordsFoundWhateverTheirCase) {
  const std::vector<std::pair<std::string, int>> words = {
      {"bars", 286}, {"BUTTON", 271},     {"Close", 305}, {"minsize", 306}, {"yes", 291},
      {"vis", 278},  {"ScrollArea", 273}, {"ll", 298},    {"icons", 301},   {"icon", 304}};
  for (const auto& [w, code] : words) {
    const auto t = lex_all(w);
    ASSERT_EQ(t.size(), 1u) << w;
    EXPECT_EQ(t[0].code, code) << w;
  }
  // The count is not reset between words, so this covers all of them.
  EXPECT_EQ(errs(), std::vector<std::string>{});
}

TEST_F(PmLex, SyntaxErrorIsNotRecordedOtherMessagesCarryTheLineBefore) {
  lex_all("a\nb\nc\n");
  pnca.nerr = 0;
  pm_yyerror("syntax error");
  EXPECT_EQ(pnca.nerr, 0);
  // The parser's own text for a full stack, which is recorded under another wording.
  pm_yyerror("memory exhausted");
  pm_yyerror("unknown widget");
  EXPECT_EQ(errs(), (std::vector<std::string>{line50("yacc stack overflow on line 3"),
                                              line50("unknown widget on line 3")}));
}

}  // namespace
