// Renaming an identifier in the macro sources of a model: only identifier tokens equal to
// the old name change, in place, with the rest of each line kept; a new name that is not
// one identifier renames nothing.
#include "regen/mcrename.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/mc_fixture.h"

namespace {

class McRename : public McTest {
 protected:
  // A document of these lines; its lines after renaming old to neu in it.
  std::vector<std::string> renamed(const std::vector<std::string>& text, const char* old,
                                   const char* neu) {
    const ELEM_REF d = document("src" + std::to_string(++docs_));
    for (const std::string& l : text) add_line(d, l);
    mc_rename(w16("src" + std::to_string(docs_)).data(), old, neu);
    return lines(d);
  }
  static std::vector<std::string> valued(const std::vector<std::string>& text) {
    std::vector<std::string> out;
    for (const std::string& l : text) out.push_back("1:" + l);
    return out;
  }
  int docs_ = 0;
};

}  // namespace

TEST_F(McRename, OnlyIdentifierTokensChangeInPlace) {
  struct Case {
    const char* what;
    std::vector<std::string> in;
    const char* old;
    const char* neu;
    std::vector<std::string> out;
  };
  const Case cases[] = {
      {"the name on the last line", {"a = 1;", "b = X1;"}, "X1", "D7", {"a = 1;", "b = D7;"}},
      {"in a string", {"s = \"X1\";", "t = \"a X1\" + X1;"}, "X1", "D7",
       {"s = \"X1\";", "t = \"a X1\" + D7;"}},
      {"beside a block comment", {"X1 = 2; /* X1 here */ y = X1;"}, "X1", "D7",
       {"D7 = 2; /* X1 here */ y = D7;"}},
      {"after tabs", {"\tz =\tX1;\t// X1"}, "X1", "D7", {"\tz =\tD7;\t// X1"}},
      {"beside a longer identifier", {"X1b = X1 + aX1;"}, "X1", "D7", {"X1b = D7 + aX1;"}},
      {"inside a dotted identifier", {"x.y.z = y;"}, "y", "D7", {"x.y.z = D7;"}},
      // A text rewrite drops the trailing blanks of a text; the inner ones stay.
      {"the blanks of the line kept", {"  a  =   X1 ;   "}, "X1", "D12", {"  a  =   D12 ;"}},
      {"a longer and a shorter new name", {"X1+X1*X1"}, "X1", "Q", {"Q+Q*Q"}},
      {"a comment over two lines", {"/* X1", "X1 */ X1 = 1;"}, "X1", "D7",
       {"/* X1", "X1 */ D7 = 1;"}},
      {"a new name with a quote", {"a = X1;"}, "X1", "D7\"", {"a = X1;"}},
      {"a new name of two tokens", {"a = X1;"}, "X1", "D7 + 1", {"a = X1;"}},
      {"a new name that is a keyword", {"a = X1;"}, "X1", "while", {"a = X1;"}},
      {"an empty new name", {"a = X1;"}, "X1", "", {"a = X1;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(renamed(c.in, c.old, c.neu), valued(c.out));
  }
}

TEST_F(McRename, LinesWithoutTheNameAndMacroFilesAreLeftAlone) {
  const ELEM_REF d = document("keep");
  const ELEM_REF a = add_line(d, "a = 1;", 4);
  add_line(d, "b = X1;", 5);
  std::vector<TEXT16> before;
  int32_t attrs[MC_ATTRWORDS], value = 0, st = 0;
  mc_rdline(a, before, attrs, value, st);
  mc_rename(w16("keep").data(), "X1", "D2");
  EXPECT_EQ(lines(d), (std::vector<std::string>{"4:a = 1;", "5:b = D2;"}));
  // A macro file of that name is read but never written.
  user_file("onfile", "x = X1;\n");
  mc_rename(w16("onfile").data(), "X1", "D2");
  mc_rename(w16("nowhere").data(), "X1", "D2");
  EXPECT_EQ(live_docs(), 1);
}

TEST_F(McRename, EveryDocumentOfTheModelAndTheScannerStateKept) {
  const ELEM_REF d1 = document("one");
  add_line(d1, "p = W;");
  add_line(d1, "#liston");
  add_line(d1, "q = W * W;");
  const ELEM_REF d2 = document("two");
  add_line(d2, "r = W;");
  mc_lexstate.line = 41;
  mc_renameall("W", "D3");
  EXPECT_EQ(lines(d1), (std::vector<std::string>{"1:p = D3;", "1:#liston", "1:q = D3 * D3;"}));
  EXPECT_EQ(lines(d2), (std::vector<std::string>{"1:r = D3;"}));
  EXPECT_EQ(mc_lexstate.line, 41);
  EXPECT_EQ(mc_lexstate.list, 0);
  EXPECT_EQ(live_docs(), 2) << "the listing of the scan wrote no stdout document";
}
