// The host plot request shared area through rplcom: every field number from -40 to 40, the
// widths of the text fields, the fields shared with the set-up values and the panel's work
// area, the query field, the refused index stores and the password that is never given back;
// and the status column of model-list rows (dm_mlstat).
#include "plot/pltcom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "datamgmt/dmmlenv.h"
#include "plot/bd_plot.h"
#include "plot/pltpick.h"
#include "plot/pltreq.h"
#include "plot/pltwork.h"
#include "tavrin.h"

namespace {

class PltCom : public ::testing::Test {
 protected:
  void SetUp() override {
    pltu_inipsu();
    bd_pltcom();
    pltcom();  // the area is made at its first use
  }
  static int32_t word(int32_t f) {
    int32_t field = -f, value = -77, flag = -77;
    char text[80];
    rplcom(&field, &value, &flag, text);
    return value != -77 ? value : flag;
  }
  static void set_word(int32_t f, int32_t v) {
    int32_t field = f, value = v, flag = v;
    char text[80] = "";
    rplcom(&field, &value, &flag, text);
  }
  static std::string text(int32_t f, int32_t width) {
    int32_t field = -f, value = 0, flag = 0;
    char t[80];
    std::memset(t, '#', sizeof t);
    rplcom(&field, &value, &flag, t);
    return std::string(t, static_cast<std::size_t>(width + 1));  // one byte beyond
  }
};

TEST_F(PltCom, StartValuesAndTextWidths) {
  struct Case {
    int32_t field, width;
    std::string value;
  };
  const Case cases[] = {
      {19, 9, std::string("ZELFMTBC\0", 9) + "#"},
      {20, 21, std::string(21, '\0') + "#"},
      {21, 21, std::string(21, '\0') + "#"},
      {22, 1, "\\#"},
      {23, 21, std::string(20, ' ') + std::string(1, '\0') + "#"},
      {24, 21, std::string(20, ' ') + std::string(1, '\0') + "#"},
      {33, 8, std::string(8, ' ') + "#"},
      {34, 8, std::string(8, ' ') + "#"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.field, c.width), c.value) << c.field;
  EXPECT_EQ(word(17), 1);
  EXPECT_EQ(word(18), 1);
  EXPECT_EQ(word(27), 1);
  EXPECT_EQ(word(37), 1);
  for (int32_t f : {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 28, 29, 30, 31, 32, 36})
    EXPECT_EQ(word(f), 0) << f;
  // The output entry: zero bytes but byte 36, a blank.
  std::vector<int32_t> out(154, -1);
  int32_t field = -3, flag = 0;
  rplcom(&field, out.data(), &flag, nullptr);
  const auto* b = reinterpret_cast<const unsigned char*>(out.data());
  for (int i = 0; i < PLTCOM_OUTLEN; ++i) EXPECT_EQ(b[i], i == 36 ? ' ' : 0) << i;
  // Bytes 36-55 are the output name: it begins with that blank, and nothing stands before it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b) + 36, 20), " " + std::string(19, '\0'));
  EXPECT_EQ(b[35], 0);
}

TEST_F(PltCom, EveryFieldNumberFromMinusFortyToForty) {
  // Each word field keeps what is stored through its own argument and ignores the other.
  const std::vector<int32_t> by_value = {2, 6, 7, 10, 11, 14, 25, 28, 29, 30, 31};
  const std::vector<int32_t> by_flag = {15, 16, 17, 18, 27, 32, 37};
  for (int32_t f : by_value) {
    int32_t field = f, value = 1000 + f, flag = 5;
    rplcom(&field, &value, &flag, nullptr);
    EXPECT_EQ(word(f), 1000 + f) << f;
  }
  for (int32_t f : by_flag) {
    int32_t field = f, value = 5, flag = 2000 + f;
    rplcom(&field, &value, &flag, nullptr);
    field = -f;
    int32_t got_value = -1, got_flag = -1;
    rplcom(&field, &got_value, &got_flag, nullptr);
    EXPECT_EQ(got_flag, 2000 + f) << f;
    EXPECT_EQ(got_value, -1) << "value untouched for " << f;
  }
  // 0, 38 and beyond, -38 and below change nothing and give nothing.
  for (int32_t f : {0, 38, 39, 40, -38, -39, -40}) {
    int32_t field = f, value = 99, flag = 99;
    char t[80];
    std::memset(t, '#', sizeof t);
    rplcom(&field, &value, &flag, t);
    EXPECT_EQ(value, 99) << f;
    EXPECT_EQ(flag, 99) << f;
    EXPECT_EQ(t[0], '#') << f;
  }
  EXPECT_EQ(word(2), 1002) << "nothing else changed";
  // Field 25 is the set-up copies, 26 the first 70 bytes of the panel's comment.
  EXPECT_EQ(psuca.copies, 1025);
  std::memset(pltwork.comment, 'c', sizeof pltwork.comment);
  char comment[70];
  std::memset(comment, 'n', sizeof comment);
  int32_t field = 26, v = 0, fl = 0;
  rplcom(&field, &v, &fl, comment);
  EXPECT_EQ(std::string(pltwork.comment, 70), std::string(70, 'n'));
  EXPECT_EQ(std::string(pltwork.comment + 70, 30), std::string(30, 'c'));
  EXPECT_EQ(text(26, 70), std::string(70, 'n') + "#");
}

TEST_F(PltCom, TextStoresCopyTheFieldWidthWhateverTheCallerGives) {
  char caller[32];
  std::memset(caller, 'x', sizeof caller);
  std::memcpy(caller, "abcde", 6);  // five characters, a zero, then more bytes
  int32_t field = 20, v = 0, f = 0;
  rplcom(&field, &v, &f, caller);
  EXPECT_EQ(text(20, 21), std::string(caller, 21) + "#");
  EXPECT_EQ(std::string(pltcom().group, 21), std::string(caller, 21));
}

TEST_F(PltCom, TheQueryFieldStoresNothing) {
  for (int32_t f : {35, -35}) {
    set_word(10, 9478);
    int32_t field = f, value = 0, flag = -1;
    rplcom(&field, &value, &flag, nullptr);
    EXPECT_EQ(flag, 1) << f;
    set_word(10, 9477);
    flag = -1;
    rplcom(&field, &value, &flag, nullptr);
    EXPECT_EQ(flag, 0) << f;
    EXPECT_EQ(word(10), 9477);
  }
}

TEST_F(PltCom, IndexFieldsTakeOnlyZeroAndReleaseTheirArray) {
  const ArenaStats before = arena_stats();
  int32_t idx = 0, st = 0;
  ut_getarr(0, 100, pltcom_base(), idx, st);
  ASSERT_EQ(st, 0);
  pltcom().pickfirst = idx;
  EXPECT_EQ(arena_stats().blocks, before.blocks + 1);
  for (int32_t f : {4, 5, 8, 9, 12, 13, 36}) {
    set_word(f, 12345);
    EXPECT_EQ(word(f), f == 4 ? idx : 0) << "a raw index is refused for " << f;
  }
  set_word(4, 0);
  EXPECT_EQ(word(4), 0);
  EXPECT_EQ(arena_stats().blocks, before.blocks) << "the array went with its field";
  // The anchor is not stored; its fetch gives its two words.
  int32_t anchor[2] = {7, 7}, field = 1, flag = 0;
  rplcom(&field, anchor, &flag, nullptr);
  EXPECT_EQ(pltcom().anchor[0], 0);
  EXPECT_EQ(pltcom().anchor[1], 0);
  EXPECT_NE(arena_addr(pltcom().anchor), 0u) << "the area lives in the arena";
}

TEST_F(PltCom, ThePasswordIsNeverGivenBackAndGoesAtLogOff) {
  char pw[8];
  std::memcpy(pw, "s3cret!!", 8);
  int32_t field = 34, v = 0, f = 0;
  rplcom(&field, &v, &f, pw);
  EXPECT_EQ(std::string(pltcom().hostpass, 8), "s3cret!!");
  EXPECT_EQ(text(34, 8), std::string(8, ' ') + "#");
  pltcom_logoff();
  EXPECT_EQ(std::string(pltcom().hostpass, 8), std::string(8, ' '));
}

// ---- dm_mlstat ----------------------------------------------------------------------------

class MlStat : public PltCom {
 protected:
  void SetUp() override {
    PltCom::SetUp();
    dm_mlstart();
  }
  void TearDown() override {
    delete[] env.rows;
    dm_mlstart();
  }
  // An environment of three rows of 40 bytes, names 10 wide.
  void open_env(int32_t rowlen = 40) {
    env = MLENV{};
    env.count = 3;
    env.rowlen = rowlen;
    env.namewidth = 10;
    env.rows = new char[static_cast<std::size_t>(3 * rowlen)];
    for (int r = 0; r < 3; ++r) {
      char* row = env.rows + r * rowlen;
      std::memset(row, ' ', static_cast<std::size_t>(rowlen));
      std::memcpy(row, ("model" + std::to_string(r + 1)).c_str(), 6);
      std::memcpy(row + 19, "old", 3);
    }
    dm_mlstack.env[0] = &env;
    dm_mlstack.depth = 0;
  }
  std::string row(int r) const {
    return std::string(env.rows + (r - 1) * env.rowlen, static_cast<std::size_t>(env.rowlen));
  }
  MLENV env{};
};

TEST_F(MlStat, StatusesAndTheOneTextMode) {
  int32_t st = -1;
  const int32_t one[1] = {1};
  dm_mlstat(1, one, 5, "abcde", st);
  EXPECT_EQ(st, 15);
  open_env();
  const std::string before = row(2);
  for (const auto& rows :
       {std::vector<int32_t>{0}, std::vector<int32_t>{4}, std::vector<int32_t>{2, -1}}) {
    dm_mlstat(static_cast<int32_t>(rows.size()), rows.data(), 5, "abcde", st);
    EXPECT_EQ(st, 12);
  }
  dm_mlstat(1, one, 0, "abcde", st);
  EXPECT_EQ(st, 12);
  EXPECT_EQ(row(2), before) << "nothing changed on a refusal";
  // One text for all rows, stored: the column from name width + 9 blanked, the text put
  // there up to its zero byte, zero bytes after it within the length.
  set_word(37, 0);
  const int32_t two[2] = {1, 3};
  dm_mlstat(2, two, 6, "Sent\0zz", st);
  EXPECT_EQ(st, 0);
  const std::string want = std::string("model1") + std::string(13, ' ') +
                           std::string("Sent\0\0", 6) + std::string(40 - 25, ' ');
  EXPECT_EQ(row(1), want);
  EXPECT_EQ(row(3).substr(19, 6), std::string("Sent\0\0", 6));
  EXPECT_EQ(row(2), before);
  // A text longer than the row leaves: cut to the 21 bytes after the name columns, 14.
  const std::string long_text(60, 'L');
  dm_mlstat(1, one, 60, long_text.c_str(), st);
  EXPECT_EQ(st, 14);
  EXPECT_EQ(row(1).substr(19), std::string(21, 'L'));
  EXPECT_EQ(row(1).size(), 40u);
}

TEST_F(MlStat, OneTextPerRowLeavesTheRowsForTheRedraw) {
  open_env();
  const std::string before = row(1);
  const int32_t rows[2] = {1, 2};
  int32_t st = -1;
  dm_mlstat(2, rows, 4, "AAAABBBB", st);
  // No list is shown, so the redraw has nothing to draw; the environment's rows stay.
  EXPECT_EQ(st, 0);
  EXPECT_EQ(row(1), before);
}

}  // namespace
