#include "ui/cvmap.h"

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ui/cvtext.h"
#include "support/lang_fixture.h"
#include "winlib/winlib.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Tables : ::testing::Test {
  LangInstall inst{false};
  void table(const std::string& name, const std::string& body) {
    write_file(inst.tables + "/" + name + ".map", body);
  }
  void TearDown() override {
    int32_t st = 0;
    cs_closecv(0, 0, st);
  }
};

struct Walk {
  const char* what;
  const char* body;  // table T_UCS-2 (empty: no file, a null tree)
  int mode;
  Bytes in;
  int32_t room;
  Bytes out;
  int32_t rest;
};

TEST_F(Tables, TreeWalks) {
  const Walk walks[] = {
      {"no * line: 00 1A for a table to UCS-2",
       "41 0041\n",
       1,
       {0x42, 0x41},
       16,
       {0x00, 0x1A, 0x00, 0x41},
       0},
      {"8140 and 41, unmapped trail: default once, both bytes consumed",
       "8140 3000\n41 0041\n",
       1,
       {0x81, 0x42, 0x41},
       16,
       {0x00, 0x1A, 0x00, 0x41},
       0},
      {"mapped two-byte character", "8140 3000\n41 0041\n", 1, {0x81, 0x40}, 16, {0x30, 0x00}, 0},
      {"cut-off tail stays", "8140 3000\n41 0041\n", 1, {0x41, 0x81}, 16, {0x00, 0x41}, 1},
      {"mode 0 stops", "41 0041\n", 0, {0x41, 0x42, 0x41}, 16, {0x00, 0x41}, 2},
      {"mode 2 at the root passes two bytes",
       "41 0041\n",
       2,
       {0x42, 0x43, 0x41},
       16,
       {0x42, 0x43, 0x00, 0x41},
       0},
      {"mode 2 at a child passes the character's two bytes",
       "8140 3000\n",
       2,
       {0x81, 0x42},
       16,
       {0x81, 0x42},
       0},
      {"mode 2 never passes the end", "41 0041\n", 2, {0x41, 0x42}, 16, {0x00, 0x41}, 1},
      {"empty table: the default for every byte",
       "",
       1,
       {0x41, 0x42},
       16,
       {0x00, 0x1A, 0x00, 0x1A},
       0},
      {"empty table, mode 2",
       "",
       2,
       {0x00, 0x41, 0x00, 0x42, 0x00},
       16,
       {0x00, 0x41, 0x00, 0x42},
       1},
      {"room exact", "41 0041\n", 1, {0x41, 0x41}, 4, {0x00, 0x41, 0x00, 0x41}, 0},
      {"room one short", "41 0041\n", 1, {0x41, 0x41}, 3, {0x00, 0x41}, 1},
      {"the * line", "* 3F\n41 0041\n", 1, {0x42}, 16, {0x3F}, 0},
      {"a later 1-byte entry replaces a subtree",
       "8140 3000\n81 00FF\n",
       1,
       {0x81, 0x40},
       16,
       {0x00, 0xFF, 0x00, 0x1A},
       0},
  };
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.what);
    table("T_UCS-2", w.body);
    int32_t deflen = 0;
    uint8_t def[CV_MAXDEFAULT];
    CV_NODE* tree = cs_rdmap("T", "UCS-2", deflen, def);
    ASSERT_NE(tree, nullptr);
    Bytes out(20, 0xEE);
    const uint8_t* s = w.in.data();
    int32_t n = static_cast<int32_t>(w.in.size());
    uint8_t* t = out.data();
    int32_t room = w.room;
    int32_t rest = cs_cvbody(w.mode, tree, deflen, def, s, n, t, room);
    EXPECT_EQ(rest, w.rest);
    EXPECT_EQ(n, w.rest);
    EXPECT_EQ(s, w.in.data() + (w.in.size() - static_cast<size_t>(w.rest)));
    auto made = static_cast<size_t>(t - out.data());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(made)), w.out);
    EXPECT_EQ(room, w.room - static_cast<int32_t>(made));
    EXPECT_EQ(out[made], 0xEE) << "nothing beyond the target written";
    cv_freetree(tree);
  }
}

TEST_F(Tables, NullTreeAndEmptySource) {
  uint8_t def[1] = {0x1A};
  Bytes in{0x41, 0x42};
  Bytes out(4);
  const uint8_t* s = in.data();
  int32_t n = 2, room = 4;
  uint8_t* t = out.data();
  EXPECT_EQ(cs_cvbody(1, nullptr, 1, def, s, n, t, room), 2);
  EXPECT_EQ(n, 2);
  CV_NODE* tree = cv_newnode();
  n = 0;
  EXPECT_EQ(cs_cvbody(1, tree, 1, def, s, n, t, room), 0);
  const uint8_t* none = nullptr;
  n = 5;
  EXPECT_EQ(cs_cvbody(1, tree, 1, def, none, n, t, room), 0);
  EXPECT_EQ(room, 4);
  cv_freetree(tree);
  int32_t deflen = 0;
  EXPECT_EQ(cs_rdmap("NONE", "UCS-2", deflen, def), nullptr) << "no file";
}

TEST_F(Tables, BadLinesAreIgnoredAndReported) {
  table("UCS-2_T",
        "0041 41\n"
        "0042 414243444546474849\n"  // target of 9 bytes
        "* 3F3F3F3F3F3F3F3F\n"       // default of 8 bytes
        "0043 4\n"                   // odd word
        "00G4 44\n"                  // not hexadecimal
        "lonely\n"
        "0045 4546474849505152\n");  // 8 bytes: kept
  int32_t deflen = 0;
  uint8_t def[CV_MAXDEFAULT];
  ::testing::internal::CaptureStdout();
  CV_NODE* tree = cs_rdmap("UCS-2", "T", deflen, def);
  std::string said = ::testing::internal::GetCapturedStdout();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(deflen, 1);
  EXPECT_EQ(def[0], 0x1A) << "the over-long default line is ignored";
  for (const char* line : {"line 2 ", "line 3 ", "line 4 ", "line 5 "})
    EXPECT_NE(said.find(line), std::string::npos) << said;
  EXPECT_EQ(said.find("line 6 "), std::string::npos) << "a one-word line is only ignored";
  EXPECT_EQ(tree->slot[0x00].kind, CV_CHILD);
  const CV_NODE* child = cv_child(tree->slot[0x00]);
  EXPECT_EQ(child->slot[0x41].kind, 1);
  EXPECT_EQ(child->slot[0x42].kind, CV_UNMAPPED);
  EXPECT_EQ(child->slot[0x45].kind, 8);
  EXPECT_EQ(tree->header, 2);
  EXPECT_EQ(child->header, 1);
  cv_freetree(tree);
}

// Tables for many code sets of the code-set table, each mapping "A" to a letter of its own.
struct Cache : Tables {
  const std::vector<std::pair<int32_t, std::string>> sets = {
      {302, "ZEL-850"}, {8, "IBM-850"},   {400, "roman8"},    {310, "ZEL8859-1"},
      {6, "ZEL-887"},   {301, "eucJP"},   {9, "ZEL-881"},     {304, "IBM-eucKR"},
      {411, "eucKR"},   {130, "ZEL-938"}, {300, "IBM-eucTW"}, {101, "VUQ-930"}};
  void SetUp() override {
    for (size_t k = 0; k < sets.size(); ++k) {
      char line[32];
      std::snprintf(line, sizeof line, "41 00%02X\n", static_cast<unsigned>(0x61 + k));
      table(sets[k].second + "_UCS-2", line);
      std::snprintf(line, sizeof line, "0041 %02X\n", static_cast<unsigned>(0x61 + k));
      table("UCS-2_" + sets[k].second, line);
    }
  }
  int32_t current_set(int dir) {
    const CV_SLOT* c = cv_current(dir);
    return c == nullptr ? 0 : c->cset;
  }
};

TEST_F(Cache, ASecondOpenReadsNoFile) {
  int32_t st = -1;
  cs_opencv(1, 302, st);
  ASSERT_EQ(st, 0);
  std::remove((inst.tables + "/ZEL-850_UCS-2.map").c_str());
  cs_opencv(3, 302, st);
  EXPECT_EQ(st, 0) << "direction 3 is direction 1, and the cached tree is used";
  EXPECT_EQ(cv_cache.used[0], 1);
  cs_opencv(5, 302, st);
  EXPECT_EQ(st, 3);
}

TEST_F(Cache, TenSlotsADirection) {
  int32_t st = 0;
  for (size_t k = 0; k < 10; ++k) {
    cs_opencv(1, sets[k].first, st);
    ASSERT_EQ(st, 0);
  }
  EXPECT_EQ(cv_cache.used[0], 10);
  EXPECT_EQ(cv_getcurrent(1), 9);
  cs_opencv(1, sets[10].first, st);  // the 11th: the slot before the current one
  EXPECT_EQ(st, 0);
  EXPECT_EQ(cv_cache.used[0], 10);
  EXPECT_EQ(cv_getcurrent(1), 8);
  EXPECT_EQ(cv_cache.slot[0][9].cset, sets[9].first);
  // Current in the first slot: the last slot makes room.
  cs_opencv(1, sets[0].first, st);
  EXPECT_EQ(cv_getcurrent(1), 0);
  cs_opencv(1, sets[11].first, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(cv_getcurrent(1), 9);
  EXPECT_EQ(cv_cache.slot[0][0].cset, sets[0].first);
  EXPECT_EQ(cv_cache.used[0], 10);
  // A slot freed by closing is taken before any is replaced.
  cs_closecv(1, sets[3].first, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(cv_cache.slot[0][3].cset, 0);
  cs_opencv(1, sets[9].first, st);
  EXPECT_EQ(cv_getcurrent(1), 3);
}

TEST_F(Cache, ClosingTheCurrentConverterIsRefused) {
  int32_t st = 0;
  cs_opencv(1, 302, st);
  cs_opencv(2, 8, st);
  cs_opencv(2, 302, st);  // current in direction 2 is 302 too
  cs_closecv(1, 302, st);
  EXPECT_EQ(st, 5);
  EXPECT_EQ(current_set(1), 302);
  EXPECT_EQ(current_set(2), 302);
  cs_opencv(2, 8, st);
  cs_closecv(1, 302, st);
  EXPECT_EQ(st, 5) << "still current in direction 1";
  EXPECT_EQ(cv_cache.slot[1][1].cset, 0) << "closed in direction 2";
  cs_closecv(0, 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(cv_cache.used[0], 0);
  EXPECT_EQ(cv_current(1), nullptr);
}

TEST_F(Cache, AMissingTableIsReportedTwice) {
  winlib_reset();
  int32_t st = 0;
  cs_opencv(1, 302, st);
  ::testing::internal::CaptureStdout();
  cs_opencv(2, 932, st);
  std::string said = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(st, 1);
  EXPECT_EQ(said, "Unable to open converter UCS-2_SJIS\n");
  ASSERT_EQ(winlib_host_state().message_boxes.size(), 1u);
  EXPECT_NE(winlib_host_state().message_boxes[0].find("Unable to open converter UCS-2_SJIS"),
            std::string::npos);
  cs_opencv(1, 77, st);
  EXPECT_EQ(st, 3) << "not in the code-set table";
  EXPECT_EQ(current_set(1), 302) << "failures leave the current converter";
}

// Every node of a converter's tree is reachable from its root through whole aligned words,
// so a leak checker sees the trees the cache holds; a failed open adds nothing.
TEST_F(Cache, TreesStayReachableAndAFailedOpenHoldsNothing) {
  table("ZEL-850_UCS-2", "8140 3000\n8141 3001\n41 0041\n");
  int32_t st = -1;
  cs_opencv(1, 302, st);
  ASSERT_EQ(st, 0);
  cs_opencv(2, 302, st);
  ASSERT_EQ(st, 0);
  const int32_t used[2] = {cv_cache.used[0], cv_cache.used[1]};
  for (int32_t cset : {932, 950}) {
    cs_opencv(1, cset, st);
    EXPECT_EQ(st, 1) << cset;
    cs_opencv(2, cset, st);
    EXPECT_EQ(st, 1) << cset;
  }
  EXPECT_EQ(cv_cache.used[0], used[0]);
  EXPECT_EQ(cv_cache.used[1], used[1]);
  int32_t children = 0;
  for (int d = 0; d < 2; ++d)
    for (int32_t k = 0; k < cv_cache.used[d]; ++k) {
      const CV_NODE* root = cv_cache.slot[d][k].tree;
      ASSERT_NE(root, nullptr);
      for (const CV_ENTRY& e : root->slot) {
        if (e.kind != CV_CHILD) continue;
        ++children;
        const auto at = reinterpret_cast<std::uintptr_t>(e.data);
        EXPECT_EQ(at % alignof(void*), 0u) << "a child's address kept across a word boundary";
        const CV_NODE* child = cv_child(e);
        void* word = nullptr;
        std::memcpy(&word, &e.data[0], sizeof word);
        EXPECT_EQ(word, child);
      }
    }
  EXPECT_GT(children, 0);
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "a node of a held tree is unreachable";
#endif
}

TEST_F(Cache, ConversionsLeaveTheCurrentConverter) {
  int32_t st = 0;
  cs_opencv(1, 302, st);
  cs_opencv(2, 302, st);
  TEXT16 out[CV_MAXUNITS + 1];
  cs_nat2ucs(3, 8, "A", out, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(units(out), (std::vector<uint16_t>{0x62}));
  EXPECT_EQ(current_set(1), 302);
  cs_nat2ucs(3, 0, "A", out, st);
  EXPECT_EQ(units(out), (std::vector<uint16_t>{0x61})) << "0: the current converter";
  char nat[CV_MAXBYTES + 2];
  auto a = t16("A");
  uc2nat_text(400, a.data(), nat, st);
  EXPECT_STREQ(nat, "c");
  EXPECT_EQ(current_set(2), 302);
  cs_nat2ucs(3, 932, "A", out, st);
  EXPECT_EQ(st, 3) << "no table";
  EXPECT_EQ(current_set(1), 302);
}

}  // namespace
