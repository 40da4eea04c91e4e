// The macro scanner: token streams of its rules, push-back and line counting, the
// directives and comments, and the source listing into the "stdout" document.
#include <gtest/gtest.h>

#include <utility>

#include "calc/mc_fixture.h"

namespace {

using Tokens = std::vector<std::pair<int32_t, std::string>>;

// Runs source text through the scanner and collects what comes out, as tokens or as listed lines.
// MC_lex takes no stream argument: it reads the stream chosen with mc_setinput and leaves the
// token text, line number and listing switch in the shared mc_lexstate, so a test must set the
// input and line before scanning. The listing is a side effect of scanning and can be read only
// once the standard stream is closed.
class McLex : public McTest {
 protected:
  // Scans the source as a macro file from line 1 to its end.
  Tokens scan(const std::string& source) {
    // Successive calls reuse the one name "scan", so the token table relies on the new text
    // replacing the file written before.
    user_file("scan", source);
    const int32_t s = mc_open(w16("scan").data(), MC_INPUT);
    EXPECT_GT(s, 0);
    mc_setinput(s);
    // The counter lives in shared state and would otherwise go on from the preceding scan.
    mc_setline(1);
    Tokens out;
    // Token 0 marks the end of input. The guard stops after 100000 tokens, so a scanner that fails
    // to reach the end gives a mismatch instead of a hang. The text is copied at once because the
    // next call overwrites it.
    for (int32_t t = MC_lex(), guard = 0; t != 0 && guard < 100000; t = MC_lex(), ++guard)
      out.emplace_back(t, mc_lexstate.text);
    mc_close(s);
    return out;
  }
  // The lines of the "stdout" document after the listing has been flushed.
  std::vector<std::string> listing() {
    // Closing writes out a line that has no newline yet. The helper gives lines as "value:text",
    // and dropping two characters fits one-digit values only.
    mc_close(mc_stdstream(1));
    std::vector<std::string> out;
    for (const std::string& l : lines(find("stdout"))) out.push_back(l.substr(2));
    return out;
  }
};

struct Case {
  const char* source;
  Tokens tokens;
};

// The longest match wins: "<<=" has no rule of its own and splits into "<" and "<=", and "4e" is
// the number 4 and the name e because no exponent digits follow. Characters without a rule, such
// as the quote of an unclosed string, vanish without a token. A "//" comment ends at a semicolon
// as well as at a line end, so the d in "// c ; d" is scanned.
TEST_F(McLex, TokenStreams) {
  const std::vector<Case> cases = {
      {"x.y.z", {{257, "x.y.z"}}},
      {"_x", {{257, "x"}}},
      {"$a_1.b$", {{257, "$a_1.b$"}}},
      {"9abc", {{258, "9"}, {257, "abc"}}},
      {"12f", {{258, "12"}, {257, "f"}}},
      {"1e5f", {{258, "1e5f"}}},
      {"12L 3l .5 5. 5.e3 1.5E-3F 2e+7L 4e",
       {{258, "12L"},
        {258, "3l"},
        {258, ".5"},
        {258, "5."},
        {258, "5.e3"},
        {258, "1.5E-3F"},
        {258, "2e+7L"},
        {258, "4"},
        {257, "e"}}},
      {"a <<= b", {{257, "a"}, {270, "<"}, {265, "<="}, {257, "b"}}},
      {"[]++--", {{260, "["}, {261, "]"}, {263, "++"}, {264, "--"}}},
      {"<= .le. .LE. >= .ge. .GE.",
       {{265, "<="}, {265, ".le."}, {265, ".LE."}, {266, ">="}, {266, ".ge."}, {266, ".GE."}}},
      {"== .eq. .EQ. != <> .ne. .NE.",
       {{267, "=="},
        {267, ".eq."},
        {267, ".EQ."},
        {268, "!="},
        {268, "<>"},
        {268, ".ne."},
        {268, ".NE."}}},
      {"> .gt. .GT. < .lt. .LT.",
       {{269, ">"}, {269, ".gt."}, {269, ".GT."}, {270, "<"}, {270, ".lt."}, {270, ".LT."}}},
      {"*= /= += -= &", {{271, "*="}, {272, "/="}, {273, "+="}, {274, "-="}, {279, "&"}}},
      {";{},:=()",
       {{292, ";"},
        {293, "{"},
        {294, "}"},
        {295, ","},
        {296, ":"},
        {297, "="},
        {298, "("},
        {299, ")"}}},
      {"&& .and. .AND. ! .not. .NOT. ~ .xor. .XOR.",
       {{301, "&&"},
        {301, ".and."},
        {301, ".AND."},
        {302, "!"},
        {302, ".not."},
        {302, ".NOT."},
        {303, "~"},
        {303, ".xor."},
        {303, ".XOR."}}},
      {"- + * / ^ ** | || .or. .OR. ?",
       {{304, "-"},
        {305, "+"},
        {306, "*"},
        {307, "/"},
        {308, "^"},
        {308, "**"},
        {309, "|"},
        {309, "||"},
        {309, ".or."},
        {309, ".OR."},
        {310, "?"}}},
      // Dotted forms in mixed case are no operators: the point is dropped.
      {".Le.", {{257, "Le."}}},
      {"break char continue const debug do double drop else elseif",
       {{290, "break"},
        {278, "char"},
        {289, "continue"},
        {259, "const"},
        {313, "debug"},
        {287, "do"},
        {262, "double"},
        {276, "drop"},
        {285, "else"},
        {280, "elseif"}}},
      {"find for global if return sizeof solve while",
       {{282, "find"},
        {288, "for"},
        {283, "global"},
        {284, "if"},
        {291, "return"},
        {275, "sizeof"},
        {281, "solve"},
        {286, "while"}}},
      {"While IF whiles", {{257, "While"}, {257, "IF"}, {257, "whiles"}}},
      {"s = \"a\\\"b\nc\\\\\" ;", {{257, "s"}, {297, "="}, {277, "\"a\\\"b\nc\\\\\""}, {292, ";"}}},
      {"\"ab c", {{257, "ab"}, {257, "c"}}},
      {"/* a ** b\n */ x", {{311, "/*"}, {257, "x"}}},
      {"x /* open\n", {{257, "x"}, {312, "/*"}}},
      {"#liston;x", {{292, ";"}, {257, "x"}}},
      {"// c ; d\nx", {{292, ";"}, {257, "d"}, {257, "x"}}},
      {"// c\ny", {{257, "y"}}},
      {"# d\rz", {{257, "z"}}},
      {"#listoff\nw", {{257, "w"}}},
      {"@a`\x01\x80 b", {{257, "a"}, {257, "b"}}},
  };
  for (const Case& c : cases) {
    // The "#liston" source leaves the listing switched on, so it is reset before each case.
    mc_setlist(0);
    EXPECT_EQ(scan(c.source), c.tokens) << c.source;
  }
}

// A name of 3000 characters and a string of 2502, counting its two quotes, must come back uncut.
TEST_F(McLex, LongTokensAreKeptWhole) {
  const std::string word(3000, 'w');
  const std::string str = "\"" + std::string(2500, 's') + "\"";
  EXPECT_EQ(scan(word + " " + str), (Tokens{{257, word}, {277, str}}));
}

TEST_F(McLex, LineCounting) {
  user_file("lines", "a\n\"b\nc\"\n/* d\n*/ e\n");
  const int32_t s = mc_open(w16("lines").data(), MC_INPUT);
  ASSERT_GT(s, 0);
  mc_setinput(s);
  EXPECT_EQ(mc_setline(1), mc_lexstate.line);
  std::vector<int32_t> at;
  for (int32_t t = MC_lex(); t != 0; t = MC_lex()) at.push_back(mc_lexstate.line);
  // a on line 1 (its newline pushed back), the string ends on line 3, the comment on 5.
  EXPECT_EQ(at, (std::vector<int32_t>{1, 3, 5, 5}));
  // The newline after e is consumed while looking for the next token, which takes the counter from
  // 5 to 6.
  EXPECT_EQ(mc_lexstate.line, 6);
  mc_close(s);
}

TEST_F(McLex, AnOpenCommentSetsTheLineCounterBack) {
  scan("x\n/* a\nb\nc");
  EXPECT_EQ(mc_lexstate.line, 2);
}

TEST_F(McLex, PushBackAndTheLineCounter) {
  const int32_t s = mc_strstream("ab", MC_INPUT);
  mc_setinput(s);
  mc_setline(4);
  EXPECT_EQ(MC_input(), 'a');
  // Pushing back a newline takes the counter from 4 to 3, and reading it again restores 4.
  // Pushed-back characters return last in, first out, so z comes before the newline.
  MC_unput('\n');
  EXPECT_EQ(mc_lexstate.line, 3);
  MC_unput('z');
  EXPECT_EQ(MC_input(), 'z');
  EXPECT_EQ(MC_input(), '\n');
  EXPECT_EQ(mc_lexstate.line, 4);
  EXPECT_EQ(MC_input(), 'b');
  // The text "ab" holds no newline; the string stream supplies one at its end. After that, further
  // reads keep giving 0.
  EXPECT_EQ(MC_input(), '\n');
  EXPECT_EQ(MC_input(), 0);
  EXPECT_EQ(MC_input(), 0);
  EXPECT_EQ(MC_wrap(), 1);
  EXPECT_EQ(mc_getinput(), s);
  // A new input does not read what was pushed back from the old one.
  MC_unput('q');
  const int32_t t = mc_strstream("r", MC_INPUT);
  mc_setinput(t);
  EXPECT_EQ(MC_input(), 'r');
  mc_close(s);
  mc_close(t);
  // Keywords match in lower case only; other words, the empty one included, give 257, the code of
  // a plain name.
  EXPECT_EQ(mc_keyword("elseif"), 280);
  EXPECT_EQ(mc_keyword("Elseif"), 257);
  EXPECT_EQ(mc_keyword(""), 257);
}

TEST_F(McLex, TheListingOfALine) {
  mc_setlist(1);
  user_file("l7", "a = 1;\n\tb\n");
  const int32_t s = mc_open(w16("l7").data(), MC_INPUT);
  mc_setinput(s);
  mc_setline(7);
  // The loop body is empty because only the listing produced while scanning matters here.
  while (MC_lex() != 0) {
  }
  mc_close(s);
  EXPECT_EQ(listing(), (std::vector<std::string>{"|      7  | :a = 1;", "|      8  | :\tb"}));
}

TEST_F(McLex, TheListingColumn) {
  mc_setlist(0);
  for (char c : std::string("abc")) mc_echo(c);
  EXPECT_EQ(mc_getcol(), 3);
  // A tab moves to the next multiple of 8: from 3 to 8, then from 8 to 16. The column is tracked
  // even though the listing is off.
  mc_echo('\t');
  EXPECT_EQ(mc_getcol(), 8);
  mc_echo('\t');
  EXPECT_EQ(mc_getcol(), 16);
  MC_output('x');
  EXPECT_EQ(mc_getcol(), 17);
  mc_echo('\r');
  EXPECT_EQ(mc_getcol(), 0);
  // With the listing off nothing is written.
  EXPECT_EQ(find("stdout").off, 0);
}

TEST_F(McLex, DirectivesSwitchTheListing) {
  mc_setlist(0);
  scan("x\n#liston;y\nz /* c */\n#listoff rest\nw\n");
  EXPECT_EQ(mc_lexstate.list, 0);
  // "#listoff" switches the listing off before its "#" would be listed.
  EXPECT_EQ(listing(), (std::vector<std::string>{"|      2  | :#;y", "|      3  | :z /* c */"}));
}

TEST_F(McLex, ASkippedLineKeepsTheSemicolonAsToken) {
  mc_setlist(1);
  // The listing shows "//" as "#". The rest of the line is listed in full, although the scanner
  // returns the semicolon and "two" as tokens.
  scan("// one; two\n");
  EXPECT_EQ(listing(), (std::vector<std::string>{"|      1  | :# one; two"}));
}

}  // namespace
