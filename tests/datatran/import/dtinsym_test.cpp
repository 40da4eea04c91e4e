// Symbol instance records of the import: the character translation of character-coded
// tables against the installation's code-page tables, missing tables reported once (and
// every time beyond the flags), symbol names split into their parts, names that would leave
// the symbol library, and settings the converters refuse.
#include "datatran/import/dtinsym.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "datatran/dt_ebcdic.h"
#include "datatran/common/dtread.h"
#include "dtimp_fixture.h"
#include "model/symref.h"

namespace {

using namespace dtimp_test;

uint32_t r1(double x) {
  return hfp2(x).first;
}

// A code-page table of the installation: "from to" hexadecimal pairs, "*" lines skipped.
std::map<uint32_t, uint32_t> table(const std::string& name) {
  std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/installation/PROFILE/convert/tables/" + name);
  std::map<uint32_t, uint32_t> m;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '*') continue;
    std::istringstream s(line);
    std::string a, b;
    s >> a >> b;
    if (!a.empty() && !b.empty()) m[static_cast<uint32_t>(std::stoul(a, nullptr, 16))] = static_cast<uint32_t>(std::stoul(b, nullptr, 16));
  }
  return m;
}

TEST(DtSymChar, TranslationAgainstTheCodePageTables) {
  const std::map<uint32_t, uint32_t> e2u = table("ZEL-037_UCS-2.map");
  const std::map<uint32_t, uint32_t> u2p = table("UCS-2_IBM-850.map");
  ASSERT_FALSE(e2u.empty());
  ASSERT_FALSE(u2p.empty());
  const auto translated = [](uint32_t e) {
    return (e >= 0x4A && e <= 0x50) || (e >= 0x5A && e <= 0x61) || (e >= 0x6B && e <= 0x6F) ||
           (e >= 0x7A && e <= 0x7F) || (e >= 0x81 && e <= 0x89) || (e >= 0x91 && e <= 0x99) ||
           (e >= 0xA2 && e <= 0xA9) || (e >= 0xC1 && e <= 0xC9) || (e >= 0xD1 && e <= 0xD9) ||
           (e >= 0xE2 && e <= 0xE9) || (e >= 0xF0 && e <= 0xF9);
  };
  int32_t count = 0;
  for (int32_t n = -1; n <= 202; ++n) {
    int32_t out = 0, st = 9;
    dt_symchar(n, out, st);
    const uint32_t e = static_cast<uint32_t>(n + 63);
    if (n >= 1 && n <= 200 && translated(e)) {
      ++count;
      ASSERT_EQ(st, 0) << n;
      const uint32_t u = e2u.at(e);
      EXPECT_EQ(out, static_cast<int32_t>(u2p.at(u)) - 31) << n;
    } else {
      EXPECT_EQ(st, -1) << n;
    }
  }
  EXPECT_EQ(count, 88);
  int32_t out = 0, st = 0;
  dt_symchar(130, out, st);
  EXPECT_EQ(out, 34) << "capital A";
}

class DtSym : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    make_model();
  }
  // A symbol element and its inner element (layer 64); its position and q.
  int32_t q = 0;
  int32_t numbered(int32_t table, int32_t number, double s, int32_t texts = 0) {
    dt_recstart();
    Writer w;
    const int32_t p = w.elemv(6, 1, 0, {r1(1), r1(2), r1(0), r1(1), r1(s)});
    std::vector<uint32_t> d = {(static_cast<uint32_t>(table) << 16) | static_cast<uint32_t>(number)};
    for (int32_t k = 0; k < texts; ++k) d.push_back(0x40404040u);
    q = w.pos;
    w.raw(hdr(0, 0, 1, 64, static_cast<int32_t>(d.size()) + 1));
    for (uint32_t x : d) w.raw(x);
    w.finish();
    return p;
  }
  int32_t named(const std::string& name) {
    dt_recstart();
    Writer w;
    const int32_t p = w.elemv(6, 1, 0, {r1(1), r1(2), r1(0), r1(1), r1(1)});
    std::vector<uint32_t> d = {0xFFFE0000u};
    // The host keeps the characters of the first two words in reverse order.
    std::vector<uint32_t> words = ebcdic_words(name, 32);
    for (size_t k = 0; k < 2 && k < words.size(); ++k) {
      const uint32_t x = words[k];
      words[k] = (x >> 24) | ((x >> 8) & 0xFF00u) | ((x << 8) & 0xFF0000u) | (x << 24);
    }
    for (uint32_t x : words) d.push_back(x);
    q = w.pos;
    w.raw(hdr(0, 0, 1, 64, static_cast<int32_t>(d.size()) + 1));
    for (uint32_t x : d) w.raw(x);
    w.finish();
    return p;
  }
  int32_t run_numbered(int32_t p, int32_t value = 0) {
    int32_t hq[6];
    dt_hdrbits(q, hq);
    ELEM_REF ref{0, 0};
    int32_t st = -9;
    dt_insymnum(value, 800036, p, nullptr, q, hq, ref, st);
    return st;
  }
};

TEST_F(DtSym, AMissingTableIsReportedOncePerTable) {
  // Table 7 is not installed: reported once, the instance still attempted.
  for (int32_t pass = 0; pass < 2; ++pass) {
    const int32_t p = numbered(7, 3, 1);
    marker();
    const std::string mark = dt_rptlast();
    run_numbered(p);
    if (pass == 0)
      EXPECT_EQ(last(), "DTR0105N") << dt_rptlast();
    else
      EXPECT_EQ(std::string(dt_rptlast()).find("DTR0105"), std::string::npos) << dt_rptlast();
    EXPECT_EQ(el_symgetmode(), 1) << "the resolution mode is left at 1";
  }
  // Table 1,000 has no flag: reported every time.
  for (int32_t pass = 0; pass < 2; ++pass) {
    const int32_t p = numbered(1000, 3, 1);
    marker();
    run_numbered(p);
    EXPECT_EQ(last(), "DTR0105N") << pass;
  }
  // With texts a missing table stops the instance.
  const int32_t p = numbered(8, 3, 1, 2);
  EXPECT_EQ(run_numbered(p), 100);
  EXPECT_EQ(last(), "DTR0104W");
  // Another setting only reports the element.
  EXPECT_EQ(run_numbered(numbered(8, 3, 1), 1), 0);
  EXPECT_EQ(last(), "DTR0157W");
}

TEST_F(DtSym, NamedInstancesAndUnsafeNames) {
  for (const char* bad : {"../x", "ab/cd", "abcd.."}) {
    SCOPED_TRACE(bad);
    const int32_t p = named(bad);
    ELEM_REF ref{0, 0};
    int32_t st = -9;
    dt_insymname(0, 800037, p, nullptr, ref, st);
    EXPECT_EQ(st, 100);
    EXPECT_EQ(last(), "DTR0025W");
    EXPECT_EQ(ref.off, 0);
  }
  // A name of 12 characters: parts "ABCD", "EFGHIJ" and "KL"; not found is reported.
  const int32_t p = named("ABCDEFGHIJKL");
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  dt_insymname(0, 800037, p, nullptr, ref, st);
  EXPECT_EQ(ref.off, 0);
  const std::string line = dt_rptlast();
  EXPECT_EQ(line.substr(0, 8), "DTR0369W");
  EXPECT_NE(line.find(": kl"), std::string::npos) << "part 3 first, folded: " << line;
  EXPECT_EQ(st, 0);
  // The field as the host keeps it reads in text order.
  char name[31] = {};
  int32_t fs = -9;
  dt_insymfield(q, name, fs);
  EXPECT_EQ(fs, 0);
  EXPECT_EQ(std::string(name, 30), "ABCDEFGHIJKL                  ");
  dt_insymname(2, 800037, p, nullptr, ref, st);
  EXPECT_EQ(last(), "DTR0157W");
}

}  // namespace
