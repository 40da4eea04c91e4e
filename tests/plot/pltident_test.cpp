// Model identifiers between the host code set and the native code page, against glibc's
// iconv as the independent reference.
#include "plot/pltident.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

#include "base/instroot.h"
#include "plot/bd_plot.h"
#include "plot/pltcom.h"
#include "support/tempdir.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"
#include "win32/win32.h"

namespace {

// iconv of a whole text; empty when it cannot convert it.
std::string iconv_text(const char* from, const char* to, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
  std::string src = in, out(4 * in.size() + 8, '\0');
  char* ip = src.data();
  char* op = out.data();
  size_t il = src.size(), ol = out.size();
  const size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return std::string();
  out.resize(out.size() - ol);
  return out;
}

class PltIdent : public ::testing::Test {
 protected:
  EnvGuard root{"ZLD_ROOT"};
  void SetUp() override {
    root.set(std::string(TAVRIN_SOURCE_DIR) + "/installation");
    rootcache_start();
    kernel32_set_locale(1252, "English");
    int32_t st = -1;
    cs_langinit(st);
    ASSERT_EQ(st, 0);
    bd_pltcom();
    pltcom().codeset = 1000;
  }
  void TearDown() override {
    int32_t st = 0;
    cs_closecv(0, 0, st);
    rootcache_start();
  }
  static std::string to_host(const std::string& native, int32_t& st) {
    std::string out(native.size(), '#');
    const int32_t n = static_cast<int32_t>(native.size());
    rpl_nat2host(n, native.data(), out.data(), st);
    return out;
  }
  static std::string to_native(const std::string& host, int32_t& st) {
    std::string out(host.size(), '#');
    const int32_t n = static_cast<int32_t>(host.size());
    rpl_host2nat(n, host.data(), out.data(), st);
    return out;
  }
};

TEST_F(PltIdent, NativeToHostAndBackAgainstIconv) {
  const std::string id = "PART_A-1.2 (rev) Zurich";
  const std::string host = iconv_text("ISO-8859-1", "IBM037", id);
  ASSERT_EQ(host.size(), id.size());
  int32_t st = -1;
  EXPECT_EQ(to_host(id, st), host);
  EXPECT_EQ(st, 0);
  const std::string latin = "Z\xfcrich \xe9t\xe9";  // Latin-1 letters of the session's code page
  EXPECT_EQ(to_host(latin, st), iconv_text("ISO-8859-1", "IBM037", latin));
  EXPECT_EQ(st, 0);
  // Back to each native code page: identifiers of letters, digits and punctuation.
  struct Page {
    int32_t cp;
    const char* iconv;
  };
  const Page pages[] = {
      {1252, "ISO-8859-1"}, {932, "CP932"}, {936, "EUC-CN"}, {949, "CP949"}, {950, "BIG5"}};
  for (const Page& p : pages) {
    pltcom().codepage = p.cp;
    st = -1;
    EXPECT_EQ(to_native(host, st), iconv_text("IBM037", p.iconv, host)) << p.cp;
    EXPECT_EQ(st, 0) << p.cp;
  }
}

TEST_F(PltIdent, NothingForNoLengthAndNothingHalfConverted) {
  int32_t st = 77;
  char target[4] = {'a', 'b', 'c', 'd'};
  for (int32_t n : {0, -1}) {
    rpl_nat2host(n, "xy", target, st);
    rpl_host2nat(n, "xy", target, st);
  }
  EXPECT_EQ(st, 77);
  EXPECT_EQ(std::string(target, 4), "abcd");
  // A letter that the native code page has not: the target stays as it was.
  pltcom().codepage = 932;
  const std::string host = iconv_text("ISO-8859-1", "IBM037", "ab\xe9");
  ASSERT_EQ(host.size(), 3u);
  EXPECT_EQ(iconv_text("IBM037", "CP932", host), "") << "the reference cannot either";
  st = -1;
  EXPECT_EQ(to_native(host, st), "###");
  EXPECT_EQ(st, 1);
  // The sample installation has no tables of code set 101: nothing is converted.
  pltcom().codeset = 101;
  st = -1;
  EXPECT_EQ(to_host("AB", st), "##");
  EXPECT_EQ(st, 1);
}

// Code set 1001 is the host's Japanese code set: its single-byte half (capitals, digits,
// the card punctuation and the half-width katakana) against iconv's IBM930, from and to a
// session of code page 932.
TEST_F(PltIdent, JapaneseHostCodeSetAgainstIconv) {
  int32_t st = 0;
  cs_closecv(0, 0, st);
  kernel32_set_locale(932, "Japanese");
  st = -1;
  cs_langinit(st);
  ASSERT_EQ(st, 0);
  pltcom().codeset = 1001;
  pltcom().codepage = 932;
  // "PART-7 (A/B)" and half-width katakana in code page 932.
  const std::string native = "PART-7 (A/B) \xb1\xb2\xb3\xdd";
  const std::string host = iconv_text("CP932", "IBM930", native);
  ASSERT_EQ(host.size(), native.size()) << "single-byte characters only, no shift bytes";
  st = -1;
  EXPECT_EQ(to_host(native, st), host);
  EXPECT_EQ(st, 0);
  st = -1;
  EXPECT_EQ(to_native(host, st), iconv_text("IBM930", "CP932", host));
  EXPECT_EQ(st, 0);
  // Every single-byte character that iconv maps both ways comes back as iconv gives it.
  // The host's yen sign (0x5B) and overline (0xA1) reach code page 932 as the backslash and
  // the tilde of its single-byte Roman set, as iconv's CP932 writes them too: an identifier
  // that holds both converts whole.
  const std::string yen_over = iconv_text("CP932", "IBM930", "P") + "\x5B" +
                               iconv_text("CP932", "IBM930", "1") + "\xA1" +
                               iconv_text("CP932", "IBM930", "2");
  ASSERT_EQ(yen_over.size(), 5u);
  st = -1;
  EXPECT_EQ(to_native(yen_over, st), iconv_text("IBM930", "CP932", yen_over));
  EXPECT_EQ(to_native(yen_over, st), "P\\1~2");
  EXPECT_EQ(st, 0);
  for (int b = 0x41; b <= 0xFE; ++b) {
    const std::string one(1, static_cast<char>(b));
    const std::string ref = iconv_text("IBM930", "CP932", one);
    if (ref.size() != 1) continue;
    st = -1;
    EXPECT_EQ(to_native(one, st), ref) << std::hex << b;
    EXPECT_EQ(st, 0) << std::hex << b;
  }
  kernel32_set_locale(1252, "English");
}

}  // namespace
