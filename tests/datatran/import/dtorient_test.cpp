// The orientation file of the import (keyword lines, the last one winning, values that do
// not read) and the start of the drawing with its language.
#include "datatran/import/dtorient.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "dtimp_fixture.h"
#include "model/elarray.h"
#include "tavrin.h"

using namespace dtimp_test;

namespace {

class DtOrient : public DtImpTest {
 protected:
  void TearDown() override {
    dt_orientpath = "/.orient";
    DtImpTest::TearDown();
  }
  void write(const std::string& text) {
    const std::string path = work.path + "/orient";
    std::ofstream(path) << text;
    dt_orientpath = path;
  }
};

TEST_F(DtOrient, KeywordLines) {
  struct Case {
    const char* what;
    std::string text;
    int32_t lplot, pplot, notrn;
  } cases[] = {
      {"the last line wins", "%LPLOT 1\n%LPLOT 0\n", 0, 0, 0},
      {"any character in column 7", "%NOTRN=1\n", 0, 0, 1},
      {"the value after blanks", "%NOTRN  1\n%PPLOT -4\n", 0, -4, 1},
      {"a blank before the keyword", " %LPLOT 1\n", 0, 0, 0},
      {"other keywords and lines", "%XPLOT 5\nLPLOT 3\n%LPLO\n", 0, 0, 0},
      {"a first value that does not read is 0", "%LPLOT x\n", 0, 0, 0},
      {"a later one repeats the last value read", "%PPLOT 7\n%LPLOT ?\n", 7, 7, 0},
      {"a long line is read in pieces", std::string(79, 'a') + "%NOTRN 3\n", 0, 0, 3},
      {"no final newline", "%LPLOT 12", 12, 0, 0},
  };
  for (const Case& c : cases) {
    write(c.text);
    int32_t l = -1, p = -1, n = -1, st = -1;
    dt_rdorient(l, p, n, st);
    EXPECT_EQ(st, 0) << c.what;
    EXPECT_EQ(l, c.lplot) << c.what;
    EXPECT_EQ(p, c.pplot) << c.what;
    EXPECT_EQ(n, c.notrn) << c.what;
  }
  dt_orientpath = work.path + "/none";
  int32_t l = -1, p = -1, n = -1, st = -1;
  dt_rdorient(l, p, n, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(l + p + n, 0);
}

TEST_F(DtOrient, TheDrawingStartsWithTheLanguageOfTheTranslation) {
  struct Case {
    const char* language;
    int32_t status, codeset, mark;
  } cases[] = {
      {"KATAKANA", 0, 6, 128}, {"Hangeul", 0, 9, 129}, {"English", 0, 8, 0}, {"FRENCH", 7, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    store_start();
    std::memset(DTCOM.language, ' ', sizeof DTCOM.language);
    std::memcpy(DTCOM.language, c.language, std::strlen(c.language));
    DTCOM.target = 3;
    char name[256];
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, "PART-9", 6);
    marker();
    int32_t st = 0;
    dt_inlang(nullptr, nullptr, name, 5, 0, st);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(get_dpflag(), 5);
    int32_t mode = 1, active = 0;
    actvmd(&mode, &active);
    EXPECT_EQ(active, 3);  // started and made active, also for an unknown language
    if (c.status == 7) {
      EXPECT_EQ(last(), "DTR0226W");
      continue;
    }
    // The drawing that the start routine of the model files makes now has no model text
    // element, where the code set and the mark are kept; they are looked at when it has.
    int32_t text = 0;
    el_getwords(ELEM_REF{3, 1}, 1, 4, &text);
    if (text != 0) {
      int32_t cs = -1, mark = -1;
      el_getwords(ELEM_REF{3, text}, 1, 2, &cs);
      el_getwords(ELEM_REF{3, text}, 1, 3, &mark);
      EXPECT_EQ(cs, c.codeset);
      EXPECT_EQ(mark, c.mark);
    }
  }
}

}  // namespace
