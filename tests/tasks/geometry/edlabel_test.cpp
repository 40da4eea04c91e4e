// Labels at the start of a text: as typed, in lower and in upper case, and texts read only
// within their stored lengths.
#include "tasks/geometry/edlabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "annotation/txtquery.h"
#include "support/model_checker.h"
#include "tasks/geometry/edinq_fixture.h"
#include "ui/msgparm.h"

namespace {

// Widens each byte through uint8_t, so a char above 127 does not turn into a negative unit. With
// end set, the vector's size counts TX_END too, and the tests pass that size on as the stored
// length.
std::vector<TEXT16> t16(const std::string& s, bool end = true) {
  std::vector<TEXT16> v;
  for (char c : s) v.push_back(TEXT16::of(static_cast<uint8_t>(c)));
  if (end) v.push_back(TX_END);
  return v;
}

class EdLabel : public EdInq {};

}  // namespace

TEST_F(EdLabel, PrefixWithinStoredLengths) {
  struct Row {
    const char* a;
    const char* b;
    int32_t want;
  };
  // An equal text counts as a prefix ("Ix" in "Ix"), an empty one fits anything, and case matters
  // ("Area" against "area" gives 0).
  for (const Row& r : {Row{"Area", "Area 12.5", 1}, Row{"Area", "Are", 0}, Row{"Area", "area", 0},
                       Row{"", "anything", 1}, Row{"Ix", "Ix", 1}, Row{"Iy", "Ix = 3", 0}}) {
    SCOPED_TRACE(std::string(r.a) + " / " + r.b);
    const auto a = t16(r.a), b = t16(r.b);
    // Neither 0 nor 1, so a call that leaves the result unset fails the comparison.
    int32_t got = -1;
    // Both sizes include the end unit: "Area" is stored as 5 units, and its fifth must end the
    // comparison rather than be matched against the space in "Area 12.5".
    ed_prefix16(a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()), got);
    EXPECT_EQ(got, r.want);
  }
  // Texts without their 0 unit: only the stored lengths are read (the sanitizer build
  // would report a read past either vector).
  const auto a = t16("Perim", false), b = t16("Perimeter", false);
  int32_t got = -1;
  ed_prefix16(a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()), got);
  EXPECT_EQ(got, 1);
  // Swapped, the prefix has 9 units and the text only 5, so the text runs out first and the answer
  // is 0.
  ed_prefix16(b.data(), static_cast<int32_t>(b.size()), a.data(), static_cast<int32_t>(a.size()), got);
  EXPECT_EQ(got, 0);
  // A stored length shorter than the text cuts it there.
  ed_prefix16(b.data(), 5, a.data(), static_cast<int32_t>(a.size()), got);
  EXPECT_EQ(got, 1);
}

TEST_F(EdLabel, LabelFoundAsTypedInLowerAndInUpperCase) {
  struct Row {
    const char* text;
    int32_t want;
  };
  const auto label = t16("Centroid X");
  // The whole label has to be in one of the three forms: "cENTROID x" mixes cases and matches
  // none, and "Centroid" stops before the label does.
  for (const Row& r : {Row{"Centroid X 3.5", 1}, Row{"centroid x 3.5", 1}, Row{"CENTROID X", 1},
                       Row{"cENTROID x", 0}, Row{"Centroid", 0}}) {
    SCOPED_TRACE(r.text);
    const auto t = t16(r.text, false);
    int32_t got = -1;
    ed_labelmatch(label.data(), static_cast<int32_t>(label.size()), t.data(),
                  static_cast<int32_t>(t.size()), got);
    EXPECT_EQ(got, r.want);
  }
}

namespace {

class EdValTexts : public EdInq {
 protected:
  // A failed creation is reported but does not stop the test, since EXPECT_EQ is not fatal; the
  // caller then gets whatever reference maktxt left.
  static ELEM_REF text(const std::string& s, double x) {
    const auto t = t16(s);
    const int32_t types[2] = {1002, 0};
    const double pts[6] = {x, 0, 0, 0, 0, 0};
    ELEM_REF e{0, 0};
    int32_t st = -1;
    maktxt(1, types, pts, nullptr, t.data(), e, st);
    EXPECT_EQ(st, 0) << s;
    return e;
  }
  static std::string read(const ELEM_REF& e) {
    // One unit more than the longest text, filled with TX_END, so the loop below finds an end even
    // when nothing is written.
    std::vector<TEXT16> t(static_cast<std::size_t>(TXT_TEXTMAX) + 1, TX_END);
    int32_t type = 0, bytes = 0, st = 0;
    txt_settext(3, e, type, nullptr, nullptr, bytes, t.data(), st);
    std::string s;
    for (std::size_t k = 0; k < t.size() && !t[k].is_end(); ++k)
      s += static_cast<char>(t[k].value() & 0xFF);
    return s;
  }
};

}  // namespace

TEST_F(EdValTexts, LabelsFoundInAnyCaseFilledOnceAndGivenBack) {
  // Labels: #AREA (1182), #IX (1184), #PERIM (1183), and a message without a text.
  const ELEM_REF lower = text("#area of the plate", 0);
  const ELEM_REF upper = text("#IX", 10);
  const ELEM_REF second = text("#area again", 20);
  const ELEM_REF other = text("no label here", 30);
  const int32_t labels[4] = {1182, 1184, 1183, 1999};
  const double values[4] = {12.5, 5e-7, 9.0, 1.0};
  ELEM_REF slots[4];
  int32_t count = -1, st = -1;
  // Call 1 fills the texts and records each one in the slot of its label; call 2 below takes the
  // same slots to put the labels back, so the two must run in this order.
  ed_valtexts(1, 4, values, labels, slots, count, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(slots[0].off, lower.off) << "the first text in selection order";
  EXPECT_EQ(slots[1].off, upper.off);
  EXPECT_EQ(slots[2].off, 0) << "no text begins with #PERIM";
  EXPECT_EQ(slots[3].off, 0) << "an empty label fills nothing";
  EXPECT_NE(read(lower).find("12"), std::string::npos) << read(lower);
  EXPECT_EQ(read(lower).find("#area"), std::string::npos);
  EXPECT_EQ(read(upper).find("#IX"), std::string::npos) << "5e-7 is written as 0";
  EXPECT_NE(read(upper).find("0"), std::string::npos) << read(upper);
  // The label #AREA was already used up by the first text, so this one keeps its own wording.
  EXPECT_EQ(read(second), "#area again");
  EXPECT_EQ(read(other), "no label here");
  ed_valtexts(2, 4, values, labels, slots, count, st);
  EXPECT_EQ(read(lower), "#AREA") << "the label's text, not the text that was there";
  EXPECT_EQ(read(upper), "#IX");
  EXPECT_EQ(read(second), "#area again");
  EXPECT_EQ(md_check(md_curhdl()), "");
}

TEST_F(EdLabel, MessageTextWithNumbers) {
  const double v[12] = {12.5, 30, 2.5, 67, 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<TEXT16> t(MP_RESULT + 1, TX_END);
  int32_t count = 4;
  // The count goes in and comes back: 4 stays 4, while 12 below returns as 10.
  ed_msgnum(1262, 9, 12, 2, count, v, t.data());
  std::string s;
  for (std::size_t k = 0; k < t.size() && !t[k].is_end(); ++k) s += static_cast<char>(t[k].value() & 0xFF);
  EXPECT_NE(s.find("Volume"), std::string::npos) << s;
  // 12.5 appears as 12.50, with two decimals.
  EXPECT_NE(s.find("12.50"), std::string::npos) << s;
  EXPECT_NE(s.find("67.00"), std::string::npos) << s;
  EXPECT_EQ(count, 4);
  count = 12;
  ed_msgnum(1262, 9, 12, 2, count, v, t.data());
  EXPECT_EQ(count, 10) << "at most ten numbers";
}
