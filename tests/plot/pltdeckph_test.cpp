// The placeholders of job decks: one table of cards with their values, kinds and expected
// cards, the marks and the file type, the values taken from the host request area and the
// log-on, the check of required keywords, and random cards that never change a byte past
// column 72.
#include "plot/pltdeckph.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hrq_fixture.h"
#include "remotefs/kfslogon.h"
#include "remotefs/kfssess.h"

using namespace hrqtest;

namespace {

// A card of the text with 0xAA in columns 73-80, which no pass may touch.
std::string deck_card(const std::string& text) {
  // The card is 80 bytes, so index 72 is column 73. The tests compare these eight bytes with
  // '\xAA' again after the pass.
  std::string c = card(text);
  std::fill(c.begin() + 72, c.end(), '\xAA');
  return c;
}

// The lengths are chosen against the placeholders. ABCDE is shorter than the nine columns of
// <ACCTUSR>, so blanks must fill the rest, while the twelve characters of acctpas are longer than
// <ACCTPAS>, so from column 64 just ABCDEFGHI fits before column 72.
RPL_PHVALUES values() {
  RPL_PHVALUES v;
  v.group = "AB";
  v.subgroup = "X1";
  v.acctusr = "ABCDE";
  v.acctpas = "ABCDEFGHIJKL";
  v.hostusr = "HUSER";
  v.hostpas = "HPASS";
  v.keys = RPL_PHALL;
  return v;
}

// resize cuts as well as pads, so the result is 72 characters for any input. The blanks are ASCII,
// so a deck has to go through asc before the comparison.
std::string pad72(std::string s) {
  s.resize(72, ' ');
  return s;
}

TEST(DeckPlaceholders, CardsAsATable) {
  struct Row {
    const char* what;
    std::string text;
    int32_t kind;
    std::string want;  // columns 1-72
  };
  // <ACCTUSRV> takes ten columns and its value five, so closing up moves the rest of the card five
  // columns left. The Z in column 72 shows how far that reaches: it ends in column 67 in kind 2
  // and stays in column 72 in kind 1.
  const std::string col72 = pad72("//PLOT JOB (<ACCTUSRV>),'X'").substr(0, 71) + "Z";
  // Widths worth tracing: <ACCTUSRF> starts in column 13 and its value is padded to 24 columns, so
  // the comma moves to column 37. <FORENAME> takes ten columns and becomes a blank, the
  // eight-character name and a blank; <FORENAME1234> takes fourteen, so five blanks follow the
  // name. With <GROUP> from column 67 the > would fall in column 73, outside the text, so the
  // placeholder counts as unclosed.
  const std::vector<Row> rows = {
      {"plain keeps the columns after it", "//PLOT JOB (<ACCTUSR>),'X'", 1,
       "//PLOT JOB (ABCDE    ),'X'"},
      {"V closes up, column 72 kept in kind 1", col72, 1,
       pad72("//PLOT JOB (ABCDE),'X'").substr(0, 71) + "Z"},
      {"V closes up to column 72 in kind 2", col72, 2,
       pad72("//PLOT JOB (ABCDE),'X'").substr(0, 66) + "Z"},
      {"F pads to 24 from column 13", "//PLOT JOB  <ACCTUSRF>,X", 1,
       "//PLOT JOB  ABCDE" + std::string(19, ' ') + ",X"},
      {"F of no user keyword is plain", "<GROUPF>,X", 1, "AB      ,X"},
      {"small letters", "X<group>Y", 1, "XAB     Y"},
      {"GROUPX is replaced plainly", "<GROUPX>,Y", 1, "AB      ,Y"},
      {"a password cut at column 72", std::string(63, '.') + "<ACCTPAS>", 1,
       std::string(63, '.') + "ABCDEFGHI"},
      {"a second < before the > ends the card", "<GROUP><x<SUBGRP>", 1, "AB     <x<SUBGRP>"},
      {"a < without >", "A <GROUP", 1, "A <GROUP"},
      {"a 7-column placeholder from column 67", std::string(66, '.') + "<GROUP>", 1,
       std::string(66, '.') + "<GROUP"},
      {"an unknown keyword stays", "<NOSUCH> <SUBGRP>", 1, "<NOSUCH> X1      "},
      {"shorter values leave their placeholders' columns blank", "<HOSTUSR>,<GROUP>!", 1,
       "HUSER    ,AB     !"},
      {"close-up moves the next placeholder left", "<GROUPV>:<SUBGRPV>;", 2, "AB:X1;"},
      {"FORENAME in kind 1 stays", "DD <FORENAME>", 1, "DD <FORENAME>"},
      {"FORENAME in kind 2", "DD <FORENAME>!", 2, "DD  MJ030405 !"},
      {"a long FORENAME placeholder", "DD <FORENAME1234>!", 2, "DD  MJ030405     !"},
      {"FORETYPE= leaves its card", "<FORETYPE=listing>", 2, "<FORETYPE=listing>"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string deck = deck_card(r.text);
    // The file name MJ030405 that the FORENAME rows expect is not part of values(); it stands in
    // columns 17-24 of this card.
    std::string out = card("FI OUTMOVE DISK MJ030405 ");
    int32_t marks[RPL_PHKEYS + 1];
    rpl_deckfill(reinterpret_cast<unsigned char*>(deck.data()), 1, r.kind, values(),
                 reinterpret_cast<unsigned char*>(out.data()), marks);
    EXPECT_EQ(asc(deck.substr(0, 72)), pad72(r.want));
    EXPECT_EQ(deck.substr(72), std::string(8, '\xAA'));
  }
}

TEST(DeckPlaceholders, MarksAndTheFileType) {
  std::vector<std::string> cards(10, deck_card("* CARD"));
  // Marks count cards from 1, so cards[4] and cards[8] are cards 5 and 9, and the expected
  // FOREDATA mark is 9.
  cards[4] = deck_card("<FOREDATA>");
  cards[8] = deck_card("<FOREDATA>");
  cards[2] = deck_card("<FORETYPE=LONGTYPE12>");
  cards[6] = deck_card("DD <FORENAME>");
  std::string deck;
  for (const std::string& c : cards) deck += c;
  struct Case {
    int32_t kind;
    int32_t m1, m2, m7;
    std::string type;
  };
  // In kind 2 the FOREDATA cards after it give their (empty) argument as the type as well.
  for (const Case& k : {Case{1, 3, 0, 9, "        "}, Case{2, 3, 7, 9, "        "},
                        Case{3, 3, 0, 9, "        "}}) {
    SCOPED_TRACE(k.kind);
    // The pass rewrites both buffers in place, so each kind starts from a fresh copy of the deck
    // and a blank file type.
    std::string d = deck, out = card("FI OUTMOVE DISK MJ030405 ");
    // The array is left unset here, so the 0 expected for FORENAME in kinds 1 and 3 has to be
    // written by rpl_deckfill itself.
    int32_t marks[RPL_PHKEYS + 1];
    rpl_deckfill(reinterpret_cast<unsigned char*>(d.data()), 10, k.kind, values(),
                 reinterpret_cast<unsigned char*>(out.data()), marks);
    EXPECT_EQ(marks[RPL_PHFORETYPE], k.m1);
    EXPECT_EQ(marks[RPL_PHFORENAME], k.m2);
    EXPECT_EQ(marks[RPL_PHFOREDATA], k.m7) << "the last card that holds it";
    EXPECT_EQ(asc(out.substr(25, 8)), k.type);
  }
  // The argument as the file type, upper-cased, or 8 blanks without one.
  for (auto [text, type] : {std::pair{"<FORETYPE=listing>", "LISTING "},
                            std::pair{"<FORETYPE=LONGTYPE12>", "LONGTYPE"},
                            std::pair{"<FORETYPE=>", "        "},
                            std::pair{"<FOREDATA abc>", " ABC    "}}) {
    // The argument starts right after the keyword and is cut to eight characters. FORETYPE=
    // includes its equals sign, but the blank after FOREDATA belongs to the argument, which gives
    // " ABC    " with a leading blank.
    std::string d = deck_card(text), out = card("FI OUTMOVE DISK MJ030405 ");
    int32_t marks[RPL_PHKEYS + 1];
    rpl_deckfill(reinterpret_cast<unsigned char*>(d.data()), 1, 2, values(),
                 reinterpret_cast<unsigned char*>(out.data()), marks);
    EXPECT_EQ(asc(out.substr(25, 8)), type) << text;
  }
}

TEST(DeckPlaceholders, RequiredKeywords) {
  // The marks build up through the test, so FOREDATA is still set when kind 2 passes. Kind 2 does
  // not depend on it: AKindTwoRequest composes from a deck without that card.
  int32_t marks[RPL_PHKEYS + 1] = {};
  EXPECT_FALSE(rpl_deckcheck(1, marks));
  EXPECT_FALSE(rpl_deckcheck(2, marks));
  EXPECT_TRUE(rpl_deckcheck(3, marks)) << "kind 3 requires nothing";
  marks[RPL_PHFOREDATA] = 4;
  EXPECT_TRUE(rpl_deckcheck(1, marks));
  marks[RPL_PHFORETYPE] = 2;
  EXPECT_FALSE(rpl_deckcheck(2, marks)) << "FORENAME as well";
  marks[RPL_PHFORENAME] = 3;
  EXPECT_TRUE(rpl_deckcheck(2, marks));
}

TEST(DeckPlaceholders, PasswordsLeftOutStayAsTheyStand) {
  RPL_PHVALUES v = values();
  v.acctpas = "PW";
  // This is the split between the stored and the sent request: the first pass fills everything but
  // the passwords, and the second fills just those on the same card.
  v.keys = RPL_PHALL & ~RPL_PHPASSWORDS;
  std::string d = deck_card("<ACCTUSR> <ACCTPAS> <HOSTPAS>");
  int32_t marks[RPL_PHKEYS + 1];
  rpl_deckfill(reinterpret_cast<unsigned char*>(d.data()), 1, 1, v, nullptr, marks);
  EXPECT_EQ(asc(d.substr(0, 72)), pad72("ABCDE     <ACCTPAS> <HOSTPAS>"));
  // The blanks left by the first pass keep <ACCTPAS> in columns 11-19, so PW lands in column 11
  // and HPASS in column 21.
  v.keys = RPL_PHPASSWORDS;
  rpl_deckfill(reinterpret_cast<unsigned char*>(d.data()), 1, 1, v, nullptr, marks);
  EXPECT_EQ(asc(d.substr(0, 72)), pad72("ABCDE     PW        HPASS"));
}

class DeckValues : public HrqTest {};

TEST_F(DeckValues, FromTheAreaAndTheLogOn) {
  // Clearing the field first leaves a NUL behind the eight characters, which the later
  // std::string(pltcom().group) needs to find its end.
  std::memset(pltcom().group, 0, 21);
  std::memcpy(pltcom().group, "PLOTGRP1", 8);
  std::memset(pltcom().subgroup, 0, 21);
  std::memcpy(pltcom().subgroup, "subgroup", 8);
  std::strcpy(kfs_logon.login, "alice");
  std::strcpy(kfs_sessdef.password, "secret");
  RPL_PHVALUES v;
  rpl_deckvalues(v, false);
  // The group value is cut to four characters and the subgroup value to six. Neither cut may reach
  // the request area, which the group check below confirms.
  EXPECT_EQ(v.group, "PLOT");
  EXPECT_EQ(v.subgroup, "subgro") << "as stored";
  EXPECT_EQ(std::string(pltcom().group), "PLOTGRP1") << "the field keeps its text";
  EXPECT_EQ(v.acctusr, "ALICE");
  // Without ownlogon the host user and password come from the log-on, upper-cased like the account
  // values.
  EXPECT_EQ(v.hostusr, "ALICE");
  EXPECT_EQ(v.acctpas, "") << "no password unless asked for";
  EXPECT_EQ(v.keys & RPL_PHPASSWORDS, 0u);
  RPL_PHVALUES w;
  rpl_deckvalues(w, true);
  EXPECT_EQ(w.acctpas, "SECRET");
  EXPECT_EQ(w.hostpas, "SECRET");
  // With ownlogon set, the host pair comes from the request area instead. The user ends at its
  // NUL, so the blanks behind "hu" are dropped, while the password uses all eight characters.
  pltcom().ownlogon = 1;
  std::memcpy(pltcom().hostuser, "hu\0     ", 8);
  std::memcpy(pltcom().hostpass, "hostpw99", 8);
  RPL_PHVALUES x;
  rpl_deckvalues(x, true);
  EXPECT_EQ(x.hostusr, "HU");
  EXPECT_EQ(x.hostpas, "HOSTPW99");
  // The log-on and session records are global, so the values set here would otherwise carry over
  // into later tests.
  std::memset(kfs_logon.login, 0, sizeof kfs_logon.login);
  std::memset(kfs_sessdef.password, 0, sizeof kfs_sessdef.password);
}

// Random cards with random placeholders: columns 73-80 never change, and the pass never
// writes outside the deck.
TEST(DeckPlaceholders, RandomCardsKeepColumns73To80) {
  // The fixed seed makes a failing round repeat with the same cards.
  std::mt19937 rng(12345);
  const char* keys[] = {"FORETYPE=", "FORENAME", "GROUP", "SUBGRP", "ACCTUSR", "ACCTPAS",
                        "FOREDATA",  "HOSTUSR",  "HOSTPAS", "NOSUCH"};
  const char flags[] = {'V', 'F', 'X', 'v', 'f', ' '};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    while (text.size() < 72) {
      const int what = static_cast<int>(rng() % 4);
      if (what == 0) {
        text += "<" + std::string(keys[rng() % 10]) + flags[rng() % 6] + ">";
      } else if (what == 1) {
        // Stray brackets produce unclosed, nested and empty placeholders.
        text += static_cast<char>("<>ab "[rng() % 5]);
      } else {
        text += std::string(rng() % 6, 'x');
      }
    }
    RPL_PHVALUES v = values();
    // Lengths run from 0 to 24, so values may be empty, shorter or longer than their placeholders,
    // up to the full width of the F form.
    v.acctusr = std::string(rng() % 25, 'U');
    v.hostpas = std::string(rng() % 25, 'P');
    v.acctpas = std::string(rng() % 25, 'Q');
    // Three guard bytes stand on each side of the card, which puts it at offsets 3-82 and its
    // columns 73-80 at offsets 75-82. Cutting the text at 72 can also split a placeholder at the
    // edge.
    std::string deck = "\x01\x02\x03" + deck_card(text.substr(0, 72)) + "\x04\x05\x06";
    std::string out = card("FI OUTMOVE DISK MJ030405 ");
    int32_t marks[RPL_PHKEYS + 1];
    rpl_deckfill(reinterpret_cast<unsigned char*>(deck.data()) + 3, 1,
                 static_cast<int32_t>(rng() % 3) + 1, v,
                 reinterpret_cast<unsigned char*>(out.data()), marks);
    ASSERT_EQ(deck.substr(0, 3), "\x01\x02\x03");
    ASSERT_EQ(deck.substr(75, 8), std::string(8, '\xAA')) << text;
    ASSERT_EQ(deck.substr(83), "\x04\x05\x06");
    // card leaves columns 73-80 zero, so a file type written too far to the right would show here.
    ASSERT_EQ(out.substr(72), std::string(8, '\0'));
  }
}

}  // namespace
