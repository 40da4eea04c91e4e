// Message texts with parameters given as native character fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/lang_fixture.h"
#include "modelfile/text/mffmttxt.h"
#include "ui/msgcat.h"
#include "ui/msgparm.h"

namespace {

// The temporary stream closes at the end of the statement, so the file is complete before the next
// call. The directory must already exist, because ofstream creates none.
void put(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

std::string ascii(const TEXT16* t) {
  std::string s;
  for (int i = 0; !t[i].is_end(); ++i) s.push_back(static_cast<char>(t[i].value()));
  return s;
}

class FmtTxt : public ::testing::Test {
 protected:
  LangInstall inst;
  TempDir work;
  void SetUp() override {
    const std::string m = inst.dir / "En_US/MSGFILS";
    std::filesystem::create_directories(m);
    put(m + "/msgcat", "abc 25\n");
    put(m + "/msgprod", "PRODUCT: TAVRIN\nabc\n");
    put(m + "/msgfmt", "MAXCHARS 100\n1 1 (1 100 L)\n");
    put(m + "/sabcmsg",
        "* test messages\nFile ~~~~ in ~~~~\n1 1 1 0 FILE00\nNone here\n1 1 1 0 NONE01\n");
    ASSERT_EQ(inst.start(1252), 0);
    int32_t st = -1;
    // The capture ends before the assertion: a failing ASSERT leaves SetUp at once, and gtest
    // allows only one open stdout capture.
    testing::internal::CaptureStdout();
    ms_catinit(work.path.c_str(), st);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(st, 0);
  }
};

TEST_F(FmtTxt, FieldsAreTakenWholeAndTheResultKeepsToItsRoom) {
  const char values[] = "ab  cd  ";  // two fields of four characters
  TEXT16 out[80];
  mf_fmttxt(25000, 2, values, out, 79, 0, 4);
  // The slot keeps the blanks; the substitution of the message service trims them.
  EXPECT_EQ(ascii(out), "File ab in cd");
  EXPECT_EQ(ascii(MSGPARM.t[0]), "ab  ");
  TEXT16 small[8];
  // The room of 7 leaves out the end unit: seven characters come back, and small needs an eighth
  // element for the end.
  mf_fmttxt(25000, 2, values, small, 7, 0, 4);
  EXPECT_EQ(ascii(small), "File ab");
  char native[10];
  // Here the room of 10 includes the terminating null, so nine characters remain.
  mf_fmttxtv(25000, 2, values, native, 10, 0, 4);
  EXPECT_STREQ(native, "File ab i");
  mf_fmttxt(25001, 0, values, out, 79, 0, 4);
  EXPECT_EQ(ascii(out), "None here");
}

TEST_F(FmtTxt, ValuesAreCutToTheirSlotsAndTenAreUsed) {
  std::string values;
  // Fields lie end to end, field i at offset 300 * i. A slot with a single repeated letter
  // therefore shows that the step is the field length, not the 100 characters kept.
  for (int i = 0; i < 12; ++i) values += std::string(300, static_cast<char>('a' + i));
  TEXT16 out[200];
  mf_fmttxt(25000, 12, values.data(), out, 199, 0, 300);
  for (int i = 0; i < 10; ++i) {
    std::string s = ascii(MSGPARM.t[i]);
    EXPECT_EQ(s, std::string(100, static_cast<char>('a' + i))) << i;
  }
  EXPECT_EQ(ascii(out).substr(0, 9), "File aaaa");
}

}  // namespace
