/*
 * Checks conversion, compiling, matching and searching of expressions through an int32_t array
 * that the caller owns. rx_compile fills the array, and the match calls answer from it: 0 for a
 * match, 1 for none, -1 when it holds no usable expression. Its first word shows the state, 1
 * after a good compile and -1 after a failed one. Fixed tables and damaged or undersized arrays
 * come first; the last test compares random wildcards with fnmatch.
 */
#include "base/regex.h"

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/syserr.h"

namespace {

class RegexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arena_reset_for_tests();
    errhist_start();
    rx_cache_reset();
  }
  void TearDown() override { arena_reset_for_tests(); }
  std::vector<int32_t> words = std::vector<int32_t>(64, 0);
};

std::string wild2re(const char* w, int32_t size = 256) {
  // Filling with 'Z' instead of zeros means the end of the returned string has to come from a
  // terminator that rx_wild2re itself wrote.
  std::vector<char> out(static_cast<std::size_t>(size) + 1, 'Z');
  if (rx_wild2re(w, out.data(), size) != 0) return "<refused>";
  return std::string(out.data());
}

TEST_F(RegexTest, WildcardConversionTable) {
  // In the first row "*" becomes ".*", "?" becomes "." and the literal dot is escaped. The ending
  // " *$" lets blank padding follow the name; a pattern that ends in "*" gets plain "$", since
  // ".*" already takes the blanks.
  struct Case {
    const char* wild;
    const char* expr;
  } cases[] = {
      {"AB*.T?L", "^AB.*\\.T.L *$"}, {"[!0-9]*", "^[^0-9].*$"}, {"", "^ *$"}, {"*", "^.*$"},
      {"a[bc]d", "^a[bc]d *$"},      {"x.y", "^x\\.y *$"},
  };
  for (const auto& c : cases) EXPECT_EQ(wild2re(c.wild), c.expr) << c.wild;
}

TEST_F(RegexTest, WildcardAreaTooSmall) {
  char out[8];
  EXPECT_EQ(rx_wild2re("a", out, 2), -1);
  // "^a" fits, but not the ending " *$", its terminator and one byte more.
  EXPECT_EQ(rx_wild2re("a", out, 6), -1);
  // "^a *$" is 5 characters, 6 with its terminator, and the extra byte makes 7 the smallest size
  // accepted.
  EXPECT_EQ(rx_wild2re("a", out, 7), 0);
  EXPECT_STREQ(out, "^a *$");
  EXPECT_EQ(rx_wild2re("abcdefgh", out, 8), -1);
}

TEST_F(RegexTest, WildcardMatchesBlankPaddedNames) {
  ASSERT_EQ(rx_compile("AB*.T?L", 1, 0, words.data(), 64), 0);
  EXPECT_EQ(words[0], 1);
  EXPECT_EQ(rx_match("AB.TBL   ", words.data()), 0);
  EXPECT_EQ(rx_match("ABX.TAL", words.data()), 0);
  // Fails because the dot of the wildcard is a literal character, not "any character".
  EXPECT_EQ(rx_match("ABTBL", words.data()), 1);
  EXPECT_EQ(rx_match("AB.TBLX", words.data()), 1);
}

// Mode 1 folds the pattern to upper case, so "abc*" finds "ABCdef" but not "abc". Mode 2 folds to
// lower case, the range in brackets included, so "X[A-C]" finds "xb" but not "XB". The text is
// compared as given.
TEST_F(RegexTest, CaseFoldingAppliesToThePatternOnly) {
  ASSERT_EQ(rx_compile("abc*", 1, 1, words.data(), 64), 0);
  EXPECT_EQ(rx_match("abc", words.data()), 1);
  EXPECT_EQ(rx_match("ABCdef", words.data()), 0);
  ASSERT_EQ(rx_compile("X[A-C]", 0, 2, words.data(), 64), 0);
  EXPECT_EQ(rx_match("xb", words.data()), 0);
  EXPECT_EQ(rx_match("XB", words.data()), 1);
}

TEST_F(RegexTest, CompileErrorsUseTheSystemVNumbers) {
  struct Case {
    const char* pattern;
    int32_t err;
  } cases[] = {
      {"\\(", RX_EPAREN},
      {"\\(ab", RX_EPAREN},
      {"[abc", RX_EBRACKET},
      {"a\\{3,2\\}", RX_EBOUNDS},
      {"a\\{1", RX_EBRACE},
      {"\\(a\\)\\2", RX_EDIGIT},
      {"\\(\\(\\(\\(\\(\\(\\(\\(\\(\\(a\\)\\)\\)\\)\\)\\)\\)\\)\\)\\)", RX_ETOOMANY},
  };
  for (const auto& c : cases) {
    // A fresh array of zeros for each pattern, so the -1 in its first word can only come from this
    // compile.
    std::vector<int32_t> w(64, 0);
    int32_t rc = rx_compile(c.pattern, 0, 0, w.data(), 64);
    EXPECT_EQ(rc, c.err) << c.pattern;
    EXPECT_EQ(w[0], -1) << c.pattern;
  }
}

TEST_F(RegexTest, FailedCompileAnswersMinusOneLater) {
  ASSERT_EQ(rx_compile("a", 0, 0, words.data(), 64), 0);
  EXPECT_EQ(rx_match("a", words.data()), 0);
  // The failed compile goes into the array that held "a", so the -1 answers below show that the
  // old expression is no longer reachable.
  EXPECT_NE(rx_compile("\\(", 0, 0, words.data(), 64), 0);
  int32_t s = 0, e = 0, ss[9], ee[9];
  EXPECT_EQ(rx_match("a", words.data()), -1);
  EXPECT_EQ(rx_search("a", words.data(), s, e), -1);
  EXPECT_EQ(rx_matchsub("a", words.data(), ss, ee), -1);
  // An array that never held an expression is refused too.
  std::vector<int32_t> zero(16, 0);
  EXPECT_EQ(rx_match("", zero.data()), -1);
}

TEST_F(RegexTest, ArrayTooSmallIsOverflow) {
  EXPECT_EQ(rx_compile("abcdefghijklmnop", 0, 0, words.data(), 4), RX_EOVERFLOW);
  EXPECT_EQ(words[0], -1);
  // rx_words_for(3) is the array size for an expression of 3 characters, and it must be enough
  // without any spare.
  EXPECT_EQ(rx_compile("abc", 0, 0, words.data(), rx_words_for(3)), 0);
  EXPECT_EQ(rx_match("abc", words.data()), 0);
}

TEST_F(RegexTest, WildcardThatDoesNotFitLeavesNoUsableExpression) {
  ASSERT_EQ(rx_compile("a", 0, 0, words.data(), 64), 0);
  // size 1: the work area of 8 bytes cannot take "^abcdefgh" and its ending.
  EXPECT_EQ(rx_compile("abcdefgh", 1, 0, words.data(), 1), -1);
  EXPECT_EQ(rx_match("a", words.data()), -1);
}

TEST_F(RegexTest, NoMemoryForTheWorkCopyLeavesTheArray) {
  ASSERT_EQ(rx_compile("a", 0, 0, words.data(), 64), 0);
  std::vector<int32_t> before = words;
  // Wildcard conversion and case folding both need a work copy, so each is tried with a failing
  // arena. Unlike the wildcard that does not fit, this failure must leave the earlier expression
  // whole.
  arena_fail_after(0);
  EXPECT_EQ(rx_compile("b*", 1, 0, words.data(), 64), RX_ENOMEM);
  EXPECT_EQ(words, before);
  arena_fail_after(0);
  EXPECT_EQ(rx_compile("b", 0, 1, words.data(), 64), RX_ENOMEM);
  EXPECT_EQ(words, before);
  arena_fail_after(-1);
  EXPECT_EQ(rx_match("a", words.data()), 0);
}

TEST_F(RegexTest, SearchPositions) {
  ASSERT_EQ(rx_compile("/", 0, 0, words.data(), 64), 0);
  int32_t s = 0, e = 0;
  EXPECT_EQ(rx_search("a/b", words.data(), s, e), 0);
  EXPECT_EQ(s, 2);
  EXPECT_EQ(e, 3);
  EXPECT_EQ(rx_search("ab", words.data(), s, e), 1);
  ASSERT_EQ(rx_compile("b*c", 0, 0, words.data(), 64), 0);
  // Positions count from 1 and the end is one past the match: "bbbc" fills places 3 to 6, giving 3
  // and 7.
  EXPECT_EQ(rx_search("aabbbcx", words.data(), s, e), 0);
  EXPECT_EQ(s, 3);
  EXPECT_EQ(e, 7);
  ASSERT_EQ(rx_compile("^b", 0, 0, words.data(), 64), 0);
  EXPECT_EQ(rx_search("ab", words.data(), s, e), 1);
  EXPECT_EQ(rx_search("ba", words.data(), s, e), 0);
  EXPECT_EQ(s, 1);
}

TEST_F(RegexTest, SubExpressionPositions) {
  ASSERT_EQ(rx_compile("\\(a*\\)b\\(c*\\)", 0, 0, words.data(), 64), 0);
  int32_t ss[9], ee[9];
  // The first group takes places 1 and 2, the second 4 and 5, so the ends are 3 and 6; a group the
  // pattern lacks reports start 0. The whole text has to match, so a trailing "x" gives 1 although
  // the pattern has no "$".
  ASSERT_EQ(rx_matchsub("aabcc", words.data(), ss, ee), 0);
  EXPECT_EQ(ss[0], 1);
  EXPECT_EQ(ee[0], 3);
  EXPECT_EQ(ss[1], 4);
  EXPECT_EQ(ee[1], 6);
  EXPECT_EQ(ss[2], 0);
  EXPECT_EQ(rx_matchsub("aabccx", words.data(), ss, ee), 1);
}

TEST_F(RegexTest, ManyExpressionsStayUsable) {
  // More expressions than the matcher keeps compiled at once: each array still answers.
  std::vector<std::vector<int32_t>> arrays(150, std::vector<int32_t>(16, 0));
  for (int i = 0; i < 150; ++i) {
    std::string p = "^n" + std::to_string(i) + "$";
    ASSERT_EQ(rx_compile(p.c_str(), 0, 0, arrays[i].data(), 16), 0);
  }
  for (int i = 149; i >= 0; --i) {
    std::string t = "n" + std::to_string(i);
    EXPECT_EQ(rx_match(t.c_str(), arrays[i].data()), 0);
    // The bare "n" lacks the number that every one of these patterns demands between its anchors.
    EXPECT_EQ(rx_match("n", arrays[i].data()), 1);
  }
}

// Wildcards converted and matched agree with fnmatch on random names; a blank-padded
// name matches whenever the name does (a "?" may also take a blank of the padding).
TEST_F(RegexTest, WildcardsAgreeWithFnmatch) {
  std::mt19937 rng(1234);
  const char* tokens[] = {"a", "b", "A", ".", "x", "1", "*", "?", "[ab]", "[!a]", "[a-c]", "**"};
  // Names hold no blank, so the blanks in a padded name come only from the padding.
  const std::string alphabet = "abAB.x1c";
  for (int round = 0; round < 3000; ++round) {
    std::string pat;
    int nt = static_cast<int>(rng() % 5);
    for (int i = 0; i < nt; ++i) pat += tokens[rng() % (sizeof tokens / sizeof *tokens)];
    std::vector<int32_t> w(64, 0);
    ASSERT_EQ(rx_compile(pat.c_str(), 1, 0, w.data(), 64), 0) << pat;
    for (int k = 0; k < 8; ++k) {
      std::string name;
      int nl = static_cast<int>(rng() % 7);
      for (int i = 0; i < nl; ++i) name += alphabet[rng() % alphabet.size()];
      bool want = fnmatch(pat.c_str(), name.c_str(), 0) == 0;
      EXPECT_EQ(rx_match(name.c_str(), w.data()) == 0, want) << pat << " / " << name;
      std::string padded = name + "   ";
      // Checked in one direction only: "a?" does not match "a", yet it does match "a   ".
      if (want) {
        EXPECT_EQ(rx_match(padded.c_str(), w.data()), 0) << pat << " / '" << padded << "'";
      }
    }
  }
}

}  // namespace
