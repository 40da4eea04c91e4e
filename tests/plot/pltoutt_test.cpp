// The host's plot output table and job deck: tables of EBCDIC cards built here (the
// EBCDIC bytes from glibc's iconv IBM037), counted, listed and loaded, the decks
// classified, text decks turned into cards, and the names and sizes that come from the
// host kept inside their bounds.
#include "plot/pltoutt.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/instroot.h"
#include "base/memory.h"
#include "plot/bd_plot.h"
#include "plot/pltcom.h"
#include "support/tempdir.h"
#include "tavrin.h"
#include "ui/cvtext.h"

namespace fs = std::filesystem;

namespace {

std::string ebc(const std::string& ascii) {
  iconv_t cd = iconv_open("IBM037", "ISO-8859-1");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string src = ascii, out(ascii.size(), '\0');
  char* ip = src.data();
  char* op = out.data();
  size_t il = src.size(), ol = out.size();
  iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  return out;
}

// A card of the given type with data bytes (columns 17-72), the rest EBCDIC blanks.
std::string card(const std::string& type, const std::string& data = "") {
  std::string c(80, '\x40');
  c[0] = '\x02';
  c.replace(1, 3, ebc(type));
  c.replace(16, std::min<std::size_t>(data.size(), 56), data.substr(0, 56));
  return c;
}

struct Entry {
  std::string id, name, description;
  int32_t first_int;
};

// ESD, the header TXT card with n (big-endian at data bytes 28-31), the entries' 11 cards
// each, RLD and END: 11 n + 4 cards.
std::string table(int32_t n, const std::vector<Entry>& entries) {
  std::string head(56, '\0');
  const unsigned char be[4] = {static_cast<unsigned char>(n >> 24),
                               static_cast<unsigned char>(n >> 16),
                               static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)};
  head.replace(28, 4, reinterpret_cast<const char*>(be), 4);
  std::string t = card("ESD") + card("TXT", head);
  for (const Entry& e : entries) {
    std::string data(616, '\0');
    data.replace(0, 4, ebc(e.id));
    const unsigned char v[4] = {0, 0, static_cast<unsigned char>(e.first_int >> 8),
                                static_cast<unsigned char>(e.first_int)};
    data.replace(4, 4, reinterpret_cast<const char*>(v), 4);
    std::string nm = e.name;
    nm.resize(20, ' ');
    data.replace(36, 20, ebc(nm));
    std::string d = e.description;
    d.resize(40, ' ');
    data.replace(56, 40, ebc(d));
    for (int r = 0; r < 11; ++r)
      t += card("TXT", data.substr(static_cast<std::size_t>(56 * r), 56));
  }
  return t + card("RLD") + card("END");
}

class OutTable : public ::testing::Test {
 protected:
  TempDir inst;
  EnvGuard root{"ZLD_ROOT"};
  void SetUp() override {
    root.set(inst.path);
    fs::create_directories(inst / "PLOT");
    rootcache_start();
    bd_pltcom();
    pltcom();  // the area is made at its first use
    before = arena_stats().blocks;
  }
  void TearDown() override {
    EXPECT_EQ(arena_stats().blocks, before) << "every work array released";
    rootcache_start();
  }
  void put(const std::string& name, const std::string& bytes) const {
    write_file(inst / ("PLOT/" + name), bytes);
  }
  struct Result {
    int32_t count, width, status;
  };
  static Result ctb(int32_t mode, char* lines = nullptr) {
    Result r{-1, -1, -9};
    int32_t done = -1;
    rplctb(&mode, &done, lines, &r.count, &r.width, &r.status);
    EXPECT_EQ(done, 0);
    return r;
  }
  std::size_t before = 0;
};

TEST(OutEbcdic, TheTablesAgreeWithIconv) {
  const std::string chars =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/()',<>=*_:. ";
  const std::string e = ebc(chars);
  std::vector<uint8_t> out(chars.size() + 1);
  EXPECT_EQ(cs_asc2ebc(chars.c_str(), out.data()), static_cast<int32_t>(chars.size()));
  EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(chars.size())), e);
  std::vector<uint8_t> back(chars.size());
  cs_ebc2asc(static_cast<int32_t>(e.size()), reinterpret_cast<const uint8_t*>(e.data()),
             back.data());
  EXPECT_EQ(std::string(back.begin(), back.end()), chars);
  EXPECT_EQ(static_cast<unsigned char>(e[chars.find('/')]), 0x61);
  EXPECT_EQ(static_cast<unsigned char>(e[chars.find('<')]), 0x4C);
  EXPECT_EQ(static_cast<unsigned char>(e[chars.find('>')]), 0x6E);
}

TEST_F(OutTable, CountsFromTheSizeAndAMissingTable) {
  EXPECT_EQ(ctb(5).status, -1);
  EXPECT_EQ(pltcom().result, 9464);
  EXPECT_EQ(ctb(5).count, 0);
  for (const auto& [cards, count] :
       std::vector<std::pair<int, int32_t>>{{4, 0}, {14, 0}, {15, 1}}) {
    std::string t;
    for (int k = 0; k < cards; ++k) t += card("TXT");
    put("ZELOUTTB", t);
    const Result r = ctb(5);
    EXPECT_EQ(r.count, count) << cards;
    EXPECT_EQ(r.width, 72);
    EXPECT_EQ(r.status, 0);
  }
  // An empty table is removed and counts as missing.
  put("ZELOUTTB", "");
  pltcom().result = 0;
  EXPECT_EQ(ctb(5).status, -1);
  EXPECT_EQ(pltcom().result, 9464);
  // More than 999 entries by size: refused before anything is read. (The removal of the
  // empty table took the emptied PLOT directory with it.)
  fs::create_directories(inst / "PLOT");
  std::string big;
  for (int k = 0; k < 11 * 1000 + 4; ++k) big += card("TXT");
  put("ZELOUTTB", big);
  const Result r = ctb(3);
  EXPECT_EQ(r.count, 1000);
  EXPECT_NE(r.status, 0);
}

TEST_F(OutTable, ListLinesAndAHeaderCountBeyondTheImage) {
  const std::vector<Entry> two = {{"P001", "  HP  PEN PLOTTER", "Pen plotter on floor 2", 7},
                                  {"L002", "LASER", "Laser printer", 9}};
  put("ZELOUTTB", table(2, two));
  std::vector<char> lines(2 * 72 + 1, '#');
  Result r = ctb(3, lines.data());
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.count, 2);
  const std::string l1 = std::string("  HP  PEN PLOTTER   ") + "   P001   " +
                         "Pen plotter on floor 2" + std::string(18, ' ') + "  ";
  EXPECT_EQ(std::string(lines.data(), 72), l1);
  EXPECT_EQ(std::string(lines.data() + 72, 20), "LASER" + std::string(15, ' '));
  EXPECT_EQ(lines[144], '\0');
  // The header says 5 entries, the image holds 2: two lines, nothing beyond the area.
  put("ZELOUTTB", table(5, two));
  std::vector<char> area(2 * 72 + 1, '#');
  r = ctb(3, area.data());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(area[144], '\0');
  EXPECT_EQ(std::string(area.data() + 72, 5), "LASER");
  // A header count of 0: no line, a zero byte at the start, status -1.
  put("ZELOUTTB", table(0, two));
  area.assign(area.size(), '#');
  EXPECT_EQ(ctb(3, area.data()).status, -1);
  EXPECT_EQ(area[0], '\0');
}

TEST_F(OutTable, TheSelectedEntryAndItsDeckKind) {
  const std::vector<Entry> two = {{"P001", "  HP  PEN PLOTTER", "Pen plotter", 7},
                                  {"L002", "LASER", "Laser printer", 0x0102}};
  put("ZELOUTTB", table(2, two));
  struct Case {
    std::string deck;
    int32_t kind;
  };
  const std::string slash = ebc("/"), star = ebc("*"), blank = ebc(" ");
  const Case cases[] = {
      {"//JOB1 JOB\n//STEP EXEC\n", 1},             // a text deck: two cards
      {slash + star + std::string(78, '\x40'), 2},  // a card deck of "/*"
      {blank + std::string(79, '\x41'), 3},         // a card deck beginning with a blank
  };
  for (const Case& c : cases) {
    pltcom().outsel = 2;
    put("LASER", c.deck);
    const Result r = ctb(4);
    EXPECT_EQ(r.status, 0);
    OUT_ENTRY e;
    std::memcpy(&e, pltcom().outentry, sizeof e);
    EXPECT_EQ(std::string(e.id, 4), ebc("L002"));
    EXPECT_EQ(e.ints[0], 0x0102) << "turned into machine order";
    EXPECT_EQ(std::string(e.name, 20), ebc("LASER" + std::string(15, ' ')));
    EXPECT_EQ(pltcom().jobkind, c.kind);
    EXPECT_EQ(pltcom().outsel, 2);
  }
  // The output name with blank runs: its deck is HP_PEN_PLOTTER.
  pltcom().outsel = 1;
  put("HP_PEN_PLOTTER", "/*X\n");
  EXPECT_EQ(ctb(4).status, 0);
  EXPECT_EQ(pltcom().jobkind, 2);
  // Entry 0 leaves field 3 and still classifies its deck.
  const std::string held(reinterpret_cast<const char*>(pltcom().outentry), 616);
  pltcom().outsel = 0;
  put("HP_PEN_PLOTTER", "//X\n");
  EXPECT_EQ(ctb(4).status, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pltcom().outentry), 616), held);
  EXPECT_EQ(pltcom().jobkind, 1);
  // A missing deck: 9485, no entry selected.
  pltcom().outsel = 2;
  fs::remove(inst / "PLOT/LASER");
  EXPECT_EQ(ctb(4).status, -1);
  EXPECT_EQ(pltcom().result, 9485);
  EXPECT_EQ(pltcom().outsel, 0);
}

TEST_F(OutTable, DeckNamesFromTheHost) {
  struct Case {
    std::string name, file;
  };
  const Case cases[] = {
      {"  HP  PEN PLOTTER   ", "HP_PEN_PLOTTER"},
      {"LASER-2 $#@_", "LASER-2_$#@_"},
      {std::string(20, ' '), ""},
      {"../../etc/passwd", ""},
      {"A/B", ""},
      {"A.B", ""},
      {"A\\B", ""},
  };
  for (const Case& c : cases) {
    std::string n = c.name;
    n.resize(20, ' ');
    char path[32];
    std::memset(path, '#', sizeof path);
    rpl_deckname(ebc(n).c_str(), path);
    EXPECT_STREQ(path, c.file.c_str()) << c.name;
  }
  // A refused name is a missing deck.
  std::string n = "../ZELOUTTB";
  n.resize(20, ' ');
  std::memcpy(pltcom().outentry + 36, ebc(n).data(), 20);
  int32_t deck = -1, size = -1, st = 0;
  rpl_jobdeck(deck, size, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(pltcom().result, 9485);
  EXPECT_EQ(deck, 0);
}

TEST_F(OutTable, TextDecksBecomeCards) {
  auto run = [](const std::string& text) {
    int32_t idx = 0, st = 0;
    ut_getarr(0, static_cast<int32_t>(text.size() / 4 + 4), pltcom_base(), idx, st);
    EXPECT_EQ(st, 0);
    std::memcpy(ut_wordat(pltcom_base(), idx), text.data(), text.size());
    int32_t size = static_cast<int32_t>(text.size());
    rpl_txt2cards(idx, size, st);
    EXPECT_EQ(st, 0);
    std::string out(reinterpret_cast<const char*>(ut_wordat(pltcom_base(), idx)),
                    static_cast<std::size_t>(size));
    ut_freearr(0, pltcom_base(), idx);
    return out;
  };
  const std::string pad = ebc(std::string(80, ' '));
  std::string want = ebc("//A") + pad.substr(3) + ebc("//B\r") + pad.substr(4);
  EXPECT_EQ(run("//A\n//B\r\nlost"), want) << "the carriage return stays, the last line goes";
  // A line of 200 characters is cut at 80.
  const std::string longline = "/" + std::string(199, 'x');
  EXPECT_EQ(run(longline + "\n"), ebc(longline.substr(0, 80)));
  // Not a text deck: unchanged.
  EXPECT_EQ(run("ABC\n"), "ABC\n");
}

}  // namespace
