// The host request composer with a fixed clock: golden request bodies of the three host
// job kinds from job decks written as EBCDIC card files, the statement groups of the
// current group's pick blocks, comments, copies and the format location, the header record
// read back from the stored request file, the ways out, and the password placeholders that
// stay in the stored file and are resolved only in what is sent.
#include "plot/pltcompose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "datamgmt/dm_peer.h"
#include "datamgmt/dmmlenv.h"
#include "hrq_send_fixture.h"
#include "plot/pltpick.h"
#include "plot/pltreq.h"
#include "plot/pltwork.h"
#include "remotefs/kfslogon.h"

namespace fs = std::filesystem;
using namespace hrqtest;

namespace {

// 1998-01-05 15:04:05 UTC, a Monday.
std::time_t monday() {
  std::tm tm{};
  tm.tm_year = 98;
  tm.tm_mon = 0;
  tm.tm_mday = 5;
  tm.tm_hour = 15;
  tm.tm_min = 4;
  tm.tm_sec = 5;
  return timegm(&tm);
}

class Compose : public HostSendPeer {
 protected:
  std::optional<std::string> oldtz;
  void SetUp() override {
    HostSendPeer::SetUp();
    if (const char* t = std::getenv("TZ")) oldtz = t;
    setenv("TZ", "UTC", 1);
    tzset();
    rpl_clock = monday();
    dm_mlstart();
    std::strcpy(kfs_logon.login, "alice");
    std::strcpy(kfs_sessdef.password, "secretpw");
    // The selected output "HP PLOTTER".
    const std::string out = ebc("HP PLOTTER          ");
    std::memcpy(pltcom().outentry + 36, out.data(), 20);
    pltcom().outsel = 1;
    psuca.copies = 2;
    set_comment(std::string(45, 'c'));
    before = arena_stats().blocks;
  }
  void TearDown() override {
    int32_t five = 5, row = 0;
    rplarb(&five, &row, "");
    HostSendPeer::TearDown();
    rpl_clock = 0;
    std::memset(kfs_logon.login, 0, sizeof kfs_logon.login);
    std::memset(kfs_sessdef.password, 0, sizeof kfs_sessdef.password);
    dm_mlstart();
    if (oldtz)
      setenv("TZ", oldtz->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static void set_comment(const std::string& s) {
    std::memset(pltwork.comment, 0, sizeof pltwork.comment);
    std::memcpy(pltwork.comment, s.data(), std::min(s.size(), sizeof pltwork.comment));
  }
  void deck(const std::vector<std::string>& cards) {
    std::string d;
    for (const std::string& c : cards) d += card(c);
    write_file(inst / "PLOT/HP_PLOTTER", d);
  }
  static void pick(int32_t mode, int32_t row, const char* name) { rplarb(&mode, &row, name); }
  static void place(const char* g, const char* s) {
    std::memset(pltcom().group, 0, 21);
    std::memset(pltcom().subgroup, 0, 21);
    std::memcpy(pltcom().group, g, std::strlen(g));
    std::memcpy(pltcom().subgroup, s, std::strlen(s));
  }
  // Blocks A (M1, M2) and B (M3) of G/S and C (M4) of G/S2.
  static void picks() {
    pick(1, 1, "M1");
    pick(2, 2, "M2");
    pick(1, 3, "M3");
    place("G", "S2");
    pick(1, 4, "M4");
    place("G", "S");
  }
  static int32_t yn() {
    int32_t row = 1, value = 0, st = -7;
    rplyn(&row, &value, &st);
    return st;
  }
  // The body cards of a request file as ASCII columns 1-72 without trailing blanks.
  static std::vector<std::string> body_of(const std::string& file, std::string* header = nullptr) {
    std::vector<std::string> out;
    if (header != nullptr) *header = file.substr(0, 80);
    int32_t bodylen = 0;
    std::memcpy(&bodylen, file.data(), 4);
    EXPECT_EQ(file.size(), 80u + static_cast<std::size_t>(bodylen) + 3u);
    for (std::size_t at = 80; at + 80 <= 80u + static_cast<std::size_t>(bodylen); at += 80) {
      std::string t = asc(file.substr(at, 72));
      while (!t.empty() && t.back() == ' ') t.pop_back();
      out.push_back(t);
    }
    return out;
  }
  std::string stored(int n = 0) const { return read_file(dir + "/BOB_G_S_RP" + std::to_string(n)); }
  static std::vector<std::string> group_of(const std::string& newplot,
                                           const std::vector<std::string>& over,
                                           const std::string& tail) {
    std::vector<std::string> g = {"REQUEST,", "  GROUP (G),", "  SUBGROUP ('S'),",
                                  "  NEWPLOT  ('" + pad(newplot) + "'),"};
    for (const std::string& o : over) g.push_back("  OVERPLOT ('" + pad(o) + "'),");
    g.push_back(tail);
    return g;
  }
  static std::string pad(std::string s) {
    s.resize(20, ' ');
    return s;
  }
  static std::vector<std::string> comment45() {
    return {"  COPIES (2),", "  COMMENT ('" + std::string(45, 'c'), "          ')"};
  }
};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(Compose, AKindOneRequestOfTwoBlocks) {
  deck({"//PLOTJOB JOB (<ACCTUSR>),'X'", "//STEP EXEC PGM=PLOT,PARM='<ACCTPAS>'", "<FOREDATA>",
        "//SYSOUT DD *", "//END"});
  picks();
  EXPECT_EQ(yn(), 0);
  std::string header;
  const std::vector<std::string> got = body_of(stored(), &header);
  std::vector<std::string> a = group_of("M1", {"M2"}, "  COPIES (2),");
  a.pop_back();
  std::vector<std::string> b = group_of("M3", {}, "  COPIES (2),");
  b.pop_back();
  const std::vector<std::string> want =
      std::vector<std::string>{
          "//PLOTJOB JOB (ALICE    ),'X'", "//STEP EXEC PGM=PLOT,PARM='<ACCTPAS>'",
          "TYPE ('HP PLOTTER          '),", "  FORMAT TABLE(ZELFMTBC),", "  PROCESS MODE=(KEEP),"} +
      a + comment45() + b + comment45() +
      std::vector<std::string>{"/*", "//SYSOUT DD *", "//END", "//"};
  EXPECT_EQ(got, want);
  // The row numbers in columns 77-80 of the model cards.
  const std::string file = stored();
  int32_t row = 0;
  std::memcpy(&row, file.data() + 80 + 8 * 80 + 76, 4);
  EXPECT_EQ(row, 1) << "NEWPLOT M1";
  std::memcpy(&row, file.data() + 80 + 9 * 80 + 76, 4);
  EXPECT_EQ(row, 2) << "OVERPLOT M2";
  // The header record.
  int32_t kind = 0, key = 0;
  std::memcpy(&kind, header.data() + 68, 4);
  std::memcpy(&key, header.data() + 72, 4);
  EXPECT_EQ(asc(header.substr(4, 8)), "ZELFMTBC");
  EXPECT_EQ(asc(header.substr(12, 20)), "HP PLOTTER          ");
  EXPECT_EQ(asc(header.substr(32, 8)), "BOB     ");
  EXPECT_EQ(asc(header.substr(40, 28)), "MON, JAN 5, 1998 03:04:05 PM");
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(key, static_cast<int32_t>(monday()));
  EXPECT_EQ(asc(header.substr(76, 4)), "    ");
  // The node heads the user's list; block C stays; the next pick starts a new request.
  EXPECT_EQ(numbers(pltcom().reqfirst), std::vector<std::string>{"0"});
  EXPECT_NE(pltcom().pickfirst, 0);
  EXPECT_EQ(pltcom().pickfirst, pltcom().picklast);
  EXPECT_EQ(pltcom().perpick, 1);
  // No byte of the password rests in the file.
  EXPECT_EQ(file.find(ebc("SECRETPW")), std::string::npos);
  EXPECT_EQ(file.find("secretpw"), std::string::npos);
  // A second call finds no pick of the current group and subgroup.
  EXPECT_EQ(yn(), -7);
  EXPECT_FALSE(fs::exists(dir + "/BOB_G_S_RP1"));
  // The file reads back through the request manager.
  int32_t mode = 4, st = 0;
  rpledt(&mode, nullptr, nullptr, nullptr, &st);
  std::string t = text256(dir + "/"), n = text256("BOB_G_S_RP");
  EXPECT_EQ(edt(1, 1, 1, t, n), 0);
  EXPECT_EQ(*hrq_nodeword(pltcom().reqfirst, HRQ_NIMAGE + 18), static_cast<int32_t>(monday()));
}

TEST_F(Compose, TheSentDeckHoldsThePasswordWhereThePlaceholderStood) {
  deck({"//PLOTJOB JOB (<ACCTUSR>),'X'", "//STEP EXEC PGM=PLOT,PARM='<ACCTPAS>'", "<FOREDATA>",
        "//END"});
  pick(1, 1, "M1");
  EXPECT_EQ(yn(), 0);
  start("store " + lib.path + " 0.5");
  EXPECT_EQ(send7(3, pltcom().reqfirst), -1);
  const std::string sent = read_file(lib / dmpeer::hex(".rp.||"));
  ASSERT_GT(sent.size(), 240u);
  EXPECT_EQ(asc(sent.substr(160, 37)), "//STEP EXEC PGM=PLOT,PARM='SECRETPW '");
  EXPECT_FALSE(fs::exists(dir + "/BOB_G_S_RP0"));
}

// Placeholders that reach the statement cards through a model name, an overplot's model
// name or the comment are text like any other: only the deck's own card gets the password,
// once, in what the independent peer receives.
TEST_F(Compose, OnlyTheDecksOwnCardsGetThePassword) {
  struct Case {
    const char* what;
    const char* newplot;
    const char* overplot;  // none when empty
    std::string comment;
  };
  const Case cases[] = {
      {"a model name", "<ACCTPAS>", "", std::string(45, 'c')},
      {"an overplot", "M1", "<HOSTPAS>", std::string(45, 'c')},
      {"a comment", "M1", "", "see <ACCTPAS> and <HOSTPAS V> here"},
      {"a comment's continuation", "M1", "", std::string(60, 'c') + "<ACCTPAS>"},
  };
  start("store " + lib.path + " 1");
  const std::string secret = ebc("SECRETPW");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    deck({"//PLOTJOB JOB (<ACCTUSR>),'X'", "//STEP EXEC PGM=PLOT,PARM='<ACCTPAS>'", "<FOREDATA>",
          "//END"});
    set_comment(c.comment);
    pick(1, 1, c.newplot);
    if (c.overplot[0] != '\0') pick(2, 2, c.overplot);
    ASSERT_EQ(yn(), 0);
    const std::string composed = stored();
    ASSERT_EQ(send7(3, pltcom().reqfirst), -1);
    const std::string sent = read_file(lib / dmpeer::hex(".rp.||"));
    ASSERT_EQ(sent.size(), composed.size() - 3) << "the image without the file's tail";
    std::vector<std::size_t> at;
    for (std::size_t k = sent.find(secret); k != std::string::npos; k = sent.find(secret, k + 1))
      at.push_back(k);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0], 160u + 27u) << "column 28 of the deck's second card";
    EXPECT_EQ(sent.find("secretpw"), std::string::npos);
    EXPECT_EQ(sent.find("SECRETPW"), std::string::npos);
    // Every card but the deck's password card goes out exactly as composed.
    for (std::size_t k = 80; k + 80 <= sent.size(); k += 80) {
      if (k != 160) {
        EXPECT_EQ(sent.substr(k, 80), composed.substr(k, 80)) << "card at " << k;
      }
    }
  }
}

// The deck's cards after the statement groups are the deck's too, with or without the end
// card that closes the groups; a comment placeholder in between stays text.
TEST_F(Compose, TheDecksCardsAfterTheStatementsGetThePassword) {
  struct Case {
    int32_t kind;
    std::vector<std::string> deck;
  };
  const Case cases[] = {
      {2, {"/JOB <ACCTUSR>", "/FILE <FORENAME>", "<FORETYPE=listing>", "/PASS <HOSTPAS>", "/RUN"}},
      {3, {"PLOT JOB <ACCTPAS>", "* REPLACED", "PASS <HOSTPAS>", "LINE 4"}},
  };
  start("store " + lib.path + " 1");
  const std::string secret = ebc("SECRETPW");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    pltcom().jobkind = c.kind;
    deck(c.deck);
    set_comment("a <ACCTPAS> in the comment");
    pick(1, 1, "<HOSTPAS>");
    ASSERT_EQ(yn(), 0);
    ASSERT_EQ(send7(3, pltcom().reqfirst), -1);
    // The cards as the peer keeps them, after the header record.
    const std::string image = read_file(lib / dmpeer::hex(".rp.||"));
    std::vector<std::string> sent;
    for (std::size_t at = 80; at + 80 <= image.size(); at += 80) {
      std::string t = asc(image.substr(at, 72));
      while (!t.empty() && t.back() == ' ') t.pop_back();
      sent.push_back(t);
    }
    std::vector<std::string> with;
    for (const std::string& card : sent)
      if (card.find("SECRETPW") != std::string::npos) with.push_back(card);
    if (c.kind == 2) {
      EXPECT_EQ(with, std::vector<std::string>{"/PASS SECRETPW"});
    } else {
      EXPECT_EQ(with, (std::vector<std::string>{"PLOT JOB SECRETPW", "PASS SECRETPW"}));
    }
    EXPECT_NE(std::find(sent.begin(), sent.end(), "  NEWPLOT  ('<HOSTPAS>           '),"),
              sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "  COMMENT ('a <ACCTPAS> in the comment"),
              sent.end());
  }
}

TEST_F(Compose, AKindTwoRequest) {
  deck({"/JOB <ACCTUSR>", "/FILE <FORENAME>", "* X", "<FORETYPE=listing>", "/RUN"});
  pick(1, 1, "M1");
  set_comment("");
  std::memcpy(pltcom().fmtgroup, "AB\0", 3);
  std::memcpy(pltcom().fmtsubgroup, "FORMAT\0", 7);
  EXPECT_EQ(yn(), 0);
  const std::vector<std::string> want = {
      "/JOB ALICE",
      "/FILE  MJ030405",
      "* X",
      "FI * CLEAR",
      "FI INMOVE TERM (PERM",
      "FI OUTMOVE DISK MJ030405 LISTING  A (RECFM F BLKSIZE 80",
      "MOVEFILE",
      "TYPE ('HP PLOTTER          '),",
      "  FORMAT TABLE(ZELFMTBC),",
      "  PROCESS MODE=(KEEP),",
      "REQUEST,",
      "  GROUP (G),",
      "  SUBGROUP ('S'),",
      "  NEWPLOT  ('M1                  '),",
      "  FORMAT LOC('AB  ','FORMAT'),",
      "  COPIES (2)",
      "/*",
      "/RUN",
      "/*",
  };
  EXPECT_EQ(body_of(stored()), want);
}

TEST_F(Compose, KindThreeDecks) {
  std::memcpy(pltcom().fmtgroup, "AB\0", 3);
  deck({"PLOT JOB", "* REPLACED", "LINE 3", "LINE 4"});
  pick(1, 1, "M1");
  psuca.copies = 12;
  set_comment(std::string(70, 'y'));
  EXPECT_EQ(yn(), 0);
  const std::vector<std::string> head = {"TYPE ('HP PLOTTER          '),",
                                         "  FORMAT TABLE(ZELFMTBC),", "  PROCESS MODE=(KEEP),"};
  std::vector<std::string> g = group_of("M1", {}, "  COPIES (12),");
  g.push_back("  COMMENT ('" + std::string(60, 'y'));
  g.push_back("yyyyyyyyyy')");
  const std::vector<std::string> first = {"PLOT JOB"}, last = {"LINE 3", "LINE 4"};
  EXPECT_EQ(body_of(stored()), first + head + g + last)
      << "no format location card and no end card";
  // A deck of one card: that card, then every statement card.
  deck({"PLOT JOB"});
  pick(1, 1, "M1");
  EXPECT_EQ(yn(), 0);
  EXPECT_EQ(body_of(stored(1)), first + head + g);
}

TEST_F(Compose, TheWaysOut) {
  // A kind-1 deck without FOREDATA: no request, the picks released.
  deck({"//PLOTJOB JOB", "//END"});
  picks();
  EXPECT_EQ(yn(), -7);
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_EQ(pltcom().pickfirst, pltcom().picklast) << "only block C of the other subgroup";
  // A model name that the host code set cannot take: no request, picks and node released.
  deck({"//PLOTJOB JOB", "<FOREDATA>"});
  pick(1, 1, "M1");
  pltcom().codeset = 101;
  EXPECT_EQ(yn(), 0);
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_EQ(pltcom().pickfirst, pltcom().picklast);
  pltcom().codeset = 1000;
  // No login name: the picks stay.
  pick(1, 1, "M1");
  plt_reqtest.login = {false, ""};
  EXPECT_EQ(yn(), -7);
  plt_reqtest.login = {true, "bob"};
  EXPECT_NE(pltcom().pickfirst, pltcom().picklast);
  // A missing deck: no request, picks released.
  fs::remove(inst / "PLOT/HP_PLOTTER");
  EXPECT_EQ(yn(), -7);
  EXPECT_EQ(pltcom().pickfirst, pltcom().picklast);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(Compose, TheTimeTextAndTheOutputFileName) {
  char text[256];
  int32_t n = 0, st = -1;
  rpl_datetime(1, text, n, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(text, static_cast<std::size_t>(n)), "Mon, Jan 5, 1998 03:04:05 PM");
  rpl_datetime(2, text, n, st);
  EXPECT_EQ(std::string(text, static_cast<std::size_t>(n)), "Mon, Jan 5, 1998");
  rpl_datetime(3, text, n, st);
  EXPECT_EQ(n, static_cast<int32_t>(monday()));
  rpl_datetime(4, text, n, st);
  EXPECT_EQ(st, 2);
  struct Row {
    const char* time;
    const char* name;
  };
  for (const Row& r : {Row{"MON, JAN 5, 1998 03:04:05 PM", "MJ030405"},
                       Row{"SUN, DEC 27, 2026 11:59:58 AM", "ND115958"},
                       Row{"XYZ, QQQ 27, 2026 11:59:58 AM", "XY115958"},
                       Row{"THU, APR 1, 2025 10:00:01 AM", "HA100001"},
                       Row{"FRI, MAY 2, 2025 10:00:01 AM", "FY100001"}}) {
    unsigned char name[8];
    rpl_outfname(r.time, static_cast<int32_t>(std::strlen(r.time)), name);
    EXPECT_EQ(asc(std::string(reinterpret_cast<char*>(name), 8)), r.name) << r.time;
  }
  // A time text of 29 characters keeps its first 28 in the header.
  std::tm tm{};
  tm.tm_year = 98;
  tm.tm_mon = 8;
  tm.tm_mday = 30;
  tm.tm_hour = 22;
  tm.tm_min = 4;
  tm.tm_sec = 5;
  rpl_clock = timegm(&tm);
  rpl_datetime(1, text, n, st);
  EXPECT_EQ(n, 29);
  deck({"//PLOTJOB JOB", "<FOREDATA>"});
  pick(1, 1, "M1");
  EXPECT_EQ(yn(), 0);
  std::string header;
  body_of(stored(), &header);
  EXPECT_EQ(asc(header.substr(40, 28)), "WED, SEP 30, 1998 10:04:05 P");
}

}  // namespace
