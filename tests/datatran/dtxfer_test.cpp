// Transfer files: card images to the stream layout and back, through the loaded library.
#include "datatran/export/dtxfer.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/instroot.h"
#include "support/tempdir.h"
#include "tavrin.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

// EBCDIC of the few characters the fixtures use.
char ebc(char c) {
  if (c >= 'A' && c <= 'I') return static_cast<char>(0xC1 + (c - 'A'));
  if (c >= 'J' && c <= 'R') return static_cast<char>(0xD1 + (c - 'J'));
  if (c >= 'S' && c <= 'Z') return static_cast<char>(0xE2 + (c - 'S'));
  if (c >= '0' && c <= '9') return static_cast<char>(0xF0 + (c - '0'));
  return '\x40';
}
// Gives exactly len bytes: shorter text is filled up with EBCDIC blanks and longer text is cut.
Bytes etext(const std::string& s, size_t len) {
  Bytes b(len, '\x40');
  for (size_t i = 0; i < s.size() && i < len; ++i) b[i] = ebc(s[i]);
  return b;
}
// High byte first whatever the host's byte order, as counts and data words are stored in the
// files.
Bytes be(uint32_t w) {
  return Bytes{static_cast<char>(w >> 24), static_cast<char>(w >> 16), static_cast<char>(w >> 8),
               static_cast<char>(w)};
}
const Bytes kEndWord("\x40\xC5\xD5\xC4", 4);

Bytes header() { return etext("HDR TRANSFER", 20); }
// 108 bytes: the name in 0-19, eight filler bytes, the word count n in 28-31, then bytes that each
// hold their own offset (32 to 107), so a shifted or cut copy shows up in a comparison.
Bytes member_header(const std::string& name, uint32_t n) {
  Bytes h = etext(name, 20) + Bytes(8, '\x11') + be(n);
  for (int i = 32; i < 108; ++i) h += static_cast<char>(i);
  return h;
}
// Every word has a different value, so lost, repeated or swapped words are noticed.
Bytes data(uint32_t n) {
  Bytes d;
  for (uint32_t i = 0; i < n; ++i) d += be(0x01020300u + i);
  return d;
}
// As long as a member header, 4 + 4 + 12 + 88 = 108 bytes, with the END word in bytes 4-7, where a
// member header has part of its name.
Bytes end_record() { return Bytes(4, '\x40') + kEndWord + Bytes(12, '\x40') + Bytes(88, '\x07'); }
// Cards of a piece: filled up with blanks to whole cards.
Bytes cards(const Bytes& b) {
  // Rounds up to a multiple of 80: 20 bytes become 80, 84 become 160, and 80 stay 80 with no blank
  // card added.
  Bytes c = b;
  c.resize((b.size() + 79) / 80 * 80, '\x40');
  return c;
}
// Pieces follow each other without filling. For {3} that is 20 + 108 + 12 + 108 = 248 bytes.
Bytes stream_of(const std::vector<uint32_t>& ns) {
  Bytes s = header();
  int k = 0;
  for (uint32_t n : ns) s += member_header("M" + std::to_string(++k), n) + data(n);
  return s + end_record();
}
// Same pieces as stream_of, but each one starts on a new card. For {3} that is 80 + 160 + 80 + 160
// = 480 bytes.
Bytes cards_of(const std::vector<uint32_t>& ns) {
  Bytes s = cards(header());
  int k = 0;
  for (uint32_t n : ns) s += cards(member_header("M" + std::to_string(++k), n)) + cards(data(n));
  return s + cards(end_record());
}

// A file that cannot be opened reads as an empty string, so tests that care whether a file exists
// ask fs::exists as well.
Bytes slurp(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the next call opens it.
void spit(const std::string& p, const Bytes& b) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << b;
}

using Xfer = void (*)(const char*, const char*, int32_t*);
using Check = void (*)(const char*, int32_t*);

class DtXfer : public ::testing::Test {
 protected:
  TempDir dir;
  EnvGuard root{"ZLD_ROOT"};
  void* lib = nullptr;
  Xfer rcv = nullptr, xmit = nullptr;
  Check check = nullptr;
  std::string temp;
  void SetUp() override {
    temp = dir / "DATATRAN/TEMP";
    fs::create_directories(temp);
    // The root directory is set, and the cached one started again, before the library is loaded
    // and any transfer runs, so that work files land in this test's own DATATRAN/TEMP.
    root.set(dir.path);
    rootcache_start();
    // RTLD_NOW resolves the library's functions at load time, so a missing symbol fails here with
    // a dlerror text and not in the middle of a test.
    lib = dlopen(TAVRIN_BINARY_DIR "/libTAVRIN.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    rcv = reinterpret_cast<Xfer>(dlsym(lib, "bdtrcv"));
    xmit = reinterpret_cast<Xfer>(dlsym(lib, "nrxmit"));
    ASSERT_NE(rcv, nullptr);
    check = reinterpret_cast<Check>(dlsym(lib, "filechk"));
    ASSERT_NE(xmit, nullptr);
    ASSERT_NE(check, nullptr);
  }
  void TearDown() override {
    if (lib != nullptr) dlclose(lib);
    rootcache_start();
  }
  std::string at(const char* n) const { return dir / n; }
  bool temp_empty() const { return fs::is_empty(temp); }
};

TEST_F(DtXfer, OneMemberOfThreeWords) {
  spit(at("in.crd"), cards_of({3}));
  int32_t st = -9;
  rcv(at("in.crd").c_str(), at("out.nur").c_str(), &st);
  EXPECT_EQ(st, 0);
  const Bytes s = slurp(at("out.nur"));
  EXPECT_EQ(s.size(), 248u);
  EXPECT_EQ(s, stream_of({3}));
  int members = 0, mst = 0;
  {
    // The copy routine is also called directly on descriptors, because the library entry point
    // gives back a status but no member count.
    const int in = ::open(at("in.crd").c_str(), O_RDONLY);
    const int out = ::open(at("x.nur").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    dt_rcvcopy(in, out, members, mst);
    ::close(in);
    ::close(out);
  }
  EXPECT_EQ(mst, 0);
  EXPECT_EQ(members, 1);
}

// A header followed at once by the end record is a valid transfer with nothing in it. The copy
// routine still writes header and end record, but the entry point reports 0, makes no output file
// and leaves the input alone.
TEST_F(DtXfer, EndFirstCopiesNoMember) {
  spit(at("in.crd"), cards(header()) + cards(end_record()));
  int members = -1, st = -1;
  const int in = ::open(at("in.crd").c_str(), O_RDONLY);
  const int out = ::open(at("x.nur").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  dt_rcvcopy(in, out, members, st);
  ::close(in);
  ::close(out);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(members, 0);
  EXPECT_EQ(slurp(at("x.nur")), header() + end_record());  // 20 + 108
  rcv(at("in.crd").c_str(), at("out.nur").c_str(), &st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(fs::exists(at("out.nur")));
  EXPECT_EQ(slurp(at("in.crd")), cards(header()) + cards(end_record()));
}

// With an empty output name the result takes the place of the input, and no work file may stay
// behind in TEMP. The 21-word member adds a partly filled card, whose blanks must go in one
// direction and come back in the other.
TEST_F(DtXfer, AnEmptyOutputReplacesTheInput) {
  spit(at("f"), cards_of({3, 21}));
  int32_t st = -1;
  rcv(at("f").c_str(), "", &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(slurp(at("f")), stream_of({3, 21}));
  EXPECT_TRUE(temp_empty());
  xmit(at("f").c_str(), "", &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(slurp(at("f")), cards_of({3, 21}));  // cards -> stream -> cards
  EXPECT_TRUE(temp_empty());
}

TEST_F(DtXfer, TwentyOneWordsMakeTwoCards) {
  spit(at("s"), stream_of({21}));
  int32_t st = -1;
  xmit(at("s").c_str(), at("c").c_str(), &st);
  ASSERT_EQ(st, 0);
  const Bytes c = slurp(at("c"));
  ASSERT_EQ(c.size(), 80u * (1 + 2 + 2 + 2));
  // Cards 0 to 2 hold the file header and the member header, so the data starts on card 3. Its 84
  // bytes fill that card and put 4 bytes on card 4, followed by 76 blanks.
  const Bytes second = c.substr(80 * 4, 80);
  EXPECT_EQ(second.substr(0, 4), data(21).substr(80, 4));
  EXPECT_EQ(second.substr(4), Bytes(76, '\x40'));
}

TEST_F(DtXfer, AShortStreamHeaderGivesAnEmptyCardFile) {
  // 19 bytes are one short of the 20-byte header. This is not an error: the status is 0 and the
  // output exists with no bytes.
  spit(at("s"), header().substr(0, 19));
  int32_t st = -1;
  xmit(at("s").c_str(), at("c").c_str(), &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(fs::file_size(at("c")), 0u);
}

TEST_F(DtXfer, ALongerNamedOutputIsCut) {
  spit(at("s"), stream_of({3}));
  // The old file is longer than either result (480 and 248 bytes), so its tail would survive if
  // the output were written over without being cut.
  spit(at("c"), Bytes(5000, 'Z'));
  int32_t st = -1;
  xmit(at("s").c_str(), at("c").c_str(), &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(slurp(at("c")), cards_of({3}));
  spit(at("n"), Bytes(5000, 'Z'));
  spit(at("k"), cards_of({3}));
  rcv(at("k").c_str(), at("n").c_str(), &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(slurp(at("n")), stream_of({3}));
}

TEST_F(DtXfer, MalformedInputsLeaveNoOutput) {
  const Bytes good = cards_of({3});
  const Bytes zero = cards(header()) + cards(member_header("M1", 0)) + cards(end_record());
  const Bytes big = cards(header()) + cards(member_header("M1", 60000)) + cards(data(5));
  // The header promises 30 words, 120 bytes or two cards, but one data card follows.
  const Bytes shortdata = cards(header()) + cards(member_header("M1", 30)) + cards(data(3));
  const Bytes shortlast = good.substr(0, good.size() - 10);
  // Dropping the last 160 bytes removes exactly the end record, so the file stops between pieces.
  // That gives -1, while a piece that breaks off gives -2.
  const Bytes afterdata = good.substr(0, good.size() - 160);
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t status;
  };
  const Case rcases[] = {{"n = 0", zero, -2},
                         {"n = 60000", big, -2},
                         {"short data", shortdata, -2},
                         {"short last piece", shortlast, -2},
                         {"ends after data", afterdata, -1},
                         {"short header card", Bytes(50, '\x40'), -2}};
  for (const Case& c : rcases) {
    // Each case runs with a named output and in place. Either way a failure must leave no output,
    // no work file and an unchanged input.
    for (const char* out : {"named", ""}) {
      spit(at("in"), c.bytes);
      const std::string o = *out == '\0' ? std::string() : at(out);
      int32_t st = 0;
      rcv(at("in").c_str(), o.c_str(), &st);
      EXPECT_EQ(st, c.status) << c.what;
      EXPECT_FALSE(fs::exists(at("named"))) << c.what;
      EXPECT_TRUE(temp_empty()) << c.what;
      EXPECT_EQ(slurp(at("in")), c.bytes) << c.what;
    }
  }
  const Bytes sgood = stream_of({3});
  // The other direction has one failure status, 1, for all of these, including a stream that stops
  // right after its data (20 + 108 + 12 bytes).
  const Case xcases[] = {{"n = 0", header() + member_header("M1", 0) + end_record(), 1},
                         {"n = 60000", header() + member_header("M1", 60000) + data(9), 1},
                         {"short data", header() + member_header("M1", 30) + data(3), 1},
                         {"no END", sgood.substr(0, 20 + 108 + 12), 1}};
  for (const Case& c : xcases) {
    for (const char* out : {"named", ""}) {
      spit(at("in"), c.bytes);
      const std::string o = *out == '\0' ? std::string() : at(out);
      int32_t st = 0;
      xmit(at("in").c_str(), o.c_str(), &st);
      EXPECT_EQ(st, c.status) << c.what;
      EXPECT_FALSE(fs::exists(at("named"))) << c.what;
      EXPECT_TRUE(temp_empty()) << c.what;
      EXPECT_EQ(slurp(at("in")), c.bytes) << c.what;
    }
  }
  // Missing and empty inputs.
  int32_t st = -1;
  // A missing input counts as success for bdtrcv but gives 1 from nrxmit, and an empty one is
  // treated the same way.
  rcv(at("none").c_str(), "", &st);
  EXPECT_EQ(st, 0);
  xmit(at("none").c_str(), "", &st);
  EXPECT_EQ(st, 1);
  spit(at("empty"), "");
  xmit(at("empty").c_str(), "", &st);
  EXPECT_EQ(st, 1);
  rcv(at("empty").c_str(), "", &st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(fs::exists(at("empty")));  // the empty input is removed
}

TEST_F(DtXfer, AShortEndRecordIsRebuilt) {
  // Keeps 30 of the 108 bytes of the end record: its first 20, with the END word, and 10 of the
  // 0x07 bytes.
  const Bytes s = stream_of({2}).substr(0, 20 + 108 + 8 + 30);
  spit(at("s"), s);
  int32_t st = -1;
  xmit(at("s").c_str(), at("c").c_str(), &st);
  ASSERT_EQ(st, 0);
  const Bytes c = slurp(at("c"));
  // The last 88 bytes come from the preceding member header, bytes 20 to 107. The 0x07 bytes that
  // were present do not survive.
  const Bytes rebuilt = Bytes(4, '\x40') + kEndWord + Bytes(12, '\x40') +
                        member_header("M1", 2).substr(20);
  EXPECT_EQ(c.substr(c.size() - 160), cards(rebuilt));
}

TEST_F(DtXfer, APlantedLinkIsNeitherFollowedNorRemoved) {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  const std::string victim = at("victim");
  spit(victim, "keep");
  std::vector<std::string> links;
  for (int d = 0; d <= 2; ++d) {  // this minute and the next ones
    std::tm u = t;
    // mktime brings the raised minute back into range, carrying into hour and day, and sets
    // tm_yday again; minute 59 plus 1 would otherwise give a name ending in 60.
    u.tm_min += d;
    std::mktime(&u);
    char name[64];
    std::snprintf(name, sizeof name, "dtf%04d%03d%02d%02d", u.tm_year + 1900, u.tm_yday + 1,
                  u.tm_hour, u.tm_min);
    links.push_back(temp + "/" + name);
    fs::create_symlink(victim, links.back());
  }
  spit(at("f"), cards_of({3}));
  int32_t st = -1;
  // Working in place needs a file in TEMP, so this call meets the links. It must still succeed
  // without writing through them.
  rcv(at("f").c_str(), "", &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(slurp(at("f")), stream_of({3}));
  EXPECT_EQ(slurp(victim), "keep");
  for (const std::string& l : links) EXPECT_TRUE(fs::is_symlink(l)) << l;
}

TEST_F(DtXfer, FileCheckTellsCardImages) {
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t status;
  };
  // In a card file the first member's count is at bytes 108-111, one 80-byte card plus 28. Counts
  // from 1 to 59,999 pass, even with no data behind the header. In the stream layout those bytes
  // are filler, 0x58595A5B, far above the limit, and 111 bytes cut the count short.
  const Case cases[] = {
      {"card file", cards_of({3}), 0},
      {"first member of 59,999 words", cards(header()) + cards(member_header("M1", 59999)), 0},
      {"first member of 60,000 words", cards(header()) + cards(member_header("M1", 60000)), 1},
      {"first member of 0 words", cards(header()) + cards(member_header("M1", 0)), 1},
      {"stream layout", stream_of({3}), 1},
      {"short", cards_of({3}).substr(0, 111), 1}};
  for (const Case& c : cases) {
    spit(at("f"), c.bytes);
    int32_t st = -1;
    check(at("f").c_str(), &st);
    EXPECT_EQ(st, c.status) << c.what;
  }
  int32_t st = -1;
  // Missing and empty files give 0 like a card file, so status 0 alone does not prove that there
  // is something to read.
  check(at("missing").c_str(), &st);
  EXPECT_EQ(st, 0);
  spit(at("empty"), "");
  check(at("empty").c_str(), &st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(fs::exists(at("empty")));
}

TEST(DtBufWrite, PiecesBecomeCards) {
  TempDir d;
  const std::string p = d / "o";
  const int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  const Bytes b = data(30);  // 120 bytes
  int32_t st = -1;
  // A length of 0 gives status 1 and writes nothing, as the file contents at the end confirm.
  dt_bufwrite(fd, reinterpret_cast<const unsigned char*>(b.data()), 0, st);
  EXPECT_EQ(st, 1);
  dt_bufwrite(fd, reinterpret_cast<const unsigned char*>(b.data()), 120, st);
  EXPECT_EQ(st, 0);
  dt_bufwrite(fd, reinterpret_cast<const unsigned char*>(b.data()), 80, st);
  EXPECT_EQ(st, 0);
  ::close(fd);
  // 120 bytes became two cards with 40 blanks at the end; 80 bytes became one card without
  // filling.
  EXPECT_EQ(slurp(p), cards(b) + b.substr(0, 80));
}

}  // namespace
