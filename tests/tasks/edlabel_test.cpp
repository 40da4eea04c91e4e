// Labels at the start of a text: as typed, in lower and in upper case, and texts read only
// within their stored lengths.
#include "tasks/edlabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tasks/edinq_fixture.h"

namespace {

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
  for (const Row& r : {Row{"Area", "Area 12.5", 1}, Row{"Area", "Are", 0}, Row{"Area", "area", 0},
                       Row{"", "anything", 1}, Row{"Ix", "Ix", 1}, Row{"Iy", "Ix = 3", 0}}) {
    SCOPED_TRACE(std::string(r.a) + " / " + r.b);
    const auto a = t16(r.a), b = t16(r.b);
    int32_t got = -1;
    ed_prefix16(a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()), got);
    EXPECT_EQ(got, r.want);
  }
  // Texts without their 0 unit: only the stored lengths are read (the sanitizer build
  // would report a read past either vector).
  const auto a = t16("Perim", false), b = t16("Perimeter", false);
  int32_t got = -1;
  ed_prefix16(a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()), got);
  EXPECT_EQ(got, 1);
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
