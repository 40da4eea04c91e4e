// Markup codes of 16-bit texts in both directions.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "modelfile/text/mftxcodes.h"
#include "ui/cstab.h"

namespace {

using Units = std::vector<uint16_t>;

// Internal codes by index and visible characters by index.
uint16_t I(int k) {
  return TXCODE_INT[k].value();
}
uint16_t V(int k) {
  return TXCODE_VIS[k].value();
}

Units conv(int32_t mode, const Units& in, int32_t* status = nullptr) {
  std::vector<TEXT16> t;
  for (uint16_t u : in) t.push_back(TEXT16::of(u));
  t.push_back(TX_END);
  // The fill value differs from the end unit, so the check below fails if the conversion writes no
  // end. The extra element is room for that end.
  std::vector<TEXT16> r(MF_TXTCODESMAX + 1, TEXT16::of(0xAAAA));
  int32_t len = -1, st = -1;
  mf_txtcodes(mode, 0, t.data(), len, r.data(), st);
  if (status != nullptr) *status = st;
  Units out;
  // The length comes back in bytes, two for each unit.
  for (int32_t k = 0; k < len / 2; ++k) out.push_back(r[static_cast<size_t>(k)].value());
  EXPECT_TRUE(r[static_cast<size_t>(len / 2)].is_end());
  return out;
}

class TxCodes : public ::testing::Test {
 protected:
  // The tables are set up before a test body calls I() or V(), so expected texts must be built
  // inside the body, not in static data.
  void SetUp() override { cs_txtcodes(); }
};

TEST_F(TxCodes, CasesOfTheFormat) {
  const uint16_t x = 'x', y = 'y', a = 'a', b = 'b', bs = 0x5C;
  struct Case {
    // Mode 3 turns visible markup into internal codes; modes 1 and 2 go the other way.
    int mode;
    Units in, out;
  };
  // Markup becomes a code only when its construct is complete: a lone V(7), an unclosed fraction
  // or one with two slashes stays as typed. In a fraction the longer side is wrapped: 12/3 puts 12
  // between I(7) and I(18), 1/23 puts 23 between I(10) and I(19). I(17) has no character of its
  // own; it is shown as the V(5) or V(15) that opened the group.
  const Case cases[] = {
      {3, {x, V(7), y}, {x, V(7), y}},
      {3, {V(7), x, V(7)}, {I(7), x, I(18)}},
      {3, {a, bs, V(0), b}, {a, V(0), b}},
      {1, {a, V(0), b}, {a, bs, V(0), b}},
      {3, {V(14), '1', '2', '/', '3', V(14)}, {I(14), I(7), '1', '2', I(18), I(0), '3', I(13)}},
      {3, {V(14), '1', '/', '2', '3', V(14)}, {I(14), '1', I(0), I(10), '2', '3', I(19), I(13)}},
      {1, {I(14), I(7), '1', '2', I(18), I(0), '3', I(13)}, {V(14), '1', '2', '/', '3', V(14)}},
      {2, {I(14), '1', I(0), I(10), '2', '3', I(19), I(13)}, {V(14), '1', '/', '2', '3', V(14)}},
      {3, {V(14), '1', '/', '2'}, {V(14), '1', '/', '2'}},
      {3, {V(14), '1', '/', '2', '/', '3', V(14)}, {V(14), '1', '/', '2', '/', '3', V(14)}},
      {3, {V(5), a, V(5), b, V(6)}, {I(5), a, I(17), b, I(6)}},
      {3, {V(1), V(3), a, V(4), V(2)}, {I(1), V(3), a, V(4), I(2)}},
      {1, {I(5), a, I(17), b, I(6)}, {V(5), a, V(5), b, V(6)}},
      {1, {I(15), a, I(17), I(6)}, {V(15), a, V(15), V(6)}},
      {1, {a, I(21), V(8), V(9)}, {a, ' ', V(8), V(9)}},
      {3, {V(7), a, V(0), b}, {V(7), a, I(0), b}},
      // Inside a group a line break keeps the toggle; at the end it is turned back.
      {3, {V(1), V(7), a, V(0), V(2)}, {I(1), V(7), a, I(0), I(2)}},
      {3, {V(1), V(7), a, V(0), V(7), V(2)}, {I(1), I(7), a, I(0), I(18), I(2)}},
  };
  for (const Case& c : cases) {
    int32_t st = -1;
    EXPECT_EQ(conv(c.mode, c.in, &st), c.out) << "mode " << c.mode;
    EXPECT_EQ(st, 0);
  }
  int32_t st = -1;
  // An empty text and an unknown mode both give status 1 with length 0, and conv still expects an
  // end unit in the result.
  EXPECT_TRUE(conv(3, {}, &st).empty());
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(conv(4, {a}, &st).empty());
  EXPECT_EQ(st, 1);
}

TEST_F(TxCodes, ResultIsCutWithoutAHalfEscape) {
  Units in(255, 'a');
  in.push_back(V(0));  // a literal $ at the cut needs two units, only one is left
  Units out = conv(1, in);
  EXPECT_EQ(out.size(), 255u);
  // 200 escaped characters would need 400 units; 128 whole pairs fill the 256 exactly. A backslash
  // at each even index shows that the pairs stay aligned up to the cut.
  Units many(200, V(0));
  out = conv(1, many);
  EXPECT_EQ(out.size(), 256u);
  for (size_t k = 0; k < out.size(); k += 2) EXPECT_EQ(out[k], 0x5Cu);
  // A fraction without its closing codes ends at the end of the text.
  out = conv(1, {I(14), I(7), '1', '2'});
  EXPECT_EQ(out, (Units{V(14), '1', '2', '/', V(14)}));
  // Even the slash is supplied when the text ends inside the numerator.
  out = conv(1, {I(14), '1'});
  EXPECT_EQ(out, (Units{V(14), '1', '/', V(14)}));
}

TEST_F(TxCodes, CharIn) {
  // Found among 26 entries but not among 25, the unit stands at index 25, so the count bounds the
  // search. The result is 1 or 0, not a position.
  EXPECT_EQ(mf_charin(TEXT16::of(0xFF01), 26, TXCODE_VIS), 1);
  EXPECT_EQ(mf_charin(TEXT16::of(0xFF01), 25, TXCODE_VIS), 0);
  EXPECT_EQ(mf_charin(TEXT16::of('a'), 26, TXCODE_VIS), 0);
}

// Internal texts of a small grammar: letters, literal markup characters, line breaks,
// brace groups, toggled runs, bar groups and fractions, never a literal backslash.
Units grammar(std::mt19937& rng) {
  Units t;
  auto letters = [&](int lo, int hi) {
    // Both bounds are included: letters(0, 3) gives none to three letters, so brace groups can be
    // empty.
    int n = lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1));
    for (int k = 0; k < n; ++k) t.push_back(static_cast<uint16_t>('a' + rng() % 26));
  };
  // The longest part is a three-by-three digit fraction of 11 units. Eight of them make 88, or 176
  // if each unit were doubled, so the round trip stays below the cut at 256.
  const int parts = 1 + static_cast<int>(rng() % 8);
  for (int p = 0; p < parts; ++p) {
    switch (rng() % 8) {
      case 0:
        letters(1, 4);
        break;
      case 1: {
        // These are table indexes, not units, so the static array does not depend on when the
        // tables are set up.
        static const int lit[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 17, 22, 23, 25};
        t.push_back(V(lit[rng() % (sizeof lit / sizeof lit[0])]));
        break;
      }
      case 2:
        t.push_back(I(0));
        break;
      case 3:
        t.push_back(I(1));
        letters(0, 3);
        t.push_back(I(2));
        break;
      case 4: {
        const int k = static_cast<int>(rng() % 3);
        t.push_back(I(k == 0 ? 7 : k == 1 ? 10 : 11));
        letters(1, 3);
        // The closing code must match the opening one: 7 with 18, 10 with 19, 11 with 20.
        t.push_back(I(k == 0 ? 18 : k == 1 ? 19 : 20));
        break;
      }
      case 5:
        t.push_back(I(5));
        letters(1, 3);
        t.push_back(I(6));
        break;
      case 6: {
        Units num, den;
        int n = 1 + static_cast<int>(rng() % 3), d = 1 + static_cast<int>(rng() % 3);
        for (int k = 0; k < n; ++k) num.push_back(static_cast<uint16_t>('0' + rng() % 10));
        for (int k = 0; k < d; ++k) den.push_back(static_cast<uint16_t>('0' + rng() % 10));
        t.push_back(I(14));
        // The visible form drops the wrapping codes, and mode 3 rebuilds them from the lengths of
        // the two sides. This branch must follow the same rule, or the texts would differ after
        // the round trip. Equal lengths wrap the denominator: 1/2 is I(14) 1 I(0) I(10) 2 I(19)
        // I(13).
        if (n > d) {
          t.push_back(I(7));
          t.insert(t.end(), num.begin(), num.end());
          t.push_back(I(18));
          t.push_back(I(0));
          t.insert(t.end(), den.begin(), den.end());
        } else {
          t.insert(t.end(), num.begin(), num.end());
          t.push_back(I(0));
          t.push_back(I(10));
          t.insert(t.end(), den.begin(), den.end());
          t.push_back(I(19));
        }
        t.push_back(I(13));
        break;
      }
      default:
        t.push_back(I(8));
        t.push_back(I(9));
    }
  }
  return t;
}

TEST_F(TxCodes, ModeThreeUndoesModeOne) {
  // The fixed seed repeats the same texts in each run. One generator serves all rounds, so
  // replaying a reported round needs the earlier ones too, and an added draw in the grammar
  // changes what follows.
  std::mt19937 rng(204);
  for (int round = 0; round < 3000; ++round) {
    Units t = grammar(rng);
    Units shown = conv(1, t);
    EXPECT_EQ(conv(3, shown), t) << "round " << round;
  }
}

}  // namespace
