// The number format of a dimension value text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/blkall.h"
#include "modelfile/upgrade/mfupgdimrec.h"

namespace {

std::vector<TEXT16> t16(const std::u16string& s) {
  std::vector<TEXT16> t;
  for (char16_t c : s) t.push_back(TEXT16::of(static_cast<uint16_t>(c)));
  // mf_dimvalcls is given no length, so the text must carry its own end.
  t.push_back(TX_END);
  return t;
}

}  // namespace

TEST(DimValCls, FormatsByMode) {
  struct Row {
    int32_t mode;
    std::u16string text;
    int32_t want;
  } rows[] = {
      {1, u"1.5 ", 1},         {1, u"12.50", 1},         {1, u"1.25\" ", 2},
      {1, u"1.250\uF703", 2},  {1, u"3/8 ", -8},         {1, u"12 ", -1},
      {2, u"5' ", -2},         {2, u"6.5\" ", -4},       {2, u"6\" ", -3},
      {2, u"45\u00B0 ", -1},   {2, u"4.5\u00B0 ", 1},    {1, u"5' ", -1},
      {1, u"10\uF7005 ", 105}, {1, u"10\uF70A25 ", 125}, {1, u"10\uF700 ", 0},
      {2, u"\"", -1},          {2, u"\" ", -3},          {1, u"", -1},
      {1, u".", -1},
  };
  for (const Row& r : rows) {
    std::vector<TEXT16> t = t16(r.text);
    // Neither start value is an expected result, so an output left unwritten fails the row.
    int32_t f = 99, st = 9;
    mf_dimvalcls(r.mode, t.data(), f, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(f, r.want) << r.mode << " " << std::string(r.text.begin(), r.text.end());
  }
  blkall();
  EXPECT_EQ(mf_witcode(), 10) << "the drawing parameter's start value";
}
