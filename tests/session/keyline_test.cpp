#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "session/evchoice.h"
#include "session/evinput.h"
#include "session/evstate.h"
#include "session/session_fixture.h"
#include "ui/cstab.h"

namespace {

// The key-in line's rules over a plain array of 16-bit characters (column c at s[c]).
struct Shadow {
  std::array<uint16_t, 258> s{};
  int len = 0, cur = 1;
  bool ltr = true, ins = false;

  void clear() {
    s.fill(0x20);
    cur = 1;
    len = ltr ? 0 : 1;
  }
  void del(int c) {
    for (int i = c; i < len; ++i) s[i] = s[i + 1];
    s[len] = 0x20;
    --len;
  }
  void key(int code, uint16_t ch) {
    switch (code) {
      case 1:
        if (!ins) {
          s[cur] = ch;
          len = std::max(len, cur);
          if (ltr && cur < 256) ++cur;
          if (!ltr && cur > 1) --cur;
        } else if (ltr && cur > len) {
          s[cur] = ch;
          len = cur;
          if (cur < 256) ++cur;
        } else if (len < 256) {
          for (int i = len; i >= cur; --i) s[i + 1] = s[i];
          s[cur] = ch;
          len = std::max(len + 1, cur);
          if (ltr) ++cur;
        }
        break;
      case 0x7F:
        if (len > 0 && cur <= len) del(cur);
        break;
      case 8:
        if (cur > 1) {
          --cur;
          if (cur <= len) del(cur);
        }
        break;
      case 0x10001:
        if (cur > 1) --cur;
        break;
      case 0x10003:
        if (cur < 256) {
          if ((ltr && cur == len + 1) || (!ltr && cur == len)) ++len;
          ++cur;
        }
        break;
      case 0x10002:
        if (cur > 64) cur -= 64;
        break;
      case 0x10004:
        if (cur <= 192) {
          const int n = cur + 64;
          if (ltr && len + 1 < n) len = n - 1;
          if (!ltr && len < n) len = n;
          cur = n;
        }
        break;
      case 0x10007:
        if (len > 0 && cur <= len) {
          for (int i = cur; i <= len; ++i) s[i] = 0x20;
          len = cur - 1;
        }
        break;
      case 0x10013:
        ins = !ins;
        break;
      case 3:
        clear();
        break;
      default:
        break;
    }
  }
};

class KeyLine : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ev_klstart();
    ev_kl.active = 1;
    ev_kl.direction = 1;
    ev_klclear();
  }
  static void edit(int32_t code, uint16_t ch = 0x20) {
    int32_t st = 0;
    ev_kledit(code, TEXT16::of(ch), st);
  }
  static void type(const std::string& s) {
    for (char c : s) edit(1, static_cast<uint8_t>(c));
  }
  static std::string line() {
    std::string r;
    for (int32_t c = 1; c <= ev_kl.length; ++c) r += static_cast<char>(ev_kl.buf[c].value());
    return r;
  }
};

}  // namespace

TEST_F(KeyLine, RandomEditsFollowTheRulesAndStayInBounds) {
  const int codes[] = {1,       1,       1,       1,       0x7F,    8, 0x10001,
                       0x10002, 0x10003, 0x10004, 0x10007, 0x10013, 3};
  for (int dir : {1, 2}) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
      std::mt19937 rng(seed * 7919 + dir);
      ev_klstart();
      ev_kl.active = 1;
      ev_kl.direction = dir;
      ev_klclear();
      Shadow sh;
      sh.ltr = dir == 1;
      sh.clear();
      for (int step = 0; step < 1500; ++step) {
        const int code = codes[rng() % std::size(codes)];
        const uint16_t ch = static_cast<uint16_t>('A' + rng() % 26);
        edit(code, ch);
        sh.key(code, ch);
        ASSERT_EQ(ev_kl.cursor, sh.cur) << "seed " << seed << " step " << step << " code " << code;
        ASSERT_EQ(ev_kl.length, sh.len) << "seed " << seed << " step " << step;
        ASSERT_GE(ev_kl.cursor, 1);
        ASSERT_LE(ev_kl.cursor, 256);
        ASSERT_GE(ev_kl.length, 0);
        ASSERT_LE(ev_kl.length, 256);
        for (int c = 1; c <= 256; ++c) {
          ASSERT_EQ(ev_kl.buf[c].value(), sh.s[c]) << "column " << c;
          if (c > ev_kl.length) {
            ASSERT_EQ(ev_kl.buf[c], TX_BLANK) << "blank beyond the length";
          }
        }
      }
    }
  }
}

TEST_F(KeyLine, EdgeCases) {
  // Typing at column 256 in overwrite mode replaces the last character; the cursor stays.
  for (int i = 0; i < 256; ++i) edit(1, 'a');
  EXPECT_EQ(ev_kl.cursor, 256);
  edit(1, 'b');
  EXPECT_EQ(ev_kl.cursor, 256);
  EXPECT_EQ(ev_kl.buf[256].value(), 'b');
  EXPECT_EQ(ev_kl.length, 256);
  // Cursor down at 193 is refused; at 192 it moves to 256.
  ev_kl.cursor = 193;
  edit(0x10004);
  EXPECT_EQ(ev_kl.cursor, 193);
  ev_kl.cursor = 192;
  edit(0x10004);
  EXPECT_EQ(ev_kl.cursor, 256);
  // Backspace at column 1 does nothing.
  ev_klclear();
  type("xy");
  ev_kl.cursor = 1;
  edit(8);
  EXPECT_EQ(line(), "xy");
  // Enter on a line of blanks gives a text of length 0.
  ev_klclear();
  type("   ");
  int32_t st = -1;
  ev_kledit(0xD, TX_BLANK, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ev_state.txtlen, 0);
  EXPECT_EQ(ev_state.txtcset, CS_UCS2);
}

TEST_F(KeyLine, EnterOnAFullLineStaysInTheField) {
  for (int i = 0; i < 256; ++i) edit(1, 'z');
  int32_t st = -1;
  ev_kledit(0xD, TX_BLANK, st);
  EXPECT_EQ(ev_state.txtlen, 512);
  EXPECT_EQ(ev_state.text[510], 0);
  EXPECT_EQ(ev_state.text[511], 'z');
  EXPECT_EQ(ev_state.text[512], 0) << "the zero character after the 256th";
  EXPECT_EQ(ev_state.text[513], 0);
  EXPECT_EQ(ev_state.text[514], ' ');
  EXPECT_EQ(ev_state.text[515], ' ');
  EXPECT_EQ(ev_kl.length, 256) << "Enter does not clear the line";
}

TEST_F(KeyLine, TextInsertion) {
  std::vector<TEXT16> t(10, TEXT16::of('k'));
  int32_t st = -1;
  ev_txtwin(t.data(), 10, 11, st);
  EXPECT_EQ(st, 1) << "refused without a panel";
  EXPECT_EQ(ev_kl.length, 0);
  ev_kl.panel = 77;
  ev_txtwin(t.data(), 10, 11, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(line(), "kkkkkkkkkk");
  EXPECT_EQ(ev_kl.cursor, 11);
  // Inserting 10 characters into a line of 250 is refused.
  ev_klclear();
  for (int i = 0; i < 250; ++i) edit(1, 'a');
  edit(0x10013);  // insert mode
  ev_kl.cursor = 5;
  ev_txtwin(t.data(), 10, 11, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(ev_kl.length, 250);
  // A cursor past the end of a short line: the text must still end by column 256.
  ev_klclear();
  edit(0x10013);
  ev_kl.cursor = 250;
  ev_txtwin(t.data(), 10, 11, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(ev_kl.length, 0);
  // An inactive line takes nothing; a cursor outside 1..256 takes nothing.
  ev_kl.active = 0;
  ev_txtwin(t.data(), 1, 2, st);
  EXPECT_EQ(st, 1);
  ev_kl.active = 1;
  ev_kl.cursor = 0;
  ev_txtwin(t.data(), 1, 2, st);
  EXPECT_EQ(st, 1);
  int32_t k = -1;
  ev_klkey(1, 'q', k);
  EXPECT_EQ(k, 1);
  ev_kl.active = 0;
  ev_klkey(1, 'q', k);
  EXPECT_EQ(k, 1);
}

TEST_F(KeyLine, RowsShownThroughThePanel) {
  int32_t st = -1;
  ev_klshow(3, 1, st);
  EXPECT_EQ(st, 1);
  ev_kl.panel = 0;
  ev_klshow(1, 1, st);
  EXPECT_EQ(st, 2) << "no panel";
  ev_kl.panel = 5;
  ev_klshow(1, 257, st);
  EXPECT_EQ(st, 2);
}

TEST_F(KeyLine, StringsEditTheActiveLine) {
  ASSERT_EQ(startup(), 0);
  ev_klstart();
  ev_kl.active = 1;
  ev_kl.direction = 1;
  ev_klclear();
  ev_kl.panel = 9;
  const std::string s = "ab";
  ev_input.cls = 6;
  ev_input.device = 1;
  ev_input.strlen = 2;
  std::copy(s.begin(), s.end(), ev_input.str);
  int32_t p = 0, key = 0, h = 0, r = -1, st = 0;
  ev_string(p, key, h, r, st);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(r, 0) << "the text goes into the line";
  EXPECT_EQ(line(), "ab");
  ev_input.strlen = 0;
  h = 0;
  ev_string(p, key, h, r, st);
  EXPECT_EQ(r, 1) << "an empty string ends the line as Enter";
  EXPECT_EQ(ev_state.state, 3);
  EXPECT_EQ(ev_state.txtlen, 4);
}
