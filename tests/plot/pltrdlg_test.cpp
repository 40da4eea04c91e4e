// The format location key-in of the remote model dialog's plot requests, driven by scripted
// key-ins and ended by a menu choice.
#include "plot/pltrdlg.h"

#include <cstring>
#include <string>
#include <vector>

#include "../ui/ld_fixture.h"
#include "plot/pltcom.h"

namespace {

std::string g_names;
void snap() {
  g_names.clear();
  for (const auto& line : msgarea.names)
    for (const auto& f : line) g_names += std::string(f, 6) + "|";
}

std::string part(const char* f) {
  return std::string(f, strnlen(f, 21));
}

void set(char* f, const std::string& s) {
  std::memset(f, ' ', 21);
  std::memcpy(f, s.c_str(), s.size() + 1);
}

class PltFmtPick : public LdTest {
 protected:
  void SetUp() override {
    LdTest::SetUp();
    pltcom_start();
  }
  void TearDown() override {
    pltcom_start();
    LdTest::TearDown();
  }
  static void run(const std::vector<std::string>& keyins) {
    for (const std::string& k : keyins) {
      LDINPUT in;
      in.cls = 3;
      in.keyin = k;
      ev_ldpush(in);
    }
    LDINPUT end;
    end.cls = 5;
    end.menu = 9000;
    end.item = 1;
    end.at_wait = snap;
    ev_ldpush(end);
    plt_fmtpick();
  }
};

TEST_F(PltFmtPick, KeyInsOfTheFormatLocation) {
  struct Case {
    const char* keyin;
    int32_t kind;
    const char *group0, *sub0;  // the parts before
    const char *group, *sub;    // and after
    const char* message;        // shown, or null
  };
  const Case cases[] = {
      {"abcd, lib1", 1, "OLD", "OLDSUB", "ABCD", "LIB1", nullptr},
      {",PLOTS", 1, "KEEP", "OLDSUB", "KEEP", "PLOTS", nullptr},
      {"GRP", 1, "OLD", "", "GRP", "FORMAT", nullptr},
      {"GRP", 1, "OLD", "LIB", "GRP", "LIB", nullptr},
      {"ABCDE,X", 1, "OLD", "OLDSUB", "OLD", "OLDSUB", "FMTLG1"},
      {"ABCDE,X", 3, "OLD", "OLDSUB", "ABCDE", "X", nullptr},
      {"AB,SEVENCH", 1, "OLD", "OLDSUB", "AB", "OLDSUB", "FMTLG2"},
      {",SEVENCH", 1, "OLD", "OLDSUB", "OLD", "OLDSUB", "FMTLG2"},
      {"A23456789012345678901234,B", 3, "OLD", "", "A2345678901234567890", "B", nullptr},
      {",", 1, "", "", "HOSTGRP", "FORMAT", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyin);
    PLTCOM& p = pltcom();
    p.jobkind = c.kind;
    set(p.group, "HOSTGRP");
    set(p.fmtgroup, c.group0);
    set(p.fmtsubgroup, c.sub0);
    run({c.keyin});
    EXPECT_EQ(part(p.fmtgroup), c.group);
    EXPECT_EQ(part(p.fmtsubgroup), c.sub);
    for (std::size_t k = std::strlen(c.group) + 1; k < 21; ++k) EXPECT_EQ(p.fmtgroup[k], ' ') << k;
    if (c.message != nullptr) {
      EXPECT_NE(g_names.find(c.message), std::string::npos) << g_names;
    }
    EXPECT_NE(g_names.find("FMTAT "), std::string::npos) << "the location is shown";
    ev_ldclear();
  }
}

TEST_F(PltFmtPick, AnEmptyKeyInWaitsAgainAndTheMessageAreaIsKept) {
  PLTCOM& p = pltcom();
  p.jobkind = 1;
  set(p.fmtgroup, "G");
  set(p.fmtsubgroup, "S");
  int32_t m = 9047;
  pcmsg(&m);
  const int depth = ms_savedepth();
  run({"", "   "});
  EXPECT_EQ(part(p.fmtgroup), "G");
  EXPECT_EQ(part(p.fmtsubgroup), "S");
  EXPECT_EQ(ms_savedepth(), depth);
}

}  // namespace
