// The text display kernel: parsing, measuring, placement and the box.
#include "display/text/dptextdrw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/words.h"
#include "display/dspstat.h"
#include "graphics/bd_graphics.h"

namespace {

// Visible forms in the tables: '|' box, '#' divider, '>' box end, '_' '~' underline open and
// close, '{' fraction, '$' line break, '}' end of a block, '^' upper part end, '@' U+F716.
std::vector<TEXT16> units(const std::string& s) {
  std::vector<TEXT16> u;
  for (char ch : s) {
    // Going through unsigned char keeps a character above 0x7F from being sign-extended into a
    // large 16-bit value.
    uint16_t v = static_cast<unsigned char>(ch);
    switch (ch) {
      case '|':
        v = 0xF704;
        break;
      case '#':
        v = 0xF702;
        break;
      case '>':
        v = 0xF703;
        break;
      case '_':
        v = 0xF708;
        break;
      case '~':
        v = 0xF709;
        break;
      case '{':
        v = 0xF707;
        break;
      case '$':
        v = 0xF700;
        break;
      case '}':
        v = 0xF713;
        break;
      case '^':
        v = 0xF70E;
        break;
      case '@':
        v = 0xF716;
        break;
      default:
        break;
    }
    u.push_back(TEXT16::of(v));
  }
  // The closing TX_END is stored but not counted by the callers, who pass 2 * (size - 1) bytes:
  // "ab" gives three units and a length of 4.
  u.push_back(TX_END);
  return u;
}

// Input of one kernel call, with sizes chosen so that expected values stay easy to work out: pitch
// 1 makes a run as wide as its character count, and line pitch 1.5 leaves a gap of 0.5 above
// height 1. The tests set attrs[0] as the angle and attrs[7] as the slant, both in tenths of a
// degree, and attrs[5] and attrs[6] as the horizontal and vertical alignment.
struct Text {
  float h = 1.0f, w = 0.8f, p = 1.0f, lp = 1.5f;
  int32_t attrs[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  int32_t metrics[5] = {};
  // Rebuilds the words on each call, so a test may change h, p or lp between calls and pass m()
  // again. The pointer is to a member and lives no longer than the Text.
  const int32_t* m() {
    metrics[0] = word_fromflt(h);
    metrics[1] = word_fromflt(w);
    metrics[2] = word_fromflt(p);
    metrics[3] = word_fromflt(lp);
    metrics[4] = 0;
    return metrics;
  }
};

// Flattens the pool, in record order, into a string that can be compared at a glance. A run shows
// as its character count, so "ab_cd~" reads "BR2_2": block, row, run of two, underline, run of
// two.
std::string kinds(const TXTPOOL& p) {
  std::string s;
  for (int32_t i = 0; i < p.n; ++i) {
    const TXTREC& r = p.rec[i];
    switch (r.kind) {
      case TXR_BLOCK:
        s += "B";
        break;
      case TXR_ROW:
        s += "R";
        break;
      case TXR_RUN:
        s += std::to_string(r.count);
        break;
      case TXR_BOX:
        s += "|";
        break;
      case TXR_DIVIDER:
        s += "#";
        break;
      case TXR_UNDER:
        s += "_";
        break;
      case TXR_SPACER:
        s += "^";
        break;
      default:
        s += "?";
        break;
    }
  }
  return s;
}

// The tests change phstat and do not put it back; blkall() is the one step this fixture takes
// before each test.
class TextDraw : public ::testing::Test {
 protected:
  void SetUp() override { blkall(); }
  TXTPOOL pool{};
};

struct ParseCase {
  const char* text;
  const char* kinds;
  bool truncated;
};

TEST_F(TextDraw, ParsesMarkupIntoRecords) {
  // In "{_1~$2}" the fraction opens a block with its own row, and the line break adds a second row
  // to that inner block. In "ab>cd" a box end with no open box stops the parse, so "cd" is lost
  // and the text counts as truncated; dropping trailing blanks does not. The pool is shared by the
  // cases, so the last one also shows that the parser clears the truncated mark.
  const ParseCase cases[] = {
      {"ab", "BR2", false},       {"ab_cd~", "BR2_2", false}, {"{_1~$2}", "BRBR_1R1", false},
      {"|a#b>", "BR|1#1", false}, {"a^b", "BR1R^R1", false},  {"ab>cd", "BR2", true},
      {"ab  ", "BR2", false},
  };
  for (const ParseCase& c : cases) {
    Text t;
    const auto u = units(c.text);
    dp_txtparse(u.data(), static_cast<int32_t>(2 * (u.size() - 1)), t.m(), t.attrs, pool);
    EXPECT_EQ(kinds(pool), c.kinds) << c.text;
    EXPECT_EQ(pool.truncated, c.truncated) << c.text;
  }
}

TEST_F(TextDraw, MeasuresRunsRowsAndScales) {
  Text t;
  const auto u = units("ab_cd~");
  dp_txtparse(u.data(), 12, t.m(), t.attrs, pool);
  // Run: count x pitch wide, one height high; row: the gap between rows added.
  EXPECT_FLOAT_EQ(pool.rec[2].width, 2.0f);
  EXPECT_FLOAT_EQ(pool.rec[2].height, 1.0f);
  // The row joins "ab" and the underlined "cd": 2 + 2 = 4. The underline itself adds no width.
  EXPECT_FLOAT_EQ(pool.rec[1].width, 4.0f);
  EXPECT_FLOAT_EQ(pool.rec[0].width, 4.0f);
  // Underline: its children plus half a height, reference raised by it.
  EXPECT_FLOAT_EQ(pool.rec[3].height, 1.5f);
  // A plain run has its reference at half its height, 0.5; the underline's extra 0.5 lifts it to
  // 1.0.
  EXPECT_FLOAT_EQ(pool.rec[3].refh, 1.0f);
  const auto f = units("{_1~$2}");
  dp_txtparse(f.data(), 14, t.m(), t.attrs, pool);
  // The pool now holds "BRBR_1R1", so record 2 is the fraction's block and record 5 its upper "1".
  // That run measures 1 character x pitch 1 x scale 0.75.
  EXPECT_FLOAT_EQ(pool.rec[2].scale, 0.75f);
  EXPECT_EQ(pool.rec[2].just, 1);
  EXPECT_FLOAT_EQ(pool.rec[5].width, 0.75f);
}

TEST_F(TextDraw, LimitsCutTheText) {
  Text t;
  // Records: each box with one character takes two records.
  std::string s;
  // With the outer block and row this asks for 302 records. The input has to stay larger than
  // TXT_POOLMAX, just as the 700 characters below have to exceed TXT_CHARMAX / 2; raise them along
  // with the limits.
  for (int k = 0; k < 150; ++k) s += "|a>";
  auto u = units(s);
  dp_txtparse(u.data(), static_cast<int32_t>(2 * (u.size() - 1)), t.m(), t.attrs, pool);
  EXPECT_EQ(pool.n, TXT_POOLMAX);
  EXPECT_TRUE(pool.truncated);
  // Characters: one run fills the buffer.
  u = units(std::string(700, 'x'));
  dp_txtparse(u.data(), static_cast<int32_t>(2 * (u.size() - 1)), t.m(), t.attrs, pool);
  EXPECT_EQ(pool.rec[2].count, TXT_CHARMAX / 2);
  EXPECT_TRUE(pool.truncated);
  // Parents: nested boxes.
  u = units(std::string(250, '|'));
  dp_txtparse(u.data(), static_cast<int32_t>(2 * (u.size() - 1)), t.m(), t.attrs, pool);
  EXPECT_TRUE(pool.truncated);
  // Only an upper bound is checked, because the limit on open parents may end the parse before the
  // pool is full.
  EXPECT_LE(pool.n, TXT_POOLMAX);
}

// Expected box of a one- or two-row text of two characters a row, from the placement rules.
void expect_box(float pitch, float lp, int rows, int ha, int va) {
  Text t;
  t.p = pitch;
  t.lp = lp;
  t.attrs[5] = ha;
  t.attrs[6] = va;
  const auto u = units(rows == 1 ? "ab" : "ab$cd");
  float box[8];
  int32_t drawn = 0;
  dp_textdraw(4, 10.0f, 20.0f, u.data(), static_cast<int32_t>(2 * (u.size() - 1)), t.m(), t.attrs,
              0.0001f, box, drawn);
  const float L0 = 1.0f, L1 = 0.8f, L2 = 1.0f, L3 = 0.5f, L5 = 0.5f;
  // Magnitudes only: the signs of pitch and line pitch act through the alignments below. A row is
  // height 1 plus gap 0.5, with its reference at the middle, 0.75.
  const float w = 2.0f, rowh = 1.5f, refh = 0.75f, h = rows * rowh;
  // A negative pitch runs the text to the left, which swaps the sides: alignment 0 becomes 4, and
  // the box starts at 10 - 2 = 8.
  int a = pitch < 0 ? 4 - ha : ha;
  // Offsets to the left edge for an anchor at the left edge, half a character in, the middle, half
  // a character before the end, and the right edge: 0, -0.5, -1, -1.5, -2.
  const float xs[5] = {0.0f, -L0 / 2, -w / 2, -w + L0 / 2, -w};
  const float x0 = 10.0f + xs[a];
  int v = va;
  // A negative line pitch turns the vertical order over: 0 to 4 mirror about 2, while 5 and 6, the
  // two places outside the text, change places (11 - 5 = 6).
  if (lp < 0) v = 4 - v >= 0 ? 4 - v : 11 - v;
  float y0 = 20.0f;
  switch (v) {
    case 1:
      y0 -= lp < 0 ? refh : refh;
      break;
    case 2:
      y0 -= h / 2;
      break;
    case 3:
      // Puts the reference of the highest row on the anchor: for two rows 3 - 1.5 + 0.75 = 2.25
      // below it.
      y0 -= (h - rowh) + refh;
      break;
    case 4:
      y0 -= h;
      break;
    case 5:
      y0 += L3;
      break;
    case 6:
      y0 -= h + L3;
      break;
    default:
      break;
  }
  const float ex[4] = {x0 - L1 / 4, x0 + w + L1 / 4, x0 + w + L1 / 4, x0 - L1 / 4};
  const float g = (L5 + L3) / 2;
  // Corners run lower left, lower right, upper right, upper left. One row with alignments 0 and 0
  // gives x from 9.8 to 12.2 and y from 19.5 to 22.
  const float ey[4] = {y0 - g, y0 - g, y0 + h + g, y0 + h + g};
  (void)L2;
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(box[2 * k], ex[k], 1e-5) << pitch << " " << lp << " " << rows << " " << ha << va;
    EXPECT_NEAR(box[2 * k + 1], ey[k], 1e-5)
        << pitch << " " << lp << " " << rows << " " << ha << va;
  }
}

TEST_F(TextDraw, BoxFollowsTheAlignments) {
  for (float pitch : {1.0f, -1.0f})
    for (float lp : {1.5f, -1.5f})
      for (int rows : {1, 2})
        for (int ha = 0; ha <= 4; ++ha)
          for (int va = 0; va <= 6; ++va) expect_box(pitch, lp, rows, ha, va);
}

TEST_F(TextDraw, RotatedAndSlantedBoxes) {
  Text t;
  const auto u = units("abc");
  float plain[8], turned[8], slanted[8];
  int32_t drawn = 0;
  dp_textdraw(4, 1.0f, 2.0f, u.data(), 6, t.m(), t.attrs, 0.0001f, plain, drawn);
  t.attrs[0] = 900;
  dp_textdraw(4, 1.0f, 2.0f, u.data(), 6, t.m(), t.attrs, 0.0001f, turned, drawn);
  for (int k = 0; k < 4; ++k) {
    // A quarter turn about the anchor (1, 2) takes an offset (dx, dy) to (-dy, dx).
    EXPECT_NEAR(turned[2 * k], 1.0f - (plain[2 * k + 1] - 2.0f), 1e-5);
    EXPECT_NEAR(turned[2 * k + 1], 2.0f + (plain[2 * k] - 1.0f), 1e-5);
  }
  // The angle is cleared so that the slant is measured alone against the plain box.
  t.attrs[0] = 0;
  t.attrs[7] = 450;  // tangent 1: bottom edge moved left, top edge right by half the height
  dp_textdraw(4, 1.0f, 2.0f, u.data(), 6, t.m(), t.attrs, 0.0001f, slanted, drawn);
  // The shear leaves the middle of the box in place. The plain box is 1.5 + 2 x 0.5 = 2.5 high, so
  // each edge moves by 1.25.
  const float half = (plain[5] - plain[1]) / 2;
  EXPECT_NEAR(slanted[0], plain[0] - half, 1e-5);
  EXPECT_NEAR(slanted[4], plain[4] + half, 1e-5);
  EXPECT_EQ(drawn, 0);
}

TEST_F(TextDraw, EmptyTextIsItsPoint) {
  Text t;
  // The leading U+F716 makes the text count as empty even though a character follows it.
  const auto u = units("@x");
  float box[8];
  int32_t drawn = 0;
  dp_textdraw(4, 3.0f, 4.0f, u.data(), 4, t.m(), t.attrs, 0.0001f, box, drawn);
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(box[2 * k], 3.0f);
    EXPECT_FLOAT_EQ(box[2 * k + 1], 4.0f);
  }
  // Mode 1 draws the marker circle, except on the hardcopy workstation.
  dp_textdraw(1, 3.0f, 4.0f, u.data(), 4, t.m(), t.attrs, 0.0001f, nullptr, drawn);
  EXPECT_EQ(drawn, 1);
  // Cleared by hand, so the 1 from the call above cannot reach the next check.
  drawn = 0;
  phstat.wkid = 2;
  dp_textdraw(1, 3.0f, 4.0f, u.data(), 4, t.m(), t.attrs, 0.0001f, nullptr, drawn);
  EXPECT_EQ(drawn, 0);
}

TEST_F(TextDraw, TestModeAndZeroHeight) {
  Text t;
  int32_t drawn = 0;
  auto u = units("ab");
  // Mode 3 answers through drawn whether the text has something visible; no box is asked for.
  dp_textdraw(3, 0.0f, 0.0f, u.data(), 4, t.m(), t.attrs, 0.0001f, nullptr, drawn);
  EXPECT_EQ(drawn, 1);
  drawn = 0;
  u = units("  ");
  dp_textdraw(3, 0.0f, 0.0f, u.data(), 4, t.m(), t.attrs, 0.0001f, nullptr, drawn);
  EXPECT_EQ(drawn, 0);  // trailing blanks are removed: no visible run
  // A text of height 0 draws nothing.
  t.h = 0.0f;
  u = units("ab");
  phstat.elcntsw = 1;
  phstat.elcount = 0;
  dp_textdraw(1, 0.0f, 0.0f, u.data(), 4, t.m(), t.attrs, 0.0001f, nullptr, drawn);
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(phstat.elcount, 0);
}

TEST_F(TextDraw, RunBoxesAndRunsAreCounted) {
  Text t;
  int32_t drawn = 0;
  const auto u = units("ab_cd~$|e#f>");
  phstat.elcntsw = 1;
  phstat.elcount = 0;
  dp_textdraw(2, 0.0f, 0.0f, u.data(), static_cast<int32_t>(2 * (u.size() - 1)), t.m(), t.attrs,
              0.0001f, nullptr, drawn);
  // Four run boxes, the underline, the box outline and its divider.
  EXPECT_EQ(phstat.elcount, 7);
  EXPECT_EQ(drawn, 1);
  // The count adds up over calls, so it restarts here; mode 1 must then reach the same 7 with the
  // four runs in place of their boxes.
  phstat.elcount = 0;
  dp_textdraw(1, 0.0f, 0.0f, u.data(), static_cast<int32_t>(2 * (u.size() - 1)), t.m(), t.attrs,
              0.0001f, nullptr, drawn);
  EXPECT_EQ(phstat.elcount, 7);
}

}  // namespace
