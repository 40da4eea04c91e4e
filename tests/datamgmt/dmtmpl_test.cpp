// Path templates: pattern table files and their damage, expansion with the caller's
// variables or the environment, matching names against templates read as expressions,
// and wildcard matching against fnmatch(3).
#include "datamgmt/dmtmpl.h"

#include <fnmatch.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dm_test_fixture.h"

namespace {

using Tmpl = std::pair<std::string, std::string>;  // name, text

// Builds pattern table files byte by byte, loads them with dm_patrd and checks how the template
// functions expand and match against the resulting chain of tables. The chain is global and an
// earlier table hides a later one of the same template name, so the fixture empties it before a
// test and some tests empty it again between loads. Templates refer to variables by their position
// in the table's own variable list, while the caller passes names and values through Vars, so the
// two are joined by name. The wildcard tests at the end need no table.
std::string le(int32_t v) {
  std::string out;
  for (int k = 0; k < 4; ++k) out += static_cast<char>(static_cast<uint32_t>(v) >> (8 * k));
  return out;
}

// The header is 48 bytes of text and zeros plus two counts, 56 in all, and is repeated as the
// trailer. Between them lie 96 bytes for a template and 12 for a variable name, so one of each
// gives 56 + 96 + 12 + 56 = 220 bytes.
std::string table_bytes(const std::vector<Tmpl>& t, const std::vector<std::string>& vars) {
  std::string head = std::string("QUOM PATTERN TABLE") + std::string(30, '\0');
  head += le(static_cast<int32_t>(t.size())) + le(static_cast<int32_t>(vars.size()));
  std::string out = head;
  for (const auto& [name, text] : t) {
    std::string n = name, x = text;
    // resize also cuts, so a name over 12 bytes or a text over 84 would be shortened without
    // notice. Template names are filled with zeros, variable names further down with blanks.
    n.resize(12, '\0');
    x.resize(84, '\0');
    out += n + x;
  }
  for (std::string v : vars) {
    v.resize(12, ' ');
    out += v;
  }
  return out + head;
}

// A placeholder for a whole value: the code byte, then the variable's number in the table, counted
// from 1. The tests use it with codes 7 and 10; 10 leaves slashes unconverted.
std::string ph(int code, int k) {
  return std::string{static_cast<char>(code), static_cast<char>(k)};
}
// A placeholder for the characters s to e of a value, both counted from 1 and included. Codes 8
// and 11 drop trailing blanks, 9 and 12 fill up to the full width; 8 and 9 take part in the slash
// conversion, 11 and 12 do not.
std::string ph(int code, int k, int s, int e) {
  return std::string{static_cast<char>(code), static_cast<char>(k), static_cast<char>(s),
                     static_cast<char>(e)};
}

// The caller's variables: 12-byte names and values of a stride of 256.
struct Vars {
  std::string names;
  std::vector<char> values;
  int32_t count = 0;
  void add(const std::string& n, const std::string& v) {
    std::string f = n;
    f.resize(12, ' ');
    names += f;
    // The new 256 bytes are zero, which ends the value as long as it is shorter than 256. Growing
    // may move the buffer, so its address has to be taken after the last add.
    values.resize(static_cast<std::size_t>(256 * (count + 1)), '\0');
    std::memcpy(values.data() + 256 * count, v.data(), v.size());
    ++count;
  }
};

}  // namespace

class DmTmpl : public DmTest {
 protected:
  void SetUp() override {
    DmTest::SetUp();
    // The base fixture's start has loaded the installation's table; without this reset its
    // templates would come first in the chain and the counts would be off by one.
    dm_patreset();
  }
  int32_t load(const std::string& bytes) {
    // A running number gives each load its own file, so tables loaded one after the other do not
    // overwrite each other.
    const std::string p = inst / ("t" + std::to_string(n++) + ".bin");
    write_file(p, bytes);
    int32_t st = -1;
    dm_patrd(p.c_str(), st);
    return st;
  }
  int n = 0;
  static int32_t expand(const char* name, int32_t convert, const Vars& v, std::string& out) {
    char result[PAT_RESULT];
    // Filling the buffer with a visible letter makes a missing terminator or an untouched result
    // show up in the comparison.
    std::memset(result, 'Z', sizeof result);
    int32_t st = -1;
    dm_tmplexp(name, convert, v.count, v.names.data(), v.values.data(), 256, result, st);
    out = result;
    return st;
  }
};

TEST_F(DmTmpl, ExpansionOverEveryCodeValueAndFlag) {
  struct Case {
    std::string text;
    std::string value;
    int32_t convert;
    std::string want;
  } cases[] = {
      {ph(8, 1, 3, 5), "ABCDEFG", 0, "CDE"},
      {ph(8, 1, 3, 5), "AB", 0, ""},
      {ph(9, 1, 3, 5), "AB", 0, "   "},
      {ph(9, 1, 3, 5), "ABCD", 1, "CD "},
      {ph(8, 1, 1, 6), "AB  CD", 0, "AB  CD"},
      {ph(8, 1, 1, 4), "AB  CD", 0, "AB"},
      {ph(11, 1, 1, 4), "A   ", 0, "A"},
      {ph(12, 1, 2, 4), "a/", 1, "/  "},
      {ph(9, 1, 2, 4), "a/", 1, ",  "},
      {ph(7, 1), "a/b", 1, "a,b"},
      {ph(7, 1), "a/b", 0, "a/b"},
      {ph(10, 1), "a/b", 1, "a/b"},
      {ph(8, 1, 1, 3), "a/bcd", 1, "a,b"},
      {ph(11, 1, 1, 3), "a/bcd", 1, "a/b"},
      {"<" + ph(7, 1) + ">", "", 0, "<>"},
      {"d/" + ph(10, 1) + "/" + ph(7, 1) + ".x", "v", 0, "d/v/v.x"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    // Needed because every case names its template "t": without the reset the first case's table
    // would answer for the later ones.
    dm_patreset();
    ASSERT_EQ(load(table_bytes({{"t", c.text}}, {"v"})), 0);
    Vars v;
    // A variable placed ahead of "v" shows that the value is looked up by name: "v" is number 1 in
    // the table but second in the caller's list.
    v.add("other", "x");
    v.add("v", c.value);
    std::string out;
    EXPECT_EQ(expand("t", c.convert, v, out), 0);
    EXPECT_EQ(out, c.want);
  }
}

TEST_F(DmTmpl, StatusesOfExpansion) {
  ASSERT_EQ(load(table_bytes({{"t", ph(7, 1) + ph(7, 2)}, {"lit", "abc"}}, {"a", "b"})), 0);
  Vars v;
  v.add("a", "1");
  std::string out;
  // The second placeholder needs "b", which the caller does not supply; the part already expanded
  // from "a" is not handed out.
  EXPECT_EQ(expand("t", 0, v, out), PAT_NOVAR);
  EXPECT_EQ(out, "");
  EXPECT_EQ(expand("lit", 0, v, out), 0);
  EXPECT_EQ(out, "abc");
  // No template: the environment, else -5003.
  EnvGuard e("DMTMPLTEST");
  e.clear();
  EXPECT_EQ(expand("DMTMPLTEST", 0, v, out), PAT_NOTMPL);
  e.set("/from/env");
  EXPECT_EQ(expand("DMTMPLTEST", 0, v, out), 0);
  EXPECT_EQ(out, "/from/env");
  // A value from the environment may have 132 characters, one more than an expanded template; 133
  // are cut to 132 and reported.
  e.set(std::string(133, 'e'));
  EXPECT_EQ(expand("DMTMPLTEST", 0, v, out), PAT_TOOLONG);
  EXPECT_EQ(out, std::string(132, 'e'));
  e.set(std::string(132, 'e'));
  EXPECT_EQ(expand("DMTMPLTEST", 0, v, out), 0);
  // 131 characters fit; 132 and more give -5004 with the first 131.
  for (const auto& [len, want] :
       std::vector<std::pair<int, int32_t>>{{131, 0}, {132, PAT_TOOLONG}, {200, PAT_TOOLONG}}) {
    SCOPED_TRACE(len);
    Vars w;
    // The template joins both variables, so len - 1 characters and the single "y" make exactly
    // len.
    w.add("a", std::string(static_cast<std::size_t>(len) - 1, 'x'));
    w.add("b", "y");
    EXPECT_EQ(expand("t", 0, w, out), want);
    EXPECT_EQ(out.size(), 131u);
  }
}

TEST_F(DmTmpl, FirstTableOfTheChainWins) {
  ASSERT_EQ(load(table_bytes({{"t", "first"}}, {})), 0);
  ASSERT_EQ(load(table_bytes({{"t", "second"}, {"u", "only"}}, {})), 0);
  EXPECT_EQ(dm_patcount(), 2);
  Vars v;
  std::string out;
  EXPECT_EQ(expand("t", 0, v, out), 0);
  EXPECT_EQ(out, "first");
  EXPECT_EQ(expand("u", 0, v, out), 0);
  EXPECT_EQ(out, "only");
}

TEST_F(DmTmpl, DamagedTablesLeaveTheChainUnchanged) {
  const std::string good = table_bytes({{"t", "a" + ph(8, 1, 1, 3)}}, {"v"});
  std::string trailer = good;
  // Changes the second byte of the trailer's variable count, 1 becoming 257, while the header
  // stays as it was, so the two copies disagree.
  trailer[trailer.size() - 3] ^= 1;
  std::string ident = good;
  ident[0] = 'X';
  std::string big = good;
  // The count is replaced in the header and in the trailer alike. The copies still agree, and the
  // refusal has to come from comparing the count with the file's size.
  big.replace(48, 4, le(1000000));
  big.replace(big.size() - 8, 4, le(1000000));
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"short", good.substr(0, good.size() - 1)},
      {"header only", good.substr(0, 56)},
      {"wrong text", ident},
      {"trailer differs", trailer},
      {"n beyond the file", big},
      {"k > m", table_bytes({{"t", ph(7, 2)}}, {"v"})},
      {"k = 0", table_bytes({{"t", ph(7, 0) + "x"}}, {"v"})},
      {"s > e", table_bytes({{"t", ph(8, 1, 4, 3)}}, {"v"})},
      {"e > 80", table_bytes({{"t", ph(9, 1, 1, 81)}}, {"v"})},
      {"s = 0", table_bytes({{"t", ph(9, 1, 0, 3)}}, {"v"})},
      {"placeholder cut at the end",
       table_bytes({{"t", std::string(78, 'a') + ph(8, 1, 1, 3)}}, {"v"})},
      {"placeholder cut by a zero byte", table_bytes({{"t", std::string{8, 1, 0}}}, {"v"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(load(c.bytes), PAT_DAMAGED);
    EXPECT_EQ(dm_patcount(), 0);
  }
  // The undamaged table must load after the refusals, which shows that the cases failed by their
  // damage and not by the way the bytes are built.
  EXPECT_EQ(load(good), 0);
  EXPECT_EQ(dm_patcount(), 1);
  int32_t st = 0;
  dm_patrd((inst / "none.bin").c_str(), st);
  EXPECT_EQ(st, ENOENT);
}

TEST_F(DmTmpl, MatchingNamesAgainstTemplates) {
  const std::string t = "/d/" + ph(7, 1) + "." + ph(8, 2, 1, 3) + "*" + ph(9, 3, 2, 3) + "[";
  // A placeholder and its dash take three bytes, so the first 27 bytes used for "nine" hold
  // exactly nine placeholders, all for variable 1.
  std::string ten;
  for (int k = 0; k < 10; ++k) ten += ph(7, 1) + "-";
  ASSERT_EQ(
      load(table_bytes({{"x", t}, {"ten", ten}, {"nine", ten.substr(0, 27)}}, {"a", "b", "c"})), 0);
  int32_t count = -1, st = -1;
  char names[9 * 12];
  char values[3 * 10];
  dm_tmpl2re("x", "/d/p,q.rs*XY[", 1, 10, count, names, values, st);
  EXPECT_EQ(st, 0);
  // The expression is anchored at both ends and the template's own ".", "*" and "[" are escaped.
  // Positions 1 to 3 of code 8 become at most three characters, since trailing blanks may be
  // missing; positions 2 to 3 of code 9 become exactly two.
  ASSERT_NE(dm_patexpr("x"), nullptr);
  EXPECT_STREQ(dm_patexpr("x"), "^/d/\\(.*\\)\\.\\(.\\{0,3\\}\\)\\*\\(.\\{2\\}\\)\\[$");
  ASSERT_EQ(count, 3);
  EXPECT_EQ(std::string(names, 36), "a           b           c           ");
  EXPECT_STREQ(values, "p/q") << "code 7 converted";
  EXPECT_STREQ(values + 10, "rs");
  EXPECT_STREQ(values + 20, " XY") << "code 9 from its start position";
  // The cached expression gives the same names; without the flag nothing is converted.
  std::memset(names, '?', sizeof names);
  dm_tmpl2re("x", "/d/p,q.rs*XY[", 0, 10, count, names, values, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(names, 36), "a           b           c           ");
  EXPECT_STREQ(values, "p,q");
  // A value that would reach its field's last byte is cut.
  dm_tmpl2re("x", "/d/abcdefghijk.rs*XY[", 0, 10, count, names, values, st);
  EXPECT_EQ(st, PAT_CUT);
  EXPECT_STREQ(values, "abcdefgh");
  dm_tmpl2re("x", "/e/a.b*XY[z", 0, 10, count, names, values, st);
  EXPECT_EQ(st, PAT_NOMATCH);
  // Nine captures are the limit, and the tenth placeholder is refused although it repeats the same
  // variable.
  dm_tmpl2re("ten", "a-", 0, 10, count, names, values, st);
  EXPECT_EQ(st, PAT_TOOMANY);
  dm_tmpl2re("nine", "1-2-3-4-5-6-7-8-9-", 0, 10, count, names, values, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(count, 1) << "one variable in nine captures";
  dm_tmpl2re("none", "x", 0, 10, count, names, values, st);
  EXPECT_EQ(st, PAT_NOTMPL);
}

TEST_F(DmTmpl, TheLongestTemplatesFitTheirExpression) {
  // 80 bytes of "*" need 160 bytes of expression, nine codes 8 with their texts 155.
  ASSERT_EQ(load(table_bytes({{"stars", std::string(80, '*')}}, {"a"})), 0);
  int32_t count = 0, st = 0;
  char names[108], values[100];
  dm_tmpl2re("stars", std::string(80, '*').c_str(), 0, 10, count, names, values, st);
  EXPECT_EQ(st, 0);
  std::string many;
  // One round is four bytes of placeholder and two of text, so nine rounds make 54 bytes and the
  // substr below keeps them whole.
  for (int k = 0; k < 9; ++k) many += ph(8, 1, 1, 80) + "*.";
  dm_patreset();
  ASSERT_EQ(load(table_bytes({{"many", many.substr(0, 54)}}, {"a"})), 0);
  dm_tmpl2re("many", "x", 0, 10, count, names, values, st);
  // A plain mismatch is the wanted answer: the expression was built and compiled, and "x" merely
  // does not fit it.
  EXPECT_EQ(st, PAT_NOMATCH);
}

TEST_F(DmTmpl, TheInstallationTables) {
  // Starting again loads the installation's table, which SetUp had removed from the chain.
  ASSERT_EQ(dm_teststart(), 0);
  Vars v;
  v.add("userpath", dm_root());
  v.add("group", "g");
  v.add("subgroup", "s");
  // The slash shows the conversion at work: "a/b" becomes "a,b" and stays one part of the path,
  // without adding a directory level.
  v.add("drwnam", "a/b");
  v.add("ext", "rvd");
  std::string out;
  EXPECT_EQ(expand("fdraw", 1, v, out), 0);
  EXPECT_EQ(out, root + "/g/s/a,b.rvd");
  EXPECT_EQ(expand("fidraw", 1, v, out), 0);
  EXPECT_EQ(out, root + "/g/s/D_a,b");
  EXPECT_EQ(expand("userpath", 1, v, out), 0);
  EXPECT_EQ(out, root);
  for (const char* n : {"fcdraw", "drwnam", "idrawing", "group", "subgrp"})
    EXPECT_EQ(expand(n, 1, v, out), 0) << n;
}

TEST_F(DmTmpl, WildcardsAsTheRecursiveRule) {
  // Forty letters without the final "b" make a plain recursive matcher try a vast number of ways
  // to share them among the stars, so this case also guards the running time.
  const std::string forty(40, 'a');
  const std::tuple<const char*, const char*, int32_t> cases[] = {
      {"AB*", "ABC  ", 1}, {"A?C", "ABC", 1},
      {"AB", "ABC", 0},    {"AB", "AB   ", 1},
      {"*", "", 1},        {"**", "", 1},
      {"", "  ", 1},       {"", "x", 0},
      {"A?", "A ", 1},     {"*a*a*a*a*a*b", forty.c_str(), 0},
  };
  for (const auto& [p, s, want] : cases) EXPECT_EQ(dm_wildmat(p, s), want) << p << " / " << s;
  EXPECT_EQ(dm_wildmat("*a*a*a*a*a*b", (forty + "b").c_str()), 1);
  // Against fnmatch(3) on random patterns and names, trailing blanks passed over.
  std::mt19937 rng(116);
  const char pat_chars[] = "ab*?";
  for (int i = 0; i < 20000; ++i) {
    std::string p, s;
    for (int k = static_cast<int>(rng() % 9); k > 0; --k) p += pat_chars[rng() % 4];
    for (int k = static_cast<int>(rng() % 11); k > 0; --k) s += "ab"[rng() % 2];
    const std::string blanks(rng() % 3, ' ');
    bool want = false;
    const std::string sb = s + blanks;
    // A match counts if fnmatch accepts the name with some number of its trailing blanks removed,
    // from none to all. "A?" fits "A " with the blank kept, while "AB" fits "AB   " once all three
    // are gone.
    for (std::size_t k = 0; k <= blanks.size() && !want; ++k)
      want = fnmatch(p.c_str(), sb.substr(0, sb.size() - k).c_str(), 0) == 0;
    ASSERT_EQ(dm_wildmat(p.c_str(), sb.c_str()), want ? 1 : 0) << "'" << p << "' '" << sb << "'";
  }
}
