// The format-name table of the installation's profile: comment lines before the entries,
// names of 20 characters with their numbers, the room growing by 100 entries, and a missing
// or empty file.
#include "datatran/common/dtfmtnam.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/instroot.h"
#include "support/lang_fixture.h"

namespace {

class DtFmtNam : public ::testing::Test {
 protected:
  LangInstall inst;
  void SetUp() override {
    ASSERT_EQ(inst.start(1252), 0);
    DTNAMES = DTNAMES_AREA{};
  }
  void write(const std::string& text) {
    std::filesystem::create_directories(inst.dir / "PROFILE");
    std::ofstream(inst.dir / "PROFILE/format_name") << text;
  }
  static std::string name(int32_t i) {
    return std::string(DTNAMES.entries[static_cast<size_t>(i)].name, 20);
  }
};

TEST_F(DtFmtNam, CommentsThenEntries) {
  write("% formats\n%second comment\nSHEETA              12\n%LATE  -7\nB\n");
  int32_t st = -1;
  dt_rdfmtnam(st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(DTNAMES.count, 3);
  EXPECT_EQ(name(0), "SHEETA" + std::string(14, ' '));
  EXPECT_EQ(DTNAMES.entries[0].number, 12);
  // A '%' line after the first entry is an entry; its number starts at the 21st character.
  EXPECT_EQ(name(1), std::string("%LATE  -7\n") + std::string(10, '\0'));
  EXPECT_EQ(DTNAMES.entries[1].number, 0);
  EXPECT_EQ(name(2), std::string("B\n") + std::string(18, '\0'));
  EXPECT_EQ(DTNAMES.zero, 0);
  EXPECT_EQ(DTNAMES.entries.size(), 100u);
}

TEST_F(DtFmtNam, NumbersWithASign) {
  write(std::string(20, 'N') + "   -45x\n" + std::string(20, 'P') + "+8\n" + std::string(20, 'Q') +
        "\n");
  int32_t st = -1;
  dt_rdfmtnam(st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(DTNAMES.count, 3);
  EXPECT_EQ(DTNAMES.entries[0].number, -45);
  EXPECT_EQ(DTNAMES.entries[1].number, 8);
  EXPECT_EQ(DTNAMES.entries[2].number, 0);
}

TEST_F(DtFmtNam, TheRoomGrowsByAHundred) {
  std::string text;
  for (int i = 0; i < 250; ++i)
    text += "F" + std::to_string(i) + std::string(15, ' ') + " " + std::to_string(i) + "\n";
  write(text);
  int32_t st = -1;
  dt_rdfmtnam(st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(DTNAMES.count, 250);
  EXPECT_EQ(DTNAMES.entries.size(), 300u);
  EXPECT_EQ(DTNAMES.entries[249].number, 249);
}

TEST_F(DtFmtNam, MissingOrOnlyComments) {
  int32_t st = -1;
  dt_rdfmtnam(st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(DTNAMES.entries.size(), 100u);  // allocated before the file is opened
  write("%a\n%b\n");
  dt_rdfmtnam(st);
  EXPECT_EQ(st, 1);
  write("");
  dt_rdfmtnam(st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(DTNAMES.count, 0);
}

}  // namespace
