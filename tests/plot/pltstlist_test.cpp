// The rows of the plot queue status list: one per status file of the status directory,
// its first 100 bytes, and the release of the rows.
#include "plot/pltstlist.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "plt_stfixture.h"

namespace {

class PltStList : public PltStRoot {
 protected:
  // The list is global, so its rows are dropped here and none reach the next test.
  void TearDown() override {
    plt_stliststart();
    PltStRoot::TearDown();
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(stdir() + "/" + name, std::ios::binary) << text;
  }
  int32_t scan(int32_t& count, char*& items, int32_t*& attrs, int32_t& width) {
    // several, gap and st start at -1, so a 0 afterwards proves that the scan set them.
    int32_t cap = 72, rows = 10, page = 1, word = 0, several = -1, gap = -1, st = -1;
    plt_stscan(cap, rows, page, word, width, several, gap, count, items, attrs, st);
    if (st == 0) {
      EXPECT_EQ(several, 0);
      EXPECT_EQ(gap, 0);
    }
    return st;
  }
  // The rows are compared as a set because their order in the list is not part of what is tested.
  std::set<std::string> rowset() const {
    std::set<std::string> s;
    for (int32_t i = 0; i < plt_stlist.count; ++i)
      s.insert(std::string(plt_stlist.rows.data() + i * PLT_STLINE, PLT_STLINE));
    return s;
  }
};

TEST_F(PltStList, AnEmptyDirectoryGivesNoRows) {
  int32_t count = -1, width = 0;
  char* items = nullptr;
  int32_t* attrs = nullptr;
  EXPECT_EQ(scan(count, items, attrs, width), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(width, 100);
}

TEST_F(PltStList, OneRowPerStatusFileAndItsFirstHundredBytes) {
  const std::string line(PLT_STLINE, 'a');
  write("st00000", line + "\r\n\r\nreport text");
  write("st00007", "short");  // blank-padded
  write("other", line);       // not a status name
  mkdir((stdir() + "/st00009").c_str(), 0700);  // not a regular file
  // Opening a FIFO for reading normally waits for a writer, so a load that opened it like a plain
  // file would hang here.
  ASSERT_EQ(mkfifo((stdir() + "/st00010").c_str(), 0600), 0);  // must not block the load
  write("st00011", "hidden");
  chmod((stdir() + "/st00011").c_str(), 0);
  // Root reads a file whatever its mode bits, so st00011 then gives a third row: "hidden" and 94
  // blanks.
  const bool root_user = geteuid() == 0;
  int32_t count = -1, width = 0;
  char* items = nullptr;
  int32_t* attrs = nullptr;
  // Left over on purpose from an earlier selection, to show below that a fill clears it.
  plt_stlist.mode = 2;
  plt_stlist.selected = 3;
  plt_stlist.ends[0] = 4;
  plt_stlist.failures = 1;
  ASSERT_EQ(scan(count, items, attrs, width), 0);
  std::set<std::string> want = {line, "short" + std::string(95, ' ')};
  if (root_user) want.insert("hidden" + std::string(94, ' '));
  EXPECT_EQ(rowset(), want);
  EXPECT_EQ(count, plt_stlist.count);
  // The caller gets pointers into the list's own vectors, so they hold only until the next fill or
  // release.
  EXPECT_EQ(items, plt_stlist.rows.data());
  EXPECT_EQ(attrs, plt_stlist.flagsa.data());
  for (int32_t i = 0; i < count; ++i) {
    EXPECT_EQ(attrs[i], 0);
    EXPECT_EQ(plt_stlist.flagsb[static_cast<std::size_t>(i)], 0);
  }
  // The selection state starts anew with every fill.
  EXPECT_EQ(plt_stlist.mode, 0);
  EXPECT_EQ(plt_stlist.selected, 0);
  EXPECT_EQ(plt_stlist.ends[0], 0);
  EXPECT_EQ(plt_stlist.failures, 0);
  // Rows written by the status writer read back as its status line.
  plt_status(nullptr, 0, nullptr, nullptr, 0x5004);
  ASSERT_EQ(scan(count, items, attrs, width), 0);
  EXPECT_EQ(rowset().count(std::string(plt_stwriter.line, PLT_STLINE)), 1u);
  // Release: the rows go.
  int32_t m1 = -1, m2 = -1, page = 0, word = 0, st = -1;
  // The negative sizes with page 0 ask for the release; the outputs that share the variable word
  // are not looked at.
  plt_stscan(m1, m2, page, word, width, word, word, count, items, attrs, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(plt_stlist.count, 0);
  EXPECT_TRUE(plt_stlist.rows.empty());
}

TEST_F(PltStList, ADirectoryThatCannotBeReadGivesThree) {
  int32_t st = -1;
  PLT_STLIST list{};
  // One row is put in by hand, so that a failed load can be seen to leave it alone.
  list.count = 1;
  list.rows.assign(PLT_STLINE, 'x');
  plt_stload((root.path + "/missing").c_str(), list, st);
  EXPECT_EQ(st, 3);
  write("st00000", "x");
  // The path of a regular file exists but cannot be opened as a directory, and gives the same
  // status as a missing one.
  plt_stload(stpath(0).c_str(), list, st);
  EXPECT_EQ(st, 3) << "not a directory";
  EXPECT_EQ(list.count, 1) << "the previous rows stay";
  // No installation root at all.
  root_env.clear();
  // Makes the root be looked up again; otherwise the scan could go on with the one found earlier.
  rootcache_start();
  int32_t count = -1, width = 0;
  char* items = nullptr;
  int32_t* attrs = nullptr;
  EXPECT_EQ(scan(count, items, attrs, width), 3);
}

}  // namespace
