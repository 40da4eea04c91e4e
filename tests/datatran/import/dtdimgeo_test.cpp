// The degree, minute and second marks of an angle dimension's text.
#include "datatran/import/dtdimgeo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::u16string marks(const std::u16string& s) {
  std::vector<TEXT16> in;
  for (char16_t c : s) in.push_back(TEXT16::of(static_cast<uint16_t>(c)));
  in.push_back(TEXT16::of(0));
  std::vector<TEXT16> out(2 * in.size() + 1, TEXT16::of(0xFFFF));
  dt_angmarks(in.data(), out.data());
  std::u16string r;
  for (size_t i = 0; !out[i].is_end(); ++i) r.push_back(static_cast<char16_t>(out[i].value()));
  return r;
}

TEST(DtAngMarks, Fields) {
  struct Row {
    std::u16string in, out;
  };
  const Row rows[] = {
      {u"30,15", u"30\u00B015'"},
      {u"45 DEG", u"45\u00B0 DEG"},
      {u"12.5", u"12.5\u00B0"},
      {u"90\u00B0", u"90\u00B0"},
      {u"10,20,30", u"10\u00B020'30\""},
      // After a part separator the marks count from the start again; the rest of the text
      // is copied as it stands.
      {u"30,15\uF7007,5", u"30\u00B015'\uF7007,5"},
      {u"", u""},
      {u"R5", u"R5"},
  };
  for (const Row& r : rows) EXPECT_EQ(marks(r.in), r.out);
}

}  // namespace
