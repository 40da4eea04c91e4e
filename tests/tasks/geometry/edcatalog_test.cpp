// Every message, menu and prompt number that the geometry task's loop, element services and
// value pages show is in the shipped catalogues, with the fields its values need.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tasks/geometry/edinq_fixture.h"
#include "ui/cvtext.h"
#include "ui/menuline.h"
#include "ui/msgcat.h"
#include "ui/msgparm.h"

namespace {

std::vector<int32_t> task_messages() {
  std::vector<int32_t> v = {1000, 1001, 1062, 1206, 1283, 25000, 25001};
  for (int32_t n = 1007; n <= 1025; ++n) v.push_back(n);
  for (int32_t n = 1035; n <= 1043; ++n) v.push_back(n);
  for (int32_t n = 1047; n <= 1057; ++n) v.push_back(n);
  for (int32_t n = 1059; n <= 1061; ++n) v.push_back(n);
  for (int32_t n = 1207; n <= 1210; ++n) v.push_back(n);
  for (int32_t n = 1273; n <= 1282; ++n) v.push_back(n);
  for (int32_t n = 1163; n <= 1205; ++n) v.push_back(n);
  for (int32_t n = 1233; n <= 1257; ++n) v.push_back(n);
  for (int32_t n = 8000; n <= 8105; ++n) v.push_back(n);
  for (int32_t n = 25002; n <= 25045; ++n)
    if (n != 25005) v.push_back(n);
  return v;
}

using EdCatalogue = EdInq;

TEST_F(EdCatalogue, EveryNumberIsInTheCatalogue) {
  for (int32_t n : task_messages()) {
    int32_t a1 = 0, a2 = 0, a3 = 0, a4 = 0, len = 0, st = -1;
    TEXT16 text[CV_MAXUNITS + 1];
    char name[MS_NAMELEN + 1];
    testing::internal::CaptureStdout();
    ms_getmsg(n, a2, a3, a1, a4, len, text, name, st);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(st, 0) << n << " " << out;
    EXPECT_GT(len, 1) << n << " has a text of its own";
    EXPECT_GE(a1, 1) << n;
    EXPECT_LE(a1, 3) << n;
  }
  for (int32_t m : {1000, 1001, 1002}) {
    int32_t word = 0, len = 0, st = -1;
    TEXT16 text[CV_MAXUNITS + 1];
    mn_getmenu(m, word, len, text, st);
    EXPECT_EQ(st, 0) << m;
  }
}

TEST_F(EdCatalogue, TheTaskMenusHoldTheFiveModes) {
  for (int32_t m : {1000, 1002}) {
    int32_t word = 0, len = 0, st = -1;
    TEXT16 text[CV_MAXUNITS + 1];
    mn_getmenu(m, word, len, text, st);
    ASSERT_EQ(st, 0);
    int32_t seps = 0;
    for (int32_t i = 0; i < len; ++i) seps += text[i].value() == '/' ? 1 : 0;
    EXPECT_EQ(seps, 6) << m << ": a title and items 1 to 5";
  }
}

// The value texts are found by the start of their text: no label of a set may begin
// another of the same set, or a text meant for the longer label would take the shorter's.
TEST_F(EdCatalogue, NoValueLabelBeginsAnother) {
  std::vector<int32_t> area, mass;
  for (int32_t n = 1180; n <= 1205; ++n) area.push_back(n);
  for (int32_t n = 1233; n <= 1244; ++n) mass.push_back(n);
  for (const auto* set : {&area, &mass}) {
    std::vector<std::u16string> texts;
    for (int32_t n : *set) {
      TEXT16 t[MS_TEXTMAX];
      int32_t bytes = 0;
      ms_textv(n, t, MS_TEXTMAX, bytes);
      std::u16string s;
      for (int32_t i = 0; i < MS_TEXTMAX && t[i].value() != 0; ++i) s.push_back(t[i].value());
      EXPECT_FALSE(s.empty()) << n;
      texts.push_back(s);
    }
    for (std::size_t a = 0; a < texts.size(); ++a)
      for (std::size_t b = 0; b < texts.size(); ++b)
        if (a != b) {
          EXPECT_NE(texts[b].rfind(texts[a], 0), 0u) << (*set)[a] << " begins " << (*set)[b];
        }
  }
}

}  // namespace
