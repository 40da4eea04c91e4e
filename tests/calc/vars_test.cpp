// Settings, variables and equations: start values, renames, look-ups without regard to
// case, listing ranges, equation slots and the name check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "calc/calc.h"

namespace {

// Exercises the calculator's global tables: settings, 22 variables and six equation slots. They
// outlive a test, so blkall puts the start values back before and after each one. Variables are
// numbered from 1 in the calls that list, get and set them, while calc_varfind counts from 0.
// Results come back through a status argument, where 0 means success.
class CalcVars : public ::testing::Test {
 protected:
  void SetUp() override { blkall(); }
  void TearDown() override {
    // Disarms a failure left by a test that stopped early, before blkall runs.
    arena_fail_after(-1);
    blkall();
  }
};

// Returns the name at a 1-based index. The length must be used because a name of eight characters
// fills its field and leaves no zero byte.
std::string name_of(int32_t index) {
  char names[CALC_VARNAME] = {};
  int32_t len = -1, st = -1;
  double v = 0;
  calc_varlist(index, 1, names, &len, &v, st);
  return std::string(names, static_cast<std::size_t>(len));
}

TEST_F(CalcVars, StartValues) {
  // Degrees to radians, pi/180; the variable radian below holds the inverse, 180/pi.
  EXPECT_EQ(calc_state.anglefac[0], 0.017453292519943295);
  EXPECT_EQ(calc_state.anglefac[1], 1.0);
  int32_t flag = -1;
  double den = -1;
  getfif(&flag, &den);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(den, 16.0);
  char f = 0, i = 0, r = 0;
  calc_getfifsym(f, i, r);
  EXPECT_EQ(std::string({f, i, r}), "'\"\\");
  EXPECT_EQ(calc_getangle(), 0);
  const char* names = "ABCDEFGHJKLMNOPQRSTU";
  for (int32_t k = 1; k <= 20; ++k) EXPECT_EQ(name_of(k), std::string(1, names[k - 1]));
  EXPECT_EQ(name_of(21), "pi");
  EXPECT_EQ(name_of(22), "radian");
  int32_t st = -1;
  EXPECT_EQ(calc_varget(21, st), 3.141592653589793);
  EXPECT_EQ(calc_varget(22, st), 57.29577951308232);
  EXPECT_EQ(calc_varget(1, st), 0.0);
  for (int32_t s = 1; s <= 6; ++s) {
    char text[CALC_EQNLEN];
    int32_t len = -1;
    calc_eqget(s, text, len, st);
    EXPECT_EQ(st, 0);
    // A slot starts as one blank with length 1, which differs from an equation stored with length
    // 0.
    EXPECT_EQ(len, 1);
    EXPECT_EQ(text[0], ' ');
  }
}

TEST_F(CalcVars, FindGetSetByIndexAndName) {
  EXPECT_EQ(calc_varfind("A"), 0);
  EXPECT_EQ(calc_varfind("a"), 0);
  // The result is one less than the variable's number: U is the 20th variable and gives 19. A name
  // not found gives 22, one past the last position.
  EXPECT_EQ(calc_varfind("U"), 19);
  EXPECT_EQ(calc_varfind("PI"), 20);
  EXPECT_EQ(calc_varfind("Radian"), 21);
  EXPECT_EQ(calc_varfind("I"), 22);  // there is no variable I
  EXPECT_EQ(calc_varfind(""), 22);
  int32_t st = -1;
  EXPECT_EQ(calc_vargetnm("PI", st), 3.141592653589793);
  EXPECT_EQ(st, 0);
  struct {
    int32_t index;
    int32_t status;
  } const cases[] = {{0, 8}, {1, 0}, {22, 0}, {23, 8}, {-1, 8}};
  // Numbers 1 and 22 are the ends of the valid range. Outside it both calls report 8, and
  // calc_varget returns 0.0, so the status is needed to tell this from a stored zero.
  for (const auto& k : cases) {
    st = -1;
    calc_varset(k.index, 4.5, st);
    EXPECT_EQ(st, k.status) << k.index;
    st = -1;
    const double v = calc_varget(k.index, st);
    EXPECT_EQ(st, k.status) << k.index;
    EXPECT_EQ(v, k.status == 0 ? 4.5 : 0.0) << k.index;
  }
  calc_varsetnm("q", 9.0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(calc_varget(16, st), 9.0);
  calc_varsetnm("nothere", 1.0, st);
  EXPECT_EQ(st, 8);
  EXPECT_EQ(calc_vargetnm("nothere", st), 0.0);
  EXPECT_EQ(st, 8);
}

TEST_F(CalcVars, Renames) {
  // The length passed is 3, so the zero byte counts as a character of the name and makes it
  // invalid; stopping at it would have accepted "x".
  static const char kZeroInside[] = {'x', '\0', 'y'};
  // Status 10 means an unusable name, 16 a name already in use and 8 an unknown old name. Renaming
  // A to "a" gives 16 too, since the comparison ignores case and finds the variable's own name.
  struct Rename {
    const char* old;
    const char* name;
    int32_t length;
    int32_t status;
  } const cases[] = {
      {"A", "x1", 2, 0},         {"A", "x_1", 3, 10},       {"A", "1x", 2, 10},
      {"A", "sqrt", 4, 10},      {"A", "SQRT", 4, 10},      {"A", "upi", 3, 10},
      {"A", "abcdefghi", 9, 10}, {"A", "abcdefgh", 8, 0},   {"A", "B", 1, 16},
      {"A", "a", 1, 16},         {"A", "pi", 2, 16},        {"nothere", "x", 1, 8},
      {"A", "", 0, 10},          {"A", "x y", 3, 10},       {"A", "xy", -1, 10},
      {"a", "Zed", 3, 0},        {"A", kZeroInside, 3, 10},
  };
  for (const Rename& k : cases) {
    // Each case starts from the original names, as a successful rename would leave no A for the
    // next one.
    blkall();
    int32_t st = -1;
    calc_vardef(k.old, k.name, k.length, st);
    EXPECT_EQ(st, k.status) << k.old << " -> " << k.name;
    if (k.status == 0) {
      EXPECT_EQ(name_of(1), std::string(k.name, static_cast<std::size_t>(k.length)));
      // The old name must be gone, not kept as a second way to the slot.
      EXPECT_EQ(calc_varfind(k.old), 22);
    } else {
      EXPECT_EQ(name_of(1), "A");
    }
  }
  // The value stays with its slot, and the new name reaches it in any case.
  blkall();
  int32_t st = -1;
  calc_varset(1, 2.5, st);
  calc_vardef("A", "len", 3, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(calc_vargetnm("LEN", st), 2.5);
  // Only the given characters are taken.
  calc_vardef("len", "wxyz", 2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(name_of(1), "wx");
}

TEST_F(CalcVars, ListRanges) {
  // Four fields of eight characters filled with marks, so a field the call leaves alone can be
  // told from one padded with zeros.
  std::vector<char> names(8 * 4, '#');
  int32_t lengths[4] = {-1, -1, -1, -1};
  double values[4] = {-1, -1, -1, -1};
  int32_t st = -1;
  calc_varlist(21, 2, names.data(), lengths, values, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(names.data(), 8), std::string("pi\0\0\0\0\0\0", 8));
  EXPECT_EQ(std::string(names.data() + 8, 8), std::string("radian\0\0", 8));
  EXPECT_EQ(lengths[0], 2);
  EXPECT_EQ(lengths[1], 6);
  EXPECT_EQ(values[0], 3.141592653589793);
  EXPECT_EQ(values[1], 57.29577951308232);
  EXPECT_EQ(names[16], '#');
  // A range crossing 22: the index outside is skipped, the outputs do not advance.
  std::fill(names.begin(), names.end(), '#');
  // Numbers 21 to 23 are asked for; 23 does not exist, so the status is 15 and the third field
  // keeps its marks.
  calc_varlist(21, 3, names.data(), lengths, values, st);
  EXPECT_EQ(st, 15);
  EXPECT_EQ(names[16], '#');
  EXPECT_EQ(lengths[2], -1);
  std::fill(names.begin(), names.end(), '#');
  // Number 0 is skipped without using up a field, so A lands in the first field and not in the
  // second.
  calc_varlist(0, 2, names.data(), lengths, values, st);
  EXPECT_EQ(st, 15);
  EXPECT_EQ(std::string(names.data(), 2), std::string("A\0", 2));
  EXPECT_EQ(names[8], '#');
  // An 8-character name fills its field.
  calc_vardef("B", "abcdefgh", 8, st);
  std::fill(names.begin(), names.end(), '#');
  calc_varlist(2, 1, names.data(), lengths, values, st);
  EXPECT_EQ(st, 0);
  // The ninth character is still the mark: no zero byte is written after a full name.
  EXPECT_EQ(std::string(names.data(), 9), "abcdefgh#");
  // An empty range is no error.
  calc_varlist(5, 0, names.data(), lengths, values, st);
  EXPECT_EQ(st, 0);
}

TEST_F(CalcVars, Equations) {
  const std::string t80(80, 'e');
  const std::string t81(81, 'f');
  char text[CALC_EQNLEN + 8];
  int32_t len = -1, st = -1;
  calc_eqput(2, t80.data(), 80, st);
  EXPECT_EQ(st, 0);
  calc_eqget(2, text, len, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(len, 80);
  EXPECT_EQ(std::string(text, 80), t80);
  EXPECT_EQ(std::string(calc_eqns.slot[1].text, 80), t80);
  // Too long or a negative length: status 11, the slot unchanged.
  for (int32_t bad : {81, -1}) {
    // 81 is one more than a slot holds. The text passed differs from the stored one, so even a
    // partial copy would show.
    calc_eqput(2, t81.data(), bad, st);
    EXPECT_EQ(st, 11) << bad;
    calc_eqget(2, text, len, st);
    EXPECT_EQ(len, 80);
    EXPECT_EQ(std::string(text, 80), t80);
  }
  // A short text is padded with blanks in its slot.
  calc_eqput(6, "1+2", 3, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(calc_eqns.slot[5].text, 80), "1+2" + std::string(77, ' '));
  std::memset(text, '#', sizeof text);
  calc_eqget(6, text, len, st);
  // The stored length comes back, not the padded 80, and the mark after "1+2" shows that the
  // padding is not copied out.
  EXPECT_EQ(len, 3);
  EXPECT_EQ(std::string(text, 4), "1+2#");
  calc_eqput(6, "", 0, st);
  EXPECT_EQ(st, 0);
  calc_eqget(6, text, len, st);
  EXPECT_EQ(len, 0);
  for (int32_t slot : {0, 7, -3}) {
    st = -1;
    calc_eqput(slot, "1", 1, st);
    EXPECT_EQ(st, 14) << slot;
    st = -1;
    len = -5;
    // A slot number outside 1 to 6 leaves the caller's length untouched, so it must not be used
    // without looking at the status.
    calc_eqget(slot, text, len, st);
    EXPECT_EQ(st, 14) << slot;
    EXPECT_EQ(len, -5);
  }
}

TEST_F(CalcVars, NameCheck) {
  // Reserved words are compared whole, so "sq" and "sqrtx" pass although "sqrt" does not. Length
  // is not judged here: "longername99" passes, while calc_vardef refuses more than eight
  // characters.
  for (const char* ok : {"x", "X1", "abc123", "Pi", "radian", "sq", "sqrtx", "longername99"})
    EXPECT_EQ(calc_nameok(ok), 0) << ok;
  for (const char* bad :
       {"", "1x", "x_1", "_1", "x-y", "x y", "sqrt", "Upi", "ARTAN2", "log10", "[a]", "é"})
    EXPECT_EQ(calc_nameok(bad), 10) << bad;
}

TEST(CalcVarsArena, NameCheckRetriesAfterAFailedCompile) {
  // The test has to start without a compiled pattern; with one at hand the next check would need
  // no memory and would not fail.
  blkall();
  // The first check compiles the pattern; when that fails the next check tries again.
  arena_fail_after(0);
  // A failed compile gives the same 10 as a bad name, so a caller cannot tell the two apart.
  EXPECT_EQ(calc_nameok("x1"), 10);
  arena_fail_after(-1);
  EXPECT_EQ(calc_nameok("x1"), 0);
  // Once compiled it is kept: a failing arena no longer matters.
  arena_fail_after(0);
  EXPECT_EQ(calc_nameok("x2"), 0);
  arena_fail_after(-1);
}

TEST_F(CalcVars, AngleMode) {
  // Mode 1 is set first because 0 is the start value, and setting that alone would prove nothing.
  calc_setangle(1);
  EXPECT_EQ(calc_getangle(), 1);
  calc_setangle(0);
  EXPECT_EQ(calc_getangle(), 0);
}

}  // namespace
