#include "ui/cvtext.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "datatran/common/dtrpt.h"
#include "ui/cvmap.h"
#include "support/lang_fixture.h"

namespace {

// One glibc conversion of the whole input; false when it fails or leaves a rest.
bool glibc(const char* from, const char* to, const std::string& in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string src = in;
  char buf[64];
  char* ip = src.data();
  size_t il = src.size();
  char* op = buf;
  size_t ol = sizeof buf;
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  bool ok = r != static_cast<size_t>(-1) && il == 0;
  if (ok) ok = iconv(cd, nullptr, nullptr, &op, &ol) != static_cast<size_t>(-1);
  iconv_close(cd);
  out.assign(buf, static_cast<size_t>(op - buf));
  return ok;
}

std::string hex(const std::string& s) {
  std::string h;
  char b[4];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02X", c);
    h += b;
  }
  return h;
}

// Where the tables (from Python's codecs) and glibc differ, by kind, with the reviewed count:
//   listed: the native sequences named here;
//   pua: glibc decodes to a private-use character (the extensions of some tables);
//   dup: both encode, the tables choose another sequence that glibc decodes to the same
//        character (a character with two codes);
//   oneway: glibc encodes a character that its own decoder does not give back (a best fit);
//   extra: the tables encode a character that glibc does not;
//   pua_enc: glibc encodes a private-use character that the tables do not.
struct Codec {
  uint32_t cp;
  const char* iconv_name;
  std::set<std::string> listed;
  int32_t pua, dup, oneway, extra, pua_enc;
};

const Codec codecs[] = {
    // The five undefined bytes are the C1 controls of their value.
    {1252, "CP1252", {"81", "8D", "8F", "90", "9D"}, 0, 0, 0, 0, 0},
    // Single bytes that Windows maps and the Python table leaves out.
    // glibc's one-way U+00A5 and U+203E (to 5C and 7E) are the tables' too.
    {932, "CP932", {"80", "A0", "FD", "FE", "FF"}, 0, 373, 1, 0, 0},
    {950, "CP950", {"80"}, 408, 0, 0, 258, 408},
    {936, "GBK", {"80"}, 0, 0, 0, 0, 0},  // glibc has the euro sign at 80
    {949, "CP949", {}, 0, 0, 0, 0, 0},
};

std::string raw_of(const std::string& h) {
  std::string raw;
  for (size_t i = 0; i + 1 < h.size(); i += 2)
    raw += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
  return raw;
}

// The character glibc decodes a native sequence to, 0 when none.
uint32_t glibc_char(const char* set, const std::string& seq) {
  std::string u;
  if (!glibc(set, "UCS-2BE", seq, u) || u.size() != 2) return 0;
  return static_cast<uint32_t>(static_cast<unsigned char>(u[0]) << 8 |
                               static_cast<unsigned char>(u[1]));
}

struct AgainstGlibc : ::testing::TestWithParam<Codec> {
  LangInstall inst;
};

TEST_P(AgainstGlibc, EveryOneAndTwoByteSequence) {
  const Codec& c = GetParam();
  ASSERT_EQ(inst.start(c.cp), 0);
  int32_t pua = 0;
  std::set<std::string> listed;
  auto check = [&](const std::string& seq) {
    uint32_t g = glibc_char(c.iconv_name, seq);
    if (g == 0) return;  // glibc has no one character for it
    TEXT16 out[CV_MAXUNITS + 1];
    int32_t st = -1;
    cs_nat2ucs(2, 0, seq.c_str(), out, st);
    std::vector<uint16_t> got = units(out);
    if (st == 0 && got.size() == 1 && got[0] == g) return;
    if (c.listed.count(hex(seq)) != 0) {
      listed.insert(hex(seq));
    } else if (g >= 0xE000 && g <= 0xF8FF) {
      ++pua;
    } else {
      ADD_FAILURE() << hex(seq) << ": tables " << (got.empty() ? 0 : got[0]) << " st " << st
                    << ", glibc " << g;
    }
  };
  for (int b = 1; b < 256; ++b) check(std::string(1, static_cast<char>(b)));
  for (int lead = 0x81; lead < 0x100; ++lead)
    for (int trail = 0x40; trail < 0x100; ++trail)
      check(std::string{static_cast<char>(lead), static_cast<char>(trail)});
  EXPECT_EQ(pua, c.pua);
  for (const std::string& seq : c.listed)
    if (glibc_char(c.iconv_name, raw_of(seq)) != 0) {
      EXPECT_EQ(listed.count(seq), 1u) << seq;
    }
}

TEST_P(AgainstGlibc, EveryBmpCharacter) {
  const Codec& c = GetParam();
  ASSERT_EQ(inst.start(c.cp), 0);
  int32_t dup = 0, oneway = 0, extra = 0, pua_enc = 0;
  for (uint32_t u = 1; u < 0x10000; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    std::string be{static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
    std::string want;
    bool ok = glibc("UCS-2BE", c.iconv_name, be, want);
    TEXT16 src[2] = {TEXT16::of(static_cast<uint16_t>(u)), TX_END};
    char out[CV_MAXBYTES + 2];
    int32_t st = -1;
    uc2nat_text(0, src, out, st);
    std::string got(out);
    bool ours = st == 0 && !(got == "?" && u != '?');
    if (ok == ours && (!ok || got == want)) continue;
    if (ours && c.listed.count(hex(got)) != 0) continue;
    if (ok && !ours && c.listed.count(hex(want)) != 0) continue;
    if (ok && ours && glibc_char(c.iconv_name, got) == u) {
      ++dup;
    } else if (ok && !ours && u >= 0xE000 && u <= 0xF8FF) {
      ++pua_enc;
    } else if (ok && !ours && glibc_char(c.iconv_name, want) != u) {
      ++oneway;
    } else if (!ok && ours) {
      ++extra;
    } else {
      ADD_FAILURE() << "U+" << std::hex << u << ": tables " << hex(got) << " st " << std::dec << st
                    << ", glibc " << (ok ? hex(want) : std::string("none"));
    }
  }
  EXPECT_EQ(dup, c.dup);
  EXPECT_EQ(oneway, c.oneway);
  EXPECT_EQ(extra, c.extra);
  EXPECT_EQ(pua_enc, c.pua_enc);
}

INSTANTIATE_TEST_SUITE_P(CodePages, AgainstGlibc, ::testing::ValuesIn(codecs),
                         [](const auto& info) { return std::string(info.param.iconv_name); });

struct Convert : ::testing::Test {
  LangInstall inst;
};

TEST_F(Convert, NativeTextToSixteenBits) {
  ASSERT_EQ(inst.start(932, "Japanese"), 0);
  TEXT16 out[CV_MAXUNITS + 1];
  int32_t st = -1;
  cs_nat2ucs(2, 0, "A\x82\x60\x81\x40", out, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(units(out), (std::vector<uint16_t>{0x41, 0xFF21, 0x3000}));
  cs_nat2ucs(1, 0, "A\x82", out, st);
  EXPECT_EQ(st, 4) << "a cut-off character";
  EXPECT_EQ(units(out), (std::vector<uint16_t>{0x41}));
  std::string longer(300, 'x');
  cs_nat2ucs(2, 0, longer.c_str(), out, st);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(units(out).size(), 256u);
  // Selector 5: UCS1 passes 16-bit text through; the source is 16-bit text.
  auto wide = t16({0x3042, 0xF716, 0x41});
  cs_nat2ucs(5, 0, wide.data(), out, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(units(out), (std::vector<uint16_t>{0x3042, 0xF716, 0x41}));
  // Selector 4: the first host code set 6 (no table here), else the second one, 128.
  cs_nat2ucs(4, 1, "A", out, st);
  EXPECT_EQ(st, 3);
  write_file(inst.tables + "/ZEL-932_UCS-2.map", "0041 FF21\n");
  cs_nat2ucs(4, 2, wide.data() + 2, out, st);  // class 4: the source is 16-bit text
  EXPECT_EQ(st, 0);
  EXPECT_EQ(units(out), (std::vector<uint16_t>{0xFF21}));
  ASSERT_NE(cv_current(1), nullptr);
  EXPECT_EQ(cv_current(1)->cset, 932) << "the native converter is current again";
}

TEST_F(Convert, SixteenBitsToNative) {
  ASSERT_EQ(inst.start(1252), 0);
  auto t = t16({'c', 'a', 'f', 0xE9, 0x20AC, 0x3042});
  char out[CV_MAXBYTES + 2];
  int32_t cs = 0, st = -1;
  uc2nat(&cs, reinterpret_cast<const uint16_t*>(t.data()), out, &st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(out, "caf\xE9\x80?");
  // A byte count variant stops at the first unmapped character.
  int32_t left = 12, len = -1;
  cs_ucs2natn(4, 1252, t.data(), left, out, len, st);
  EXPECT_EQ(len, 5);
  EXPECT_EQ(left, 2);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(std::string(out, 7), std::string("caf\xE9\x80\0\0", 7));
  left = 3;
  cs_ucs2natn(3, 1252, "ab\xE9", left, out, len, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(len, 6);
  cs_ucs2natn(3, 932, "ab", left, out, len, st);
  EXPECT_EQ(st, 0) << "the tables of SJIS are there";
  cs_ucs2natn(7, 0, "ab", left, out, len, st);
  EXPECT_EQ(st, 3);
}

TEST_F(Convert, AHostIdentifierWithYenAndOverlineReachesCodePage932) {
  // Host name bytes "A", yen, "B", overline, "C" (the host's 5B and A1) through the host name
  // set's table: the yen sign and the overline become the single-byte Roman set's 5C and 7E.
  ASSERT_EQ(inst.start(932, "Japanese"), 0);
  TEXT16 wide[CV_MAXUNITS + 1];
  int32_t st = -1;
  cs_nat2ucs(3, 1202, "\xC1\x5B\xC2\xA1\xC3", wide, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(units(wide), (std::vector<uint16_t>{'A', 0xA5, 'B', 0x203E, 'C'}));
  char nat[CV_MAXBYTES + 2];
  uc2nat_text(932, wide, nat, st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(nat,
               "A\x5C"
               "B\x7E"
               "C");
  // The native bytes still read back as the one character each has: backslash and tilde.
  TEXT16 back[CV_MAXUNITS + 1];
  cs_nat2ucs(2, 0, nat, back, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(units(back), (std::vector<uint16_t>{'A', 0x5C, 'B', 0x7E, 'C'}));
}

TEST_F(Convert, FallbackKinds) {
  ASSERT_EQ(inst.start(932, "Japanese"), 0);
  // Selector 1 with a second input code set that holds what the first cannot.
  langwords.input = 1252;
  langwords.input2 = 932;
  char out[CV_MAXBYTES + 2];
  int32_t kind = 0, st = -1;
  auto latin = t16({'e', 0xE9});
  cs_ucs2nat(1, latin.data(), out, kind, st);
  EXPECT_EQ(kind, 1);
  EXPECT_STREQ(out, "e\xE9");
  auto kana = t16({'a', 0x3042});
  cs_ucs2nat(1, kana.data(), out, kind, st);
  EXPECT_EQ(kind, 4);
  EXPECT_STREQ(out, "a\x82\xA0");
  cs_ucs2nat(2, kana.data(), out, kind, st);
  EXPECT_EQ(kind, 2) << "SJIS is the native code set, of class 2";
  auto neither = t16({0x3042, 0x0E01});  // Thai is in neither set
  cs_ucs2nat(1, neither.data(), out, kind, st);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(units(reinterpret_cast<const TEXT16*>(out)), (std::vector<uint16_t>{0x3042, 0x0E01}));
  cs_ucs2nat(2, neither.data(), out, kind, st);
  EXPECT_EQ(kind, 3) << "selector 2 has no secondary code set";
}

TEST_F(Convert, NamesWithoutANameTableAreCopied) {
  ASSERT_EQ(inst.start(932, "Japanese"), 0);
  char out[CV_MAXBYTES + 2];
  for (int32_t dir : {0, 1}) {
    std::memset(out, '#', sizeof out);
    ntxcpy(&dir, out, "MODEL\x82\xA0");
    EXPECT_STREQ(out, "MODEL\x82\xA0");
  }
  EXPECT_EQ(cv_current(1)->cset, 932);
  EXPECT_EQ(cv_current(2)->cset, 932);
  // With name tables the name is converted (an identity here, with one change).
  write_file(inst.tables + "/NAME-932_UCS-2.map", "41 0042\n4D 004D\n");
  write_file(inst.tables + "/UCS-2_NAME-932.map", "0041 41\n004D 4D\n3042 4D\n");
  int32_t dir = 0;
  ntxcpy(&dir, out, "AM");
  EXPECT_STREQ(out, "BM");
  dir = 1;
  ntxcpy(&dir, out, "\x82\xA0M");
  EXPECT_STREQ(out, "MM");
  ntxcpy(&dir, out, "B");  // not in the name set: the table's default
  EXPECT_STREQ(out, "\x1A");
}

// A name result ends with two NUL bytes, as uc2nat ends its result, whether the name was
// converted or copied; nothing after them is written, also for a name of 1024 bytes.
TEST_F(Convert, NameResultsEndWithTwoNulBytes) {
  ASSERT_EQ(inst.start(932, "Japanese"), 0);
  char out[CV_MAXBYTES + 3];
  auto run = [&](int32_t dir, const std::string& name) {
    std::memset(out, '#', sizeof out);
    ntxcpy(&dir, out, name.c_str());
    return std::string(out, sizeof out);
  };
  auto ends = [](const std::string& r, std::size_t n) {
    return r[n] == '\0' && r[n + 1] == '\0' && r[n + 2] == '#';
  };
  // Copied: no name tables.
  for (int32_t dir : {0, 1}) EXPECT_TRUE(ends(run(dir, "MODEL"), 5)) << dir;
  const std::string longest(CV_MAXBYTES, 'A'), longer(CV_MAXBYTES + 10, 'A');
  EXPECT_TRUE(ends(run(1, longest), CV_MAXBYTES));
  const std::string cut = run(1, longer);
  EXPECT_EQ(cut.substr(0, CV_MAXBYTES), longest);
  EXPECT_EQ(cut[CV_MAXBYTES], '\0');
  EXPECT_EQ(cut[CV_MAXBYTES + 1], '\0');
  // Converted, in both directions.
  write_file(inst.tables + "/NAME-932_UCS-2.map", "41 0042\n4D 004D\n");
  write_file(inst.tables + "/UCS-2_NAME-932.map", "0041 41\n004D 4D\n3042 4D\n");
  std::string r = run(0, "AM");
  EXPECT_EQ(r.substr(0, 2), "BM");
  EXPECT_TRUE(ends(r, 2));
  r = run(1, "\x82\xA0M");
  EXPECT_EQ(r.substr(0, 2), "MM");
  EXPECT_TRUE(ends(r, 2));
}

TEST(Ebcdic, AgainstGlibcIbm037) {
  const std::map<int, int> a2e_diffs = {
      {0x04, 0x40}, {0x13, 0x40}, {0x5B, 0xAD}, {0x5D, 0xBD}, {0x5E, 0x40}};
  for (int b = 0; b < 256; ++b) {
    std::string e;
    bool ok = glibc("ISO-8859-1", "IBM037", std::string(1, static_cast<char>(b)), e);
    int want = b >= 0x80            ? 0x40
               : a2e_diffs.count(b) ? a2e_diffs.at(b)
                                    : (ok ? (unsigned char)e[0] : -1);
    EXPECT_EQ(cs_asc2ebc_table[b], want) << std::hex << b;
  }
  const std::map<int, int> e2a_diffs = {{0x13, 0x20}, {0x16, 0x1B}, {0x1C, 0x20}, {0x4F, 0x21},
                                        {0xB0, 0x20}, {0xBA, 0x20}, {0xBB, 0x20}, {0x0A, 0x11},
                                        {0x22, 0x1C}, {0x41, 0x5B}, {0x4A, 0x3F}, {0x51, 0x21},
                                        {0x5F, 0x5E}, {0x69, 0x7C}, {0x6A, 0x5D}, {0xAD, 0x5B},
                                        {0xBD, 0x5D}, {0xCC, 0x3F}, {0xCE, 0x3F}};
  for (int b = 0; b < 256; ++b) {
    std::string a;
    bool ok = glibc("IBM037", "ISO-8859-1", std::string(1, static_cast<char>(b)), a);
    int c = ok ? static_cast<unsigned char>(a[0]) : 0x100;
    int want = e2a_diffs.count(b) ? e2a_diffs.at(b) : (c < 0x80 ? c : 0x20);
    EXPECT_EQ(cs_ebc2asc_table[b], want) << std::hex << b;
  }
  uint8_t out[8];
  EXPECT_EQ(cs_asc2ebc("A[\xC9", out), 3);
  EXPECT_EQ(out[0], 0xC1);
  EXPECT_EQ(out[1], 0xAD);
  EXPECT_EQ(out[2], 0x40) << "above 7F: the EBCDIC blank";
  uint8_t back[3];
  cs_ebc2asc(3, out, back);
  EXPECT_EQ(back[0], 'A');
  EXPECT_EQ(back[1], '[');
  EXPECT_EQ(back[2], ' ');
}

TEST(Unconvertible, HexCodesAreListedOnce) {
  blkall();
  tx_hexcode("x=8140", 4, 3);
  tx_hexcode("x=8140", 4, 3);
  tx_hexcode("E9", 2, 1);
  tx_hexcode("zz", 2, 1);    // no digits there
  tx_hexcode("81", 4, 1);    // too short for four
  tx_hexcode("8140", 4, 0);  // no column 0
  EXPECT_EQ(dt_unconvcount(), 2);
  EXPECT_EQ(DTRPT.unconv, 3) << "the next free place";
  EXPECT_EQ(std::string(dt_unconv.code[0], 4), "8140");
  EXPECT_EQ(std::string(dt_unconv.code[1], 4), "E9  ");
  EXPECT_EQ(std::string(dt_unconv.code[2], 4), "    ");
  for (int k = 0; k < 60; ++k) {
    char t[8];
    std::snprintf(t, sizeof t, "%04X", 0x1000 + k);
    tx_hexcode(t, 4, 1);
  }
  EXPECT_EQ(dt_unconvcount(), DT_UNCONVMAX);
}

}  // namespace
