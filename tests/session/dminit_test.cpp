#include "session/dminit.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/blkall.h"
#include "base/units.h"
#include "tavrin.h"

namespace {

// Defaults that differ from every current value.
void mark() {
  blkall();
  dm_def.p0 = 900;
  for (int k = 0; k < 17; ++k) dm_def.d[k] = 100.0 + k;
  for (int k = 0; k < 18; ++k) dm_def.i[k] = 200 + k;
  for (int k = 0; k < 4; ++k) dm_def.w[k] = 300 + k;
  for (int r = 0; r < DM_NTEXT; ++r)
    for (int c = 0; c < DM_TEXTLEN; ++c)
      dm_def.text[r][c] = static_cast<uint16_t>(1000 + r * 20 + c);
  dm_cur.p0 = -1;
  for (double& d : dm_cur.d) d = -1.0;
  for (int32_t& w : dm_cur.i) w = -1;
  for (int32_t& w : dm_cur.w) w = -1;
  for (auto& row : dm_cur.text)
    for (uint16_t& u : row) u = 7;
}

void run(int32_t mode, int32_t index) {
  dminit(&mode, &index);
}

struct Case {
  const char* name;
  std::function<void()> act;
  std::function<void()> check;
};

}  // namespace

TEST(Dminit, Modes) {
  const std::vector<Case> cases = {
      {"mode 1", [] { run(1, 0); },
       [] {
         EXPECT_EQ(dm_cur.text[0][9], 17904);
         EXPECT_EQ(dm_cur.text[8][9], 17904);
         EXPECT_EQ(dm_cur.text[9][9], 17904);
         EXPECT_EQ(dm_cur.text[7][9], 35);
         EXPECT_EQ(dm_cur.text[1][9], 7);
         EXPECT_EQ(dm_cur.d[14], 114.0);
         EXPECT_EQ(dm_cur.d[0], -1.0);
       }},
      {"mode 2 word 1 and word 22", [] { run(2, 1), run(2, 22); },
       [] {
         EXPECT_EQ(dm_cur.i[0], 200);
         EXPECT_EQ(dm_cur.w[3], 303);
         EXPECT_EQ(dm_cur.i[1], -1);
       }},
      {"mode 3 entry 15 after chunit",
       [] {
         double u = 25.4;
         chunit(&u);
         run(3, 15);
       },
       [] {
         EXPECT_DOUBLE_EQ(dm_cur.d[14], 114.0 * 25.4);
         EXPECT_EQ(dm_cur.d[13], -1.0);
       }},
      {"mode 3 entry 1", [] { run(3, 1); }, [] { EXPECT_EQ(dm_cur.d[0], 100.0); }},
      {"mode 4 row 12 copies one value", [] { run(4, 12); },
       [] {
         EXPECT_EQ(dm_cur.text[11][0], 1220);
         EXPECT_EQ(dm_cur.text[11][1], 7);
       }},
      {"mode 4 row 14 copies the row", [] { run(4, 14); },
       [] { EXPECT_EQ(dm_cur.text[13][16], 1000 + 13 * 20 + 16); }},
      {"bad indexes do nothing",
       [] {
         for (int32_t m : {2, 3, 4})
           for (int32_t k : {0, -1, 23, 18 + 100, 1 << 30}) run(m, k);
         run(3, 18);
         run(4, 15);
         run(7, 1);
         run(0, 1);
       },
       [] {
         for (double d : dm_cur.d) EXPECT_EQ(d, -1.0);
         for (int32_t w : dm_cur.i) EXPECT_EQ(w, -1);
         for (int32_t w : dm_cur.w) EXPECT_EQ(w, -1);
         for (auto& row : dm_cur.text)
           for (uint16_t u : row) EXPECT_EQ(u, 7);
       }},
      {"mode 5 leaves word entries 1, 19 and 21", [] { run(5, 0); },
       [] {
         EXPECT_EQ(dm_cur.p0, 900);
         EXPECT_EQ(dm_cur.i[0], -1);
         EXPECT_EQ(dm_cur.w[0], -1);
         EXPECT_EQ(dm_cur.w[2], -1);
         EXPECT_EQ(dm_cur.w[1], 301);
         EXPECT_EQ(dm_cur.w[3], 303);
         for (int k = 1; k < 18; ++k) EXPECT_EQ(dm_cur.i[k], 200 + k);
         for (int k = 0; k < 17; ++k) EXPECT_EQ(dm_cur.d[k], 100.0 + k);
         EXPECT_EQ(dm_cur.text[11][0], 1220);
         EXPECT_EQ(dm_cur.text[11][5], 7);
         EXPECT_EQ(dm_cur.text[12][5], 1000 + 12 * 20 + 5);
       }},
      {"mode 6 keeps 3022 in word entry 10",
       [] {
         dm_cur.i[9] = 3022;
         run(6, 0);
       },
       [] {
         EXPECT_EQ(dm_cur.i[9], 3022);
         EXPECT_EQ(dm_cur.i[8], 208);
         EXPECT_EQ(dm_cur.p0, 900);
       }},
      {"mode 6 resets any other word entry 10",
       [] {
         dm_cur.i[9] = 3021;
         run(6, 0);
       },
       [] { EXPECT_EQ(dm_cur.i[9], 209); }},
      {"mode 5 resets 3022",
       [] {
         dm_cur.i[9] = 3022;
         run(5, 0);
       },
       [] { EXPECT_EQ(dm_cur.i[9], 209); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mark();
    c.act();
    c.check();
  }
  int32_t mode = 2;
  dminit(&mode, nullptr);  // no index: nothing
  dminit(nullptr, nullptr);
}

TEST(Dminit, KeyinStartValues) {
  blkall();
  EXPECT_EQ(ev_keyin.layout[0], 2.0f);
  EXPECT_EQ(ev_keyin.layout[21], 3.25f);
  EXPECT_EQ(ev_keyin.extra, 0.8f);
  EXPECT_EQ(ev_keyin.textmode, 1);
}
