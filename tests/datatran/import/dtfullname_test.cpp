// Model names completed from their comma forms: the start layout of one field, a layout of
// three fields against a reference name in both modes, malformed names, and the reference
// taken from the model in use.
#include "datatran/import/dtfullname.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>

#include "datatran/import/mdlnamefmt.h"
#include "support/model_checker.h"

namespace {

// Drives the completion of comma-form model names through several entry points and compares the
// text and the status each one gives. The tests share the global layout MDLNAMEFMT: SetUp and
// TearDown set it back to its start state, and a test that wants three fields calls three() first.
// full() allots the output and passes the lengths, so a case needs just a mode, the typed text and
// a reference.
class DtFullName : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    dt_mdlfmtstart();
  }
  void TearDown() override { dt_mdlfmtstart(); }
  // The fields begin at columns 0, 8 and 16 and fill the total of 20.
  static void three() { MDLNAMEFMT = MDLNAMEFMT_AREA{3, {8, 8, 4, 0, 0}, 20}; }
  // The result of a width of 20 with its status.
  static std::pair<std::string, int32_t> full(int32_t mode, const std::string& typed,
                                              const char* ref, int32_t width = 20) {
    // The question marks show up in the comparison if a column is left unwritten, and no case
    // expects the status -1.
    std::string out(static_cast<size_t>(width), '?');
    int32_t st = -1;
    dt_fullname(mode, typed.data(), ref, out.data(), st, static_cast<int32_t>(typed.size()), width);
    return {out, st};
  }
  // s may not be longer than n: the unsigned difference would wrap to a huge count.
  static std::string pad(const std::string& s, size_t n) {
    return s + std::string(n - s.size(), ' ');
  }
};

TEST_F(DtFullName, OneFieldOfTwenty) {
  struct Case {
    std::string typed, want;
    int32_t status;
  } cases[] = {
      {"ABC", pad("ABC", 20), 0},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRST", 2},
      {"A,B", pad("A", 20), 2},
      {"ABC   ", pad("ABC", 20), 0},
      {std::string("AB\0CD", 5), pad("AB", 20), 0},
      {"AB\nCD", pad("AB", 20), 0},
  };
  for (const Case& c : cases) {
    const auto [out, st] = full(1, c.typed, "REF");
    EXPECT_EQ(out, c.want) << c.typed;
    EXPECT_EQ(st, c.status) << c.typed;
  }
  EXPECT_EQ(full(3, "ABC", "REF").second, 2);
  EXPECT_EQ(full(3, "ABC", "REF").first, std::string(20, ' '));
}

TEST_F(DtFullName, ThreeFieldsAgainstAReference) {
  three();
  const char ref[] = "GRP1    SUB1    NAME";
  // The NUL ends the whole reference: with ",,X" columns 8 to 15 come out blank although SUB1
  // stands there.
  char refnul[20] = {'G', 'R', 'P', '1', '\0', 'X', 'X', 'X', 'S', 'U', 'B', '1'};
  struct Case {
    int32_t mode;
    std::string typed;
    const char* ref;
    std::string want;
    int32_t status;
  } cases[] = {
      {2, ",,X", ref, "GRP1    SUB1    X   ", 0},
      {1, ",,X", ref, std::string(16, ' ') + "X   ", 0},
      {2, "G1,S1,N1", ref, "G1      S1      N1  ", 0},
      {2, "G1,S1", ref, "G1      S1          ", 0},
      {1, "G1,S1", ref, "G1      S1          ", 0},
      {2, ",,X", refnul, "GRP1            X   ", 0},
      {2, "GROUPNAME1,S,N", ref, "GROUPNAMS       N   ", 2},
      {2, "G,S,N,EXTRA", ref, "G       S       N   ", 2},
      {2, "G,S,N, ,", ref, "G       S       N   ", 0},
  };
  // An empty field takes the reference's text in mode 2 and blanks in mode 1; a field left off the
  // end is blank in both. GROUPNAME1 is cut to GROUPNAM with status 2, and a blank fourth field,
  // unlike EXTRA, leaves the status 0.
  for (const Case& c : cases) {
    const auto [out, st] = full(c.mode, c.typed, c.ref);
    EXPECT_EQ(out, c.want) << c.mode << " " << c.typed;
    EXPECT_EQ(st, c.status) << c.mode << " " << c.typed;
    // The tasks' names of the same completion give the same results.
    std::string parsed(20, '?');
    int32_t pst = -1;
    dt_nameparse(c.mode, c.typed.c_str(), c.ref, parsed.data(), pst,
                 static_cast<int32_t>(c.typed.size()), 20);
    EXPECT_EQ(parsed, c.want) << c.typed;
    EXPECT_EQ(pst, c.status) << c.typed;
    char fields[24];
    std::memset(fields, ' ', sizeof fields);
    // dt_symfile reads the reference and writes the result in one buffer; strlen stops at refnul's
    // NUL, so just GRP1 is copied for that case.
    std::memcpy(fields, c.ref, std::min<size_t>(std::strlen(c.ref), 20));
    int32_t fst = -1;
    dt_symfile(c.mode, c.typed.c_str(), fields, fst);
    EXPECT_EQ(std::string(fields, 20), c.want) << c.typed;
    EXPECT_EQ(fst, c.status) << c.typed;
  }
  // A result narrower than the layout is cut.
  EXPECT_EQ(full(2, "G1,S1,N1", ref, 10).first, "G1      S1");
}

TEST_F(DtFullName, AgainstTheModelInUseWhenNoneIsLoaded) {
  three();
  std::string out(20, '?');
  int32_t st = -1;
  dt_fullnamecur(",,X", out.data(), st, 3, 20);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(out, std::string(16, ' ') + "X   ");
  dt_fullnamecur("A,B,C,D", out.data(), st, 7, 20);
  EXPECT_EQ(st, 2);
  std::string out2(20, '?');
  int32_t st2 = -1;
  dt_symtbpath(",,X", out2.data(), st2, 3, 20);
  EXPECT_EQ(st2, 0);
  EXPECT_EQ(out2, std::string(16, ' ') + "X   ");
}

}  // namespace
