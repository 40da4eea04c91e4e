// Transfer files: card images to the stream layout and back, through the loaded library.
#include "datatran/control/dtxfer.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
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
  // EBCDIC letters lie in three runs with gaps between them, so each run needs its own base: 'M'
  // is 0xD1 + 3 = 0xD4. Whatever is not an upper-case letter or a digit, lower case included,
  // becomes the blank 0x40.
  if (c >= 'A' && c <= 'I') return static_cast<char>(0xC1 + (c - 'A'));
  if (c >= 'J' && c <= 'R') return static_cast<char>(0xD1 + (c - 'J'));
  if (c >= 'S' && c <= 'Z') return static_cast<char>(0xE2 + (c - 'S'));
  if (c >= '0' && c <= '9') return static_cast<char>(0xF0 + (c - '0'));
  return '\x40';
}
// Gives exactly len bytes: longer text is cut and shorter text is filled with EBCDIC blanks.
// etext("M1", 20) is D4 F1 and 18 times 40.
Bytes etext(const std::string& s, size_t len) {
  Bytes b(len, '\x40');
  for (size_t i = 0; i < s.size() && i < len; ++i) b[i] = ebc(s[i]);
  return b;
}
// High byte first, whatever the byte order of the host: be(28) is 00 00 00 1C.
Bytes be(uint32_t w) {
  return Bytes{static_cast<char>(w >> 24), static_cast<char>(w >> 16), static_cast<char>(w >> 8),
               static_cast<char>(w)};
}
const Bytes kEndWord("\x40\xC5\xD5\xC4", 4);

Bytes header() { return etext("HDR TRANSFER", 20); }
// A member header is 20 name bytes, 8 filler bytes, the word count n at offsets 28-31 and 76 more
// bytes, 108 in all. Each byte from 32 on holds its own offset, so a copy shifted by even one byte
// fails the comparison.
Bytes member_header(const std::string& name, uint32_t n) {
  Bytes h = etext(name, 20) + Bytes(8, '\x11') + be(n);
  for (int i = 32; i < 108; ++i) h += static_cast<char>(i);
  return h;
}
// n words of 4 bytes, each one higher than the last, so a lost, repeated or swapped word shows up
// in a comparison.
Bytes data(uint32_t n) {
  Bytes d;
  for (uint32_t i = 0; i < n; ++i) d += be(0x01020300u + i);
  return d;
}
// 4 + 4 + 12 + 88 bytes give 108, the same length as a member header. The END word at offsets 4-7
// tells the two apart, in the place where a member header has part of its name.
Bytes end_record() { return Bytes(4, '\x40') + kEndWord + Bytes(12, '\x40') + Bytes(88, '\x07'); }
// Cards of a piece: filled up with blanks to whole cards.
Bytes cards(const Bytes& b) {
  // Rounds the length up to a multiple of 80: 12 bytes become 80, 108 become 160, 80 stay 80, and
  // an empty piece stays empty, without a blank card.
  Bytes c = b;
  c.resize((b.size() + 79) / 80 * 80, '\x40');
  return c;
}
// The pieces follow each other without padding. For {3} that is 20 + 108 + 12 + 108 = 248 bytes.
// Members are named M1, M2 and so on in list order.
Bytes stream_of(const std::vector<uint32_t>& ns) {
  Bytes s = header();
  int k = 0;
  for (uint32_t n : ns) s += member_header("M" + std::to_string(++k), n) + data(n);
  return s + end_record();
}
// Each piece is padded by itself, so header, member header, data and END record each begin on a
// new card. For {3} that is 80 + 160 + 80 + 160 = 480 bytes against 248 in the stream layout.
Bytes cards_of(const std::vector<uint32_t>& ns) {
  Bytes s = cards(header());
  int k = 0;
  for (uint32_t n : ns) s += cards(member_header("M" + std::to_string(++k), n)) + cards(data(n));
  return s + cards(end_record());
}

// A missing file reads as an empty string, just like an empty one, so tests that must tell the two
// apart also ask fs::exists or fs::file_size.
Bytes slurp(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the next call opens it. Opening goes through a symbolic link and keeps a hard link's shared
// file, which is why link tests remove old names first.
void spit(const std::string& p, const Bytes& b) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << b;
}

// The status a call gives in a child process whose files may grow to at most limit bytes.
// SIGXFSZ is ignored there, so the write that crosses the limit writes fewer bytes than
// asked and a further write would fail with EFBIG. INT_MIN when the child gave no status.
int32_t under_size_limit(rlim_t limit, const std::function<int32_t()>& call) {
  // RLIMIT_FSIZE holds for a whole process, so the call runs in a forked child and the test's own
  // later writes stay unlimited. The status comes back through this pipe; changes to variables in
  // the child are lost, while changes to files remain visible to the parent.
  int fds[2];
  if (::pipe(fds) != 0) return INT_MIN;
  const pid_t pid = ::fork();
  // The child leaves through _exit, so the fixture's destructors, the rest of the test and the
  // exit handlers do not run a second time in it.
  if (pid == 0) {
    ::close(fds[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit r {};
    int32_t st = INT_MIN;
    // An unprivileged process can't raise the soft limit above the hard one. If the hard limit is
    // already lower, the call is not made and INT_MIN goes back, which matches no status the tests
    // expect.
    if (::getrlimit(RLIMIT_FSIZE, &r) == 0 &&
        (r.rlim_max == RLIM_INFINITY || r.rlim_max >= limit)) {
      r.rlim_cur = limit;
      if (::setrlimit(RLIMIT_FSIZE, &r) == 0) st = call();
    }
    // The file-size limit does not apply to a pipe, so the status gets through even after a call
    // that ran into the limit.
    const ssize_t w = ::write(fds[1], &st, sizeof st);
    ::_exit(w == static_cast<ssize_t>(sizeof st) ? 0 : 1);
  }
  ::close(fds[1]);
  int32_t st = INT_MIN;
  // The parent has closed its own write end, so a child that dies without writing makes read
  // return 0 at once instead of blocking; the short count then becomes INT_MIN.
  if (pid < 0 || ::read(fds[0], &st, sizeof st) != static_cast<ssize_t>(sizeof st)) st = INT_MIN;
  ::close(fds[0]);
  int ws = 0;
  // Reaping comes after the read, so no zombie is left and the files the call touched are in their
  // final state when the caller checks them.
  if (pid > 0) ::waitpid(pid, &ws, 0);
  return st;
}

// The names in a directory.
std::set<std::string> names_in(const std::string& d) {
  // Looks at one level only and does not descend. In a fixture directory the result includes
  // DATATRAN, which SetUp creates, so the expected sets list it too.
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(d)) out.insert(e.path().filename().string());
  return out;
}

using Xfer = void (*)(const char*, const char*, int32_t*);
using Check = void (*)(const char*, int32_t*);

// Fixture for the converters as a host program reaches them: each test gets its own root directory
// with DATATRAN/TEMP in it, ZLD_ROOT set to that root, and the entry points looked up by name in
// the freshly opened library. The dt_ functions are called directly, without the lookup.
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
    root.set(dir.path);
    rootcache_start();
    // RTLD_NOW resolves undefined functions at load time, so a missing one fails here with a
    // dlerror text and not in the middle of a test. RTLD_LOCAL keeps the library's symbols
    // reachable through this handle rather than the global scope.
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
    // The handle is null when the load failed or when a derived fixture cleared it to keep the
    // library open. After dlclose the function pointers must not be called.
    if (lib != nullptr) dlclose(lib);
    rootcache_start();
  }
  std::string at(const char* n) const { return dir / n; }
  // Checked after in-place conversions and after failures, to show that no working file stays
  // behind in DATATRAN/TEMP.
  bool temp_empty() const { return fs::is_empty(temp); }
};

TEST_F(DtXfer, OneMemberOfThreeWords) {
  spit(at("in.crd"), cards_of({3}));
  // A start value that is no expected result shows that the call really set the status; the other
  // tests use 9, 99 or -1 in the same way.
  int32_t st = -9;
  rcv(at("in.crd").c_str(), at("out.nur").c_str(), &st);
  EXPECT_EQ(st, 0);
  const Bytes s = slurp(at("out.nur"));
  EXPECT_EQ(s.size(), 248u);
  EXPECT_EQ(s, stream_of({3}));
  int members = 0, mst = 0;
  {
    // The entry point reports no member count, so the same input goes through dt_rcvcopy on open
    // descriptors, which returns the count beside the status.
    const int in = ::open(at("in.crd").c_str(), O_RDONLY);
    const int out = ::open(at("x.nur").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    dt_rcvcopy(in, out, members, mst);
    ::close(in);
    ::close(out);
  }
  EXPECT_EQ(mst, 0);
  EXPECT_EQ(members, 1);
}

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
  // dt_rcvcopy writes header and END record, 128 bytes, even without a member. The entry point
  // counts the same input as a success, 0, yet leaves no output file and does not touch the input.
  rcv(at("in.crd").c_str(), at("out.nur").c_str(), &st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(fs::exists(at("out.nur")));
  EXPECT_EQ(slurp(at("in.crd")), cards(header()) + cards(end_record()));
}

TEST_F(DtXfer, AnEmptyOutputReplacesTheInput) {
  spit(at("f"), cards_of({3, 21}));
  int32_t st = -1;
  // An empty output name means conversion in place: the result takes over the input's path. Going
  // to the stream and back must give the same bytes, since the blank padding can be rebuilt from
  // the word counts.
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
  // One card for the header, two for the member header, two for 21 words (84 bytes) and two for
  // the END record: 7 cards, 560 bytes.
  ASSERT_EQ(c.size(), 80u * (1 + 2 + 2 + 2));
  // Cards count from 0: the header is card 0, the member header cards 1 and 2, the data cards 3
  // and 4. Card 4 holds the last word, bytes 80-83 of the data, and 76 blanks.
  const Bytes second = c.substr(80 * 4, 80);
  EXPECT_EQ(second.substr(0, 4), data(21).substr(80, 4));
  EXPECT_EQ(second.substr(4), Bytes(76, '\x40'));
}

TEST_F(DtXfer, AShortStreamHeaderGivesAnEmptyCardFile) {
  // 19 bytes are one less than the 20-byte header. Transmitting takes this as an end without
  // content, status 0, whereas receiving a short header card gives -2 in
  // MalformedInputsLeaveNoOutput.
  spit(at("s"), header().substr(0, 19));
  int32_t st = -1;
  xmit(at("s").c_str(), at("c").c_str(), &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(fs::file_size(at("c")), 0u);
}

TEST_F(DtXfer, ALongerNamedOutputIsCut) {
  spit(at("s"), stream_of({3}));
  // 5000 bytes are more than either result (480 as cards, 248 as a stream), so old bytes left at
  // the end would break the comparison of the whole file.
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
  // 30 words are 120 bytes and need two cards, but data(3) fills just one.
  const Bytes shortdata = cards(header()) + cards(member_header("M1", 30)) + cards(data(3));
  // The good file has 480 bytes. Without its last 10 the END record is begun but incomplete, which
  // gives -2.
  const Bytes shortlast = good.substr(0, good.size() - 10);
  // Without its last 160 bytes the file stops exactly between two pieces, after the data card.
  // That is told apart from a piece cut short: -1 instead of -2.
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
    // Each input runs once with a named output and once in place. Both must leave the input's
    // bytes alone, and no file may appear under the name or in the temporary directory.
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
  // Transmitting has a single failure status, 1, where receiving separates -1 and -2.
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
  // A missing input is nothing to do for receiving, status 0, but a failure for transmitting,
  // status 1. An empty input gives the same pair.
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
  // Keeps header, member header, two data words and the first 30 of the END record's 108 bytes.
  const Bytes s = stream_of({2}).substr(0, 20 + 108 + 8 + 30);
  spit(at("s"), s);
  int32_t st = -1;
  xmit(at("s").c_str(), at("c").c_str(), &st);
  ASSERT_EQ(st, 0);
  const Bytes c = slurp(at("c"));
  // After a member, bytes 20-107 of the rebuilt record equal those of the last member header. That
  // holds even for bytes 20-29, which the input did supply as 0x07.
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
  // The temporary name is made from year, day of the year, hour and minute, so the test can take
  // it in advance. Three minutes are covered in case the clock moves on before the call.
  for (int d = 0; d <= 2; ++d) {  // this minute and the next ones
    std::tm u = t;
    u.tm_min += d;
    // mktime carries an overflow and recomputes tm_yday: at 23:59 on day 032, one minute more
    // gives 00:00 on day 033. tm_yday counts from 0, hence the + 1 in the name.
    std::mktime(&u);
    char name[64];
    std::snprintf(name, sizeof name, "dtf%04d%03d%02d%02d", u.tm_year + 1900, u.tm_yday + 1,
                  u.tm_hour, u.tm_min);
    links.push_back(temp + "/" + name);
    fs::create_symlink(victim, links.back());
  }
  spit(at("f"), cards_of({3}));
  int32_t st = -1;
  // With these names taken the conversion must still succeed. Writing through a link would change
  // the victim's "keep", and cleaning up by name would remove the link itself; the checks below
  // cover both.
  rcv(at("f").c_str(), "", &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(slurp(at("f")), stream_of({3}));
  EXPECT_EQ(slurp(victim), "keep");
  for (const std::string& l : links) EXPECT_TRUE(fs::is_symlink(l)) << l;
}

// A short END record right after the header: the bytes of the rebuilt record that no read
// filled are EBCDIC blanks, whatever an earlier call left in memory.
TEST_F(DtXfer, AShortFirstEndRecordIsFilledWithBlanks) {
  // 8 bytes are the least that hold the whole END word at offsets 4-7. 19, 20 and 21 lie around
  // the end of the 20-byte fixed part, and 107 is one byte short of a full record.
  for (const size_t r : {size_t{8}, size_t{19}, size_t{20}, size_t{21}, size_t{60}, size_t{107}}) {
    SCOPED_TRACE(r);
    // A whole transmission first, whose member header and END record fill the buffers.
    spit(at("full"), stream_of({3}));
    int32_t st = -1;
    xmit(at("full").c_str(), at("fullc").c_str(), &st);
    ASSERT_EQ(st, 0);
    const Bytes end = end_record();
    spit(at("s"), header() + end.substr(0, r));
    Bytes first[2];
    // Two runs on the same input must agree: the first follows a whole transmission, the second a
    // short one, so bytes left over in a buffer would differ between them or from the expected
    // blanks.
    for (Bytes& c : first) {
      st = -1;
      xmit(at("s").c_str(), at("c").c_str(), &st);
      ASSERT_EQ(st, 0);
      c = slurp(at("c"));
    }
    // With no member before it, the END record keeps what was read from offset 20 on: r = 21 keeps
    // one byte of 0x07, r = 60 keeps 40. Resizing to 108 then adds the blanks.
    const Bytes rest = r > 20 ? end.substr(20, r - 20) : Bytes();
    Bytes rebuilt = Bytes(4, '\x40') + kEndWord + Bytes(12, '\x40') + rest;
    rebuilt.resize(108, '\x40');
    EXPECT_EQ(first[0], cards(header()) + cards(rebuilt));
    EXPECT_EQ(first[1], first[0]);
  }
}

// The output named by the input's own path, by a hard link to the input or by a symbolic
// link to it: the copy goes to a new file beside the output, moved onto the output's path
// when it succeeded, so the input is read whole first. The output's path gets the copy with
// the input's permissions; an input with another name keeps its bytes; a failed copy leaves
// everything as it was and no new file behind.
TEST_F(DtXfer, AnOutputThatIsTheInputFileLosesNothing) {
  enum Kind { kSame, kHard, kSoft };
  struct Case {
    const char* what;
    bool receive;  // bdtrcv, else nrxmit
    Bytes in;
    int32_t status;
    Bytes out;  // the output's bytes after a copy that succeeded
  };
  const Bytes sgood = stream_of({3, 21}), cgood = cards_of({3, 21});
  const Bytes shortdata = cards(header()) + cards(member_header("M1", 30)) + cards(data(3));
  const Bytes noend = sgood.substr(0, 20 + 108 + 12);
  const Bytes endfirst = cards(header()) + cards(end_record());
  // An empty out means that no copy takes the output's place. This includes the transmission
  // without members, which ends with status 0 but leaves the file as it was.
  const Case cases[] = {{"receive", true, cgood, 0, sgood},
                        {"receive short data", true, shortdata, -2, ""},
                        {"receive no member", true, endfirst, 0, ""},
                        {"transmit", false, sgood, 0, cgood},
                        {"transmit without END", false, noend, 1, ""}};
  for (const Case& c : cases) {
    for (const Kind k : {kSame, kHard, kSoft}) {
      SCOPED_TRACE(std::string(c.what) + (k == kSame   ? " same path"
                                          : k == kHard ? " hard link"
                                                       : " symbolic link"));
      // Both names go before the input is written again. Otherwise spit would write into a file or
      // link left from the previous round; fs::remove takes away a link itself, not its target.
      fs::remove(at("f"));
      fs::remove(at("o"));
      spit(at("f"), c.in);
      // Setting the mode explicitly makes the later permission check independent of the umask the
      // tests run under.
      ASSERT_EQ(::chmod(at("f").c_str(), 0640), 0);
      std::string o = at("f");
      // The assignment inside the argument list also sets o, so the new link's path is the output
      // name passed to the converter.
      if (k == kHard) fs::create_hard_link(at("f"), o = at("o"));
      if (k == kSoft) fs::create_symlink(at("f"), o = at("o"));
      int32_t st = 99;
      (c.receive ? rcv : xmit)(at("f").c_str(), o.c_str(), &st);
      EXPECT_EQ(st, c.status);
      const std::set<std::string> want = k == kSame ? std::set<std::string>{"DATATRAN", "f"}
                                                    : std::set<std::string>{"DATATRAN", "f", "o"};
      EXPECT_EQ(names_in(dir.path), want) << "no new file left behind";
      EXPECT_TRUE(temp_empty());
      const bool copied = !c.out.empty();
      // After a success, a hard or symbolic link at o has been replaced by a file of its own, so o
      // holds the copy while f still holds the input. After a failure both names still show the
      // input's bytes.
      EXPECT_EQ(slurp(o), copied ? c.out : c.in);
      if (k != kSame) {
        EXPECT_EQ(slurp(at("f")), c.in) << "the input keeps its bytes";
      }
      struct stat sb {};
      // lstat does not follow links, so a symbolic link still standing at the output's path would
      // fail the regular-file check; stat would report its target instead.
      ASSERT_EQ(::lstat(o.c_str(), &sb), 0);
      if (copied) {
        EXPECT_TRUE(S_ISREG(sb.st_mode));
        EXPECT_EQ(sb.st_mode & 0777, 0640u);
      }
    }
  }
}

// A write that writes fewer bytes than asked is the disk-full case itself: -1 when
// receiving (the output removed, the input kept), 28 from the card writer; not the error of
// a further write (EFBIG under a file-size limit).
TEST_F(DtXfer, AShortWriteIsReportedAsNoSpaceLeft) {
  const Bytes c = cards_of({3});  // the stream writes 20, 108, 12 and 108 bytes
  struct Case {
    const char* what;
    rlim_t limit;
    bool named;
  };
  // Each limit falls inside the write it is named for: 70 stops after 50 of the 108 header bytes,
  // 134 halves the 12 data bytes, and 180 stops after 40 bytes of the END record.
  const Case cases[] = {{"member header", 20 + 50, true},
                        {"member data", 20 + 108 + 6, true},
                        {"END record", 20 + 108 + 12 + 40, true},
                        {"temporary file", 20 + 50, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    spit(at("in"), c);
    const std::string out = k.named ? at("out") : std::string();
    const int32_t st = under_size_limit(k.limit, [&] {
      int32_t s = 99;
      rcv(at("in").c_str(), out.c_str(), &s);
      return s;
    });
    EXPECT_EQ(st, -1);
    EXPECT_FALSE(fs::exists(at("out")));
    EXPECT_TRUE(temp_empty());
    EXPECT_EQ(slurp(at("in")), c);
  }
  // The card writer: two cards of which 100 bytes fit.
  const int32_t st = under_size_limit(100, [&] {
    const int fd = ::open(at("cards").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    // 120 bytes make two cards, 160 bytes, so a limit of 100 cuts the output in the second card.
    // The 28 expected below is ENOSPC on Linux.
    const Bytes b = data(30);
    int32_t s = 99;
    dt_bufwrite(fd, reinterpret_cast<const unsigned char*>(b.data()), 120, s);
    ::close(fd);
    return s;
  });
  EXPECT_EQ(st, 28);
  spit(at("s"), stream_of({3}));
  const int32_t xst = under_size_limit(100, [&] {
    int32_t s = 99;
    xmit(at("s").c_str(), at("c").c_str(), &s);
    return s;
  });
  // The entry point turns the card writer's 28 into its own failure status 1, and the output it
  // had begun does not stay.
  EXPECT_EQ(xst, 1);
  EXPECT_FALSE(fs::exists(at("c")));
}

// A transmission that fails leaves an existing named output as it was, bytes and mode, and
// no temporary beside it; one that succeeds replaces it whole and keeps its mode.
TEST_F(DtXfer, AFailedTransmissionLeavesTheNamedOutputWhole) {
  const Bytes sgood = stream_of({3, 21});
  struct Case {
    const char* what;
    Bytes in;
    rlim_t limit;  // 0: no file-size limit
  };
  const Case cases[] = {
      {"n = 0", header() + member_header("M1", 0) + end_record(), 0},
      {"n = 60000", header() + member_header("M1", 60000) + data(9), 0},
      {"short data", header() + member_header("M1", 30) + data(3), 0},
      {"no END", sgood.substr(0, 20 + 108 + 12), 0},
      {"disk full", sgood, 100},
  };
  // 4000 bytes are longer than the 800 bytes that cards_of({3, 21}) gives, so the successful run
  // at the end also shows that no old bytes remain behind the new ones.
  const Bytes old(4000, 'Q');
  for (const Case& c : cases) {
    // Two modes, so that a result with some fixed default mode can't pass both rounds.
    for (mode_t mode : {0600, 0640}) {
      SCOPED_TRACE(testing::Message() << c.what << " mode " << std::oct << mode);
      spit(at("in"), c.in);
      spit(at("out"), old);
      ASSERT_EQ(::chmod(at("out").c_str(), mode), 0);
      // Runs without a limit use the child process as well, with RLIM_INFINITY, so that each case
      // goes through the same path. The limit of 100 lets the first card through and stops the
      // output in the second.
      const int32_t st = under_size_limit(c.limit == 0 ? RLIM_INFINITY : c.limit, [&] {
        int32_t s = 99;
        xmit(at("in").c_str(), at("out").c_str(), &s);
        return s;
      });
      EXPECT_EQ(st, 1);
      EXPECT_EQ(slurp(at("out")), old);
      struct stat sb {};
      ASSERT_EQ(::stat(at("out").c_str(), &sb), 0);
      EXPECT_EQ(sb.st_mode & 0777, mode);
      // A temporary beside the output would appear as an extra name in this set.
      EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"DATATRAN", "in", "out"}));
      EXPECT_EQ(slurp(at("in")), c.in);
    }
  }
  spit(at("in"), sgood);
  spit(at("out"), old);
  ASSERT_EQ(::chmod(at("out").c_str(), 0640), 0);
  int32_t st = 99;
  xmit(at("in").c_str(), at("out").c_str(), &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(slurp(at("out")), cards_of({3, 21}));
  struct stat sb {};
  ASSERT_EQ(::stat(at("out").c_str(), &sb), 0);
  EXPECT_EQ(sb.st_mode & 0777, 0640u);
  EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"DATATRAN", "in", "out"}));
}

TEST_F(DtXfer, FileCheckTellsCardImages) {
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t status;
  };
  // In a card image the first member's word count is at bytes 108-111 (80 + 28), so 111 bytes end
  // just before its last byte. In stream_of({3}) the same four bytes are header filler with the
  // values 88 to 91, far above the accepted 59,999.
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
  // A missing and an empty file both count as acceptable, status 0, and the check removes the
  // empty one.
  check(at("missing").c_str(), &st);
  EXPECT_EQ(st, 0);
  spit(at("empty"), "");
  check(at("empty").c_str(), &st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(fs::exists(at("empty")));
}

// The directory layout: a 144-byte header with the 8 bytes at 88-95 and L at 136-139, the
// directory units, then the members without an END record.
Bytes difu_of(const std::vector<uint32_t>& ns, uint32_t dirlen = 0) {
  // 20 + 68 puts the 8 marked bytes at offset 88, and 40 more put L at 136. L and the unit size,
  // 28, complete the 144 bytes.
  Bytes h = etext("HDR DIFU", 20) + Bytes(68, '\x01') + "ABCDEFGH" + Bytes(40, '\x02');
  // L covers 28 bytes for each member plus 8, so two members give 64. A non-zero dirlen replaces
  // it, which lets tests build a header that contradicts its directory.
  const uint32_t l = dirlen != 0 ? dirlen : static_cast<uint32_t>(28 * ns.size() + 8);
  h += be(l) + be(28);
  Bytes units, members;
  int k = 0;
  for (uint32_t n : ns) {
    const Bytes mh = member_header("M" + std::to_string(++k), n);
    // A unit is the member's length in bytes (108 + 4n, so 120 for three words), its 20-byte name
    // and four zero bytes: 28 in all.
    units += be(108 + 4 * n) + mh.substr(0, 20) + Bytes(4, '\0');
    members += mh + data(n);
  }
  return h + units + members;
}
// The stream the directory file above gives: each member header with bytes 20-27 replaced.
Bytes nur_of_difu(const std::vector<uint32_t>& ns) {
  // last begins as blanks, so without members the END record has a blank tail. Otherwise it ends
  // with bytes 20-107 of the last member header, with the 8 replaced bytes included.
  Bytes s = etext("HDR DIFU", 20), last(108, '\x40');
  int k = 0;
  for (uint32_t n : ns) {
    Bytes mh = member_header("M" + std::to_string(++k), n);
    mh.replace(20, 8, "ABCDEFGH");
    s += mh + data(n);
    last = mh;
  }
  return s + Bytes(4, '\x40') + kEndWord + Bytes(12, '\x40') + last.substr(20);
}

class DtDifu : public DtXfer {
 protected:
  Xfer difunur = nullptr, nurdifu = nullptr;
  void SetUp() override {
    // The base set-up must come first, since it opens the library that the two lookups below use.
    DtXfer::SetUp();
    difunur = reinterpret_cast<Xfer>(dlsym(lib, "difunur"));
    nurdifu = reinterpret_cast<Xfer>(dlsym(lib, "nurdifu"));
    ASSERT_NE(difunur, nullptr);
    ASSERT_NE(nurdifu, nullptr);
  }
};

TEST_F(DtDifu, StreamToDirectoryLayout) {
  spit(at("s"), stream_of({1, 3}));
  int32_t st = 9;
  nurdifu(at("s").c_str(), at("d").c_str(), &st);
  ASSERT_EQ(st, 0);
  const Bytes d = slurp(at("d"));
  // A 96-byte header, two 28-byte units, and members of 108 + 4 and 108 + 12 bytes: 384 in all.
  ASSERT_EQ(d.size(), 96u + 56u + 112u + 120u);
  EXPECT_EQ(d.substr(0, 20), Bytes("\x40\xE9\xC5\xD3\xC1\xD5\x40\xC4\xC1\xE3\xC1\x40\xE3\xD9\xC1"
                                   "\xD5\xE2\xC6\xC5\xD9",
                                   20));
  // These 12 bytes are checked only for being EBCDIC digits, not for a particular value.
  for (int i = 20; i < 32; ++i) {
    const auto c = static_cast<unsigned char>(d[static_cast<size_t>(i)]);
    EXPECT_TRUE(c >= 0xF0 && c <= 0xF9) << i;
  }
  EXPECT_EQ(d.substr(32, 8), Bytes(8, '\0'));
  EXPECT_EQ(d.substr(40, 16), be(0x001E000A) + be(0x00030000) + be(0x28) + be(0x000803EB));
  EXPECT_EQ(d.substr(56, 4), Bytes(4, '\x40'));
  // The header written here has 96 bytes with L at 88, while the one difu_of builds for reading
  // has 144 with L at 136. L is 28 * 2 + 8 = 64.
  EXPECT_EQ(d.substr(88, 8), be(64) + be(28));
  EXPECT_EQ(d.substr(96, 28), be(112) + etext("M1", 20) + Bytes(4, '\0'));
  EXPECT_EQ(d.substr(124, 28), be(120) + etext("M2", 20) + Bytes(4, '\0'));
  EXPECT_EQ(d.substr(152), member_header("M1", 1) + data(1) + member_header("M2", 3) + data(3));
  // A stream without members: the header with L = 8 and no unit.
  spit(at("s"), header() + end_record());
  nurdifu(at("s").c_str(), at("d").c_str(), &st);
  EXPECT_EQ(st, 0);
  const Bytes e = slurp(at("d"));
  // The same output path held 384 bytes before, so a size of 96 also shows that the old content
  // was cut off.
  ASSERT_EQ(e.size(), 96u);
  EXPECT_EQ(e.substr(88, 4), be(8));
}

TEST_F(DtDifu, DirectoryLayoutToStream) {
  spit(at("d"), difu_of({1, 3}));
  int32_t st = 9;
  difunur(at("d").c_str(), at("s").c_str(), &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(slurp(at("s")), nur_of_difu({1, 3}));
  // No members: the header and the END record.
  spit(at("d"), difu_of({}));
  difunur(at("d").c_str(), at("s").c_str(), &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(slurp(at("s")).size(), 20u + 108u);
  // A missing or empty input: nothing to do; an output that is the input is refused.
  difunur(at("none").c_str(), at("s2").c_str(), &st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(fs::exists(at("s2")));
  spit(at("d"), difu_of({2}));
  difunur(at("d").c_str(), at("d").c_str(), &st);
  // 22 is EINVAL. Unlike bdtrcv and nrxmit, this converter does not work in place: it refuses and
  // keeps the input's bytes.
  EXPECT_EQ(st, 22);
  EXPECT_EQ(slurp(at("d")), difu_of({2}));
}

TEST_F(DtDifu, MalformedInputsLeaveNoOutput) {
  struct Case {
    const char* what;
    bool todifu;  // nurdifu, else difunur
    Bytes bytes;
    int32_t status;
  };
  Bytes shortdata = difu_of({3});
  // Drops the last word: the member header still says 3 words, but just two follow.
  shortdata.resize(shortdata.size() - 4);
  Bytes shortstream = stream_of({3});
  shortstream.resize(20 + 108 + 8);
  // L = 37 is 8 + 29, no multiple of 28; L = 28,008 points far past the end of a one-member file.
  // The inputs with 60,000 words carry their full data, so the count alone causes the failure.
  const Case cases[] = {
      {"L not 8 + 28k", false, difu_of({1}, 37), -2},
      {"L below 8", false, difu_of({1}, 4), -2},
      {"L beyond the file", false, difu_of({1}, 28 * 1000 + 8), -2},
      {"n = 0", false, difu_of({0}), -2},
      {"n = 60,000", false, difu_of({60000}), -2},
      {"short member data", false, shortdata, -2},
      {"short header", false, difu_of({1}).substr(0, 100), -2},
      {"stream n = 0", true, stream_of({0}), 1},
      {"stream n = 60,000", true, stream_of({60000}), 1},
      {"stream short data", true, shortstream, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spit(at("in"), c.bytes);
    spit(at("out"), "old");
    int32_t st = 9;
    (c.todifu ? nurdifu : difunur)(at("in").c_str(), at("out").c_str(), &st);
    EXPECT_EQ(st, c.status);
    // Two outcomes pass here: the old output is still whole, or there is no output. What may not
    // remain is a file with other content.
    EXPECT_FALSE(fs::exists(at("out")) && slurp(at("out")) != "old") << "no half-written output";
    EXPECT_EQ(slurp(at("in")), c.bytes);
  }
}

// An output that is the input file by another name, a hard or a symbolic link, is refused
// as the same path is; a write cut short reports a full disk (-1), not the error of a further
// write.
TEST_F(DtDifu, LinksToTheInputAreRefusedAndShortWritesAreNoSpace) {
  for (const bool todifu : {false, true}) {
    const Bytes in = todifu ? stream_of({3}) : difu_of({3});
    const Xfer conv = todifu ? nurdifu : difunur;
    for (const bool hard : {false, true}) {
      SCOPED_TRACE(std::string(todifu ? "nurdifu" : "difunur") + (hard ? " hard" : " symbolic"));
      fs::remove(at("f"));
      fs::remove(at("o"));
      spit(at("f"), in);
      if (hard)
        fs::create_hard_link(at("f"), at("o"));
      else
        fs::create_symlink(at("f"), at("o"));
      int32_t st = 9;
      conv(at("f").c_str(), at("o").c_str(), &st);
      EXPECT_EQ(st, EINVAL);
      EXPECT_EQ(slurp(at("f")), in);
      EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"DATATRAN", "f", "o"}));
    }
    // difunur writes 20, 108, 12 and 108 bytes; nurdifu 96, 28 and 120.
    const rlim_t limit = todifu ? 96 + 14 : 20 + 50;
    // Removes the link left by the loop, so the output is a new file and the call reaches its
    // writes instead of being refused. The limits then cut a write in the middle: 110 after 14 of
    // a unit's 28 bytes, 70 after 50 of a member header's 108.
    fs::remove(at("o"));
    const int32_t st = under_size_limit(limit, [&] {
      int32_t s = 9;
      conv(at("f").c_str(), at("o").c_str(), &s);
      return s;
    });
    EXPECT_EQ(st, -1) << (todifu ? "nurdifu" : "difunur");
    EXPECT_FALSE(fs::exists(at("o")));
    EXPECT_EQ(slurp(at("f")), in);
  }
}

// The member list through the loaded library, which the test frees.
class DtNurget : public DtXfer {
 protected:
  using Get = void (*)(int32_t*, int32_t*, int32_t*, int32_t*, const char*, char**, int32_t*);
  Get get = nullptr;
  void SetUp() override {
    DtXfer::SetUp();
    // ZLD_ROOT points to the test's own directory, so the conversion tables are copied there from
    // the source tree for turning the EBCDIC member names into plain text.
    fs::create_directories(dir / "PROFILE/convert/tables");
    for (const auto& e : fs::directory_iterator(std::string(TAVRIN_SOURCE_DIR) +
                                                "/installation/PROFILE/convert/tables"))
      fs::copy_file(e.path(), dir / ("PROFILE/convert/tables/" + e.path().filename().string()));
    auto blk = reinterpret_cast<void (*)()>(dlsym(lib, "blkall"));
    ASSERT_NE(blk, nullptr);
    blk();
    get = reinterpret_cast<Get>(dlsym(lib, "nurget"));
    ASSERT_NE(get, nullptr);
  }
  // The library stays loaded: the converters its name conversion opened stay in its cache
  // for the session, as they do in a host.
  void TearDown() override {
    // With a null handle the base class skips dlclose but still does the rest of its cleaning up.
    lib = nullptr;
    DtXfer::TearDown();
  }
  // The entries of path with entry size 30, the count and the status.
  std::vector<std::string> list(const std::string& path, int32_t& count, int32_t& st,
                                int32_t size = 30) {
    std::string field = path;
    // The name is passed as a blank-padded field of at least 80 characters. A path of 80 or more
    // still gets one blank after it, so its end can be found.
    field.resize(std::max<size_t>(path.size() + 1, 80), ' ');  // blanks end the name
    char* l = nullptr;
    int32_t a = 0, b = 0;
    count = -1;
    st = 9;
    get(&a, &b, &size, &count, field.c_str(), &l, &st);
    std::vector<std::string> out;
    // Entries are size bytes each with no terminator between them, so entry k begins at k * size.
    // The list pointer may stay null when nothing was listed, and the strings are copied before
    // the block is freed.
    for (int32_t k = 0; l != nullptr && k < count; ++k)
      out.emplace_back(l + static_cast<size_t>(k) * size, static_cast<size_t>(size));
    std::free(l);
    return out;
  }
};

TEST_F(DtNurget, NamesOfCardAndDirectoryFiles) {
  const std::string m1 = "M1" + std::string(28, ' '), m2 = "M2" + std::string(28, ' ');
  int32_t n = 0, st = 0;
  spit(at("c"), cards_of({1, 3}));
  // The same call takes both layouts, cards here and the directory layout below, and must give
  // equal names for equal members, each filled with blanks to 30 characters.
  EXPECT_EQ(list(at("c"), n, st), (std::vector<std::string>{m1, m2}));
  EXPECT_EQ(st, 0);
  EXPECT_EQ(n, 2);
  spit(at("d"), difu_of({1, 3}));
  EXPECT_EQ(list(at("d"), n, st), (std::vector<std::string>{m1, m2}));
  EXPECT_EQ(st, 0);
  // 150 members: the list grows past its first 100 entries.
  spit(at("c"), cards_of(std::vector<uint32_t>(150, 1)));
  const std::vector<std::string> many = list(at("c"), n, st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(n, 150);
  EXPECT_EQ(many[149], "M150" + std::string(26, ' '));
}

TEST_F(DtNurget, SmallMissingAndMalformedFiles) {
  int32_t n = 0, st = 0;
  // 240 bytes are three blank cards. Such a file gets status 4, apart from 3 for a missing file
  // and 5 for bad content.
  spit(at("small"), Bytes(240, '\x40'));
  EXPECT_TRUE(list(at("small"), n, st).empty());
  EXPECT_EQ(st, 4);
  list(at("none"), n, st);
  EXPECT_EQ(st, 3);
  // A bad word count after two members: the two entries stay.
  Bytes c = cards(header()) + cards(member_header("M1", 1)) + cards(data(1)) +
            cards(member_header("M2", 1)) + cards(data(1)) + cards(member_header("M3", 0)) +
            cards(end_record());
  spit(at("c"), c);
  // The names found before the bad third member are still returned with count 2, though the status
  // is 5.
  EXPECT_EQ(list(at("c"), n, st).size(), 2u);
  EXPECT_EQ(st, 5);
  EXPECT_EQ(n, 2);
  // A directory length that is not one: no entries.
  spit(at("d"), difu_of({1, 3}, 45));
  // 45 is 8 + 37, and 37 is no multiple of 28, so the directory is rejected before an entry is
  // listed.
  EXPECT_TRUE(list(at("d"), n, st).empty());
  EXPECT_EQ(st, 5);
  spit(at("c"), cards_of({1}));
  list(at("c"), n, st, 81);
  EXPECT_EQ(st, 2) << "an entry size beyond 80";
}

TEST(DtBufWrite, PiecesBecomeCards) {
  TempDir d;
  const std::string p = d / "o";
  const int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  const Bytes b = data(30);  // 120 bytes
  int32_t st = -1;
  // A length of 0 is answered with status 1 and writes nothing, as the comparison of the whole
  // file at the end shows.
  dt_bufwrite(fd, reinterpret_cast<const unsigned char*>(b.data()), 0, st);
  EXPECT_EQ(st, 1);
  dt_bufwrite(fd, reinterpret_cast<const unsigned char*>(b.data()), 120, st);
  EXPECT_EQ(st, 0);
  // Exactly 80 bytes make one card, with no blank card after it.
  dt_bufwrite(fd, reinterpret_cast<const unsigned char*>(b.data()), 80, st);
  EXPECT_EQ(st, 0);
  ::close(fd);
  // The 120 bytes take two cards, the last 40 bytes being blanks, and the second piece starts on a
  // new card: 240 bytes in all.
  EXPECT_EQ(slurp(p), cards(b) + b.substr(0, 80));
}

}  // namespace
