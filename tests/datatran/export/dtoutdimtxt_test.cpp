// Dimension texts of the compact dimension record: one table over the scan's cases (the
// host text read back through the test's own code table, the host length and the
// indentation value), the relation field that moves or removes the value separators, the
// indentation widths of property 128, and the report of a host code in modes 0 and 1.
#include "datatran/export/dtoutdimtxt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/txtattr.h"
#include "dtexp_fixture.h"
#include "model/complist.h"
#include "model/propblk.h"

using namespace dtexp_test;

namespace {

// Host bytes the test's code table gives the special codes (U+F7xx, written here as the
// letters after '^').
const std::map<char16_t, uint8_t> kSpecial = {
    {u'\uF700', 0x06}, {u'\uF701', 0x0A}, {u'\uF708', 0x1A}, {u'\uF709', 0x1B}, {u'\uF70E', 0x07},
    {u'\uF710', 0x08}, {u'\uF711', 0x09}, {u'\uF712', 0x1E}, {u'\uF714', 0x1C}, {u'\uF715', 0x1D}};

// Short names of the special codes in the table below.
std::u16string T(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '^') {
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(s[i])));
      continue;
    }
    const char c = s[++i];
    const char16_t u = c == 'S'   ? u'\uF700'  // line separator
                       : c == 'V' ? u'\uF701'  // value separator
                       : c == '8' ? u'\uF708'
                       : c == '9' ? u'\uF709'
                       : c == 'C' ? u'\uF70E'  // closes the tolerance
                       : c == 'O' ? u'\uF710'  // stacked part
                       : c == 'F' ? u'\uF711'  // end without checks
                       : c == 'M' ? u'\uF712'  // third marker
                       : c == 'T' ? u'\uF714'  // stacked tolerance
                       : c == 'E' ? u'\uF715'  // end of a stacked part
                       : c == 'D' ? u'\u00B0'  // degree sign
                                  : u'?';
    out.push_back(u);
  }
  return out;
}

// The host byte of a character, as the code table of code page 037 has it.
uint8_t host(char16_t c) {
  if (auto it = kSpecial.find(c); it != kSpecial.end()) return it->second;
  if (c >= u'0' && c <= u'9') return static_cast<uint8_t>(0xF0 + (c - u'0'));
  if (c >= u'A' && c <= u'I') return static_cast<uint8_t>(0xC1 + (c - u'A'));
  if (c >= u'J' && c <= u'R') return static_cast<uint8_t>(0xD1 + (c - u'J'));
  if (c >= u'S' && c <= u'Z') return static_cast<uint8_t>(0xE2 + (c - u'S'));
  if (c >= u'a' && c <= u'i') return static_cast<uint8_t>(0x81 + (c - u'a'));
  if (c >= u'j' && c <= u'r') return static_cast<uint8_t>(0x91 + (c - u'j'));
  if (c >= u's' && c <= u'z') return static_cast<uint8_t>(0xA2 + (c - u's'));
  switch (c) {
    case u' ':
      return 0x40;
    case u'.':
      return 0x4B;
    case u',':
      return 0x6B;
    case u'+':
      return 0x4E;
    case u'-':
      return 0x60;
    case u'\'':
      return 0x7D;
    case u'"':
      return 0x7F;
    case u'\u00B0':
      return 0x90;
    default:
      return 0x3F;
  }
}

class DtOutDimTxt : public DtExpTest {
 protected:
  void SetUp() override {
    std::ofstream(inst.tables + "/UCS-2_ZEL-037.map", std::ios::app)
        << "F700 06\nF701 0A\nF708 1A\nF709 1B\nF70E 07\nF710 08\nF711 09\nF712 1E\nF714 1C\n"
           "F715 1D\n";
    DtExpTest::SetUp();
  }
  // A dimension text of the string; with relation field f3 (>= 0) a member of a
  // dimension whose relation words carry it; with an indentation word (not INT32_MIN) in
  // its property 128.
  ELEM_REF text(const std::u16string& s, int32_t f3 = -1, int32_t indent = INT32_MIN) {
    const ELEM_REF e = make_dimtext(s, 1.0, 1.0);
    int32_t st = 0;
    if (f3 >= 0) {
      const ELEM_REF d = make(3022, 1, {0.0});
      el_insrels(d, 1, -1, &e, st);
      EXPECT_EQ(st, 0);
      dim_putrelw(d, 0, 0, 0, f3, 0, 0, st);
      EXPECT_EQ(st, 0);
    }
    if (indent != INT32_MIN) {
      el_putsub(e, 128, 0, 3, 1, &indent, st);
      EXPECT_EQ(st, 0);
    }
    return e;
  }
  int32_t nbytes = 0, indent = 0;
  std::vector<int32_t> area = std::vector<int32_t>(DT_DIMTXTWORDS, 0);
  int32_t run(int32_t mode, int32_t strip, const ELEM_REF& e, int32_t angle = 0) {
    int32_t st = -1;
    dt_outdimtxt(mode, strip, e, angle, area.data(), nbytes, indent, st);
    return st;
  }
  // The area's first n bytes.
  std::vector<uint8_t> bytes(size_t n) const {
    std::vector<uint8_t> b(n);
    std::memcpy(b.data(), area.data(), n);
    return b;
  }
  // The area's bytes for as many as the text s has units.
  std::vector<uint8_t> got(const std::u16string& s) const { return bytes(s.size()); }
  static std::vector<uint8_t> hostform(const std::u16string& s) {
    std::vector<uint8_t> b;
    for (char16_t c : s) b.push_back(host(c));
    return b;
  }
};

TEST_F(DtOutDimTxt, ScanCases) {
  struct Row {
    int32_t mode, strip, angle;
    std::string in, out;
    int32_t length, indent, status;
  };
  const Row rows[] = {
      {0, 0, 0, "", " ", 1, 0, 0},
      // The stacked tolerance: a line separator in its place in mode 0, the code kept and
      // counted twice in mode 2.
      {0, 0, 0, "25^T+0.1^S-0.1^E", "25^S+0.1^S-0.1^E ", 14, 0, 0},
      {2, 0, 0, "25^T+0.1^S-0.1^E", "25^T+0.1^S-0.1^E ", 15, 0, 0},
      {0, 0, 0, "25^T+0.1^T^S-0.1^E", "", 0, 0, 1},
      {0, 0, 0, "25^T+0.1^S-0.1^E^T1^S2^E", "", 0, 0, 1},
      // A stacked part needs a separator; in modes 0 and 1 only a separator may follow it.
      {0, 0, 0, "25^T+1^E", "", 0, 0, 1},
      {1, 0, 0, "25^Oa^Sb^Ec", "", 0, 0, 1},
      {2, 0, 0, "25^Oa^Sb^Ec", "25^Oa^Sb^Ec ", 10, 0, 0},
      {0, 0, 0, "25^Oa^Sb^E^Sc", "25^Sa^Sb^E^Sc^S ", 12, 0, 0},
      // Two separators at the end get a third; an open tolerance must then count 1 or 3.
      {0, 0, 0, "A^SB^SC", "A^SB^SC^S ", 7, 0, 0},
      {0, 0, 0, "25^Ta^Sb^Sc^E", "", 0, 0, 1},
      {0, 0, 0, "25^Ta^Sb^Sc^F^C", "25^Sa^Sb^Sc^F^C^S ", 13, 0, 0},
      // Angle marks of a number become commas; after a decimal point only the first.
      {2, 0, 2, "30^D15'20\"", "30,15,20, ", 10, 0, 0},
      {2, 0, 2, "12.5^D5'", "12.5,5' ", 8, 0, 0},
      {2, 0, 2, "R12^D", "R12^D ", 5, 0, 0},
      {2, 0, 0, "30^D15'", "30^D15' ", 7, 0, 0},
      // A tolerance code last: the blanks before it are the indentation (the text store
      // keeps no trailing blanks).
      {2, 0, 0, "25     ^T", "25 ", 3, -2, 0},
      {2, 0, 0, "25    ^T", "25 ", 3, -2, 0},
      {2, 0, 0, "25   ^T", "25 ", 3, -1, 0},
      {2, 0, 0, "25^T", "25 ", 3, 0, 0},
      // Leading blanks.
      {2, 0, 0, "   25", "25 ", 3, 1, 0},
      {2, 0, 0, "^V  25", "^V  25 ", 6, 0, 0},
      // Codes of the host: kept in mode 2 (counting 2), dropped in modes 0 and 1.
      {2, 0, 0, "A^8B^9C", "A^8B^9C ", 8, 0, 0},
      {0, 0, 0, "A^9B", "AB ", 3, 0, 0},
      {2, 0, 0, "A^Sx^8y", "A^Sx^8y ", 7, 0, 0},
      {1, 0, 0, "A^Sx^9y", "A^Sxy ", 5, 0, 0},
      // Strip flag: value separators out, a leading digit gets a blank in front; the scan
      // starts in the second state, where a stacked part code is kept in place.
      {0, 1, 0, "X^V25^V+1", "25+1 ", 5, 0, 0},
      {2, 1, 0, "^V25", " 25 ", 4, 0, 0},
      {0, 1, 0, "X5^Oa", "5^Oa ", 5, 0, 0},
      {0, 1, 0, "X5^8a", "5^8a ", 4, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in + " mode " + std::to_string(r.mode) + " strip " + std::to_string(r.strip));
    dt_expmodel();
    const std::u16string in = T(r.in);
    const ELEM_REF e = in.empty() ? ELEM_REF{0, 0} : text(in);
    EXPECT_EQ(run(r.mode, r.strip, e, r.angle), r.status);
    EXPECT_EQ(DTEXP.curtext.off, e.off);
    if (r.status != 0) continue;
    EXPECT_EQ(nbytes, r.length);
    EXPECT_EQ(indent, r.indent);
    const std::vector<uint8_t> want = hostform(T(r.out));
    EXPECT_EQ(bytes(want.size()), want);
  }
}

TEST_F(DtOutDimTxt, RelationFieldMovesOrRemovesTheValueSeparators) {
  // Field 1: the first separator after the first marker goes in front of the marker (an
  // opening code before a tolerance code before the third marker).
  EXPECT_EQ(run(2, 0, text(T("25^Mx^Vy^V"), 1)), 0);
  EXPECT_EQ(got(T("25^V^Mxy^V ")), hostform(T("25^V^Mxy^V ")));
  EXPECT_EQ(run(2, 0, text(T("2^M5^Tx^Sy^E^V"), 1)), 0);
  EXPECT_EQ(got(T("2^M5^V^Tx^Sy^E ")), hostform(T("2^M5^V^Tx^Sy^E ")));
  // A separator only before the marker stays.
  EXPECT_EQ(run(2, 0, text(T("2^V5^Mx"), 1)), 0);
  EXPECT_EQ(got(T("2^V5^Mx ")), hostform(T("2^V5^Mx ")));
  // Field 2: every separator goes.
  EXPECT_EQ(run(2, 0, text(T("2^V5^V7^V"), 2)), 0);
  EXPECT_EQ(got(T("257 ")), hostform(T("257 ")));
  EXPECT_EQ(nbytes, 4);
  // Another field leaves them.
  EXPECT_EQ(run(2, 0, text(T("2^V5"), 4)), 0);
  EXPECT_EQ(got(T("2^V5 ")), hostform(T("2^V5 ")));
}

TEST_F(DtOutDimTxt, IndentationOfPropertyOneTwentyEight) {
  struct Row {
    std::string in;
    int32_t word;
    std::string out;
    int32_t indent;
  };
  const Row rows[] = {
      // A negative word gives the width: the first units go, and as many blanks after
      // each line separator.
      {"    25^S    7^S  8", -4, "25^S7^S  8 ", 2},
      {"  25^S  7", -2, "25^S7 ", 1},
      // 1 leaves the text as it is.
      {"  25", 1, "  25 ", 0},
      {"  25^S  7", 1, "  25^S  7 ", 0},
      // Any other word: the leading blanks.
      {"  25^S  7", 0, "25^S7 ", 1},
      {"   25", 5, "25 ", 1},
      // The closing tolerance code: its trailing blanks, and the blanks before each
      // separator.
      {"25  ^S7  ^T", 0, "25^S7 ", -1},
      {"25 ^S7    ^T", 0, "25 ^S7 ", -2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    const std::u16string out = T(r.out);
    EXPECT_EQ(run(2, 0, text(T(r.in), -1, r.word)), 0);
    EXPECT_EQ(indent, r.indent);
    EXPECT_EQ(bytes(out.size()), hostform(out));
    EXPECT_EQ(nbytes, static_cast<int32_t>(out.size()));
  }
}

TEST_F(DtOutDimTxt, HostCodeInModesZeroAndOneIsReportedBySkipOrStop) {
  const int32_t modes[][2] = {{1, 100}, {3, 100}, {2, 101}, {4, 101}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m[0]);
    DTCOM.onerror = m[0];
    for (int32_t mode : {0, 1}) {
      EXPECT_EQ(run(mode, 0, text(T("A^8B^Sx^8y"))), m[1]);
      // The text is converted all the same, without the codes.
      EXPECT_EQ(got(T("AB^Sxy ")), hostform(T("AB^Sxy ")));
      EXPECT_EQ(nbytes, 6);
    }
  }
  DTCOM.onerror = 1;
  close_report();
  open_report();
  EXPECT_EQ(run(0, 0, text(T("A^8B^9"))), 100);
  EXPECT_EQ(lines(), (std::vector<int32_t>{800160}));
  EXPECT_EQ(run(2, 0, text(T("A^8B^9"))), 0);
  EXPECT_EQ(lines(), (std::vector<int32_t>{800160}));
}

}  // namespace
