// The start of data management: the root and its checks, the profile's records of the
// root, the model-name fields and the modes, and the messages of its statuses.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "datamgmt/dmmsg.h"
#include "datamgmt/dmtmpl.h"
#include "dm_test_fixture.h"
#include "tavrin.h"

namespace {

// Writes small binary profiles, restarts data management with dm_teststart and compares the global
// dmca fields with what the profile asked for. record and words build the bytes, and
// DmStart::profile stores them where the next start reads them, so a profile has no effect until
// dm_teststart runs again. The last test passes statuses to dmmsg and dm_negstat and reads the
// resulting numbers from the global dm_msgrec, which has to be checked before the next call
// overwrites it.
std::string record(int tag, const std::string& data) {
  return std::string{static_cast<char>(tag), '\0', static_cast<char>(data.size())} + data;
}
// Lays the numbers out as four bytes with the lowest first, so 1000 becomes E8 03 00 00 on a host
// of either byte order. The cast to unsigned keeps the shift well defined for negative values.
std::string words(std::initializer_list<int32_t> w) {
  std::string out;
  for (int32_t v : w)
    for (int k = 0; k < 4; ++k) out += static_cast<char>(static_cast<uint32_t>(v) >> (8 * k));
  return out;
}

}  // namespace

class DmStart : public DmTest {
 protected:
  void profile(const std::string& bytes) {
    // The result of mkdir is ignored because a test may call this several times and the directory
    // then exists already.
    mkdir((inst / "PROFILE").c_str(), 0700);
    write_file(inst / "PROFILE/installation", bytes);
  }
};

TEST_F(DmStart, OnceAndTheRoot) {
  EXPECT_EQ(dmca.initialised, 1);
  EXPECT_EQ(std::string(dm_root()), root);
  EXPECT_EQ(std::string(dmca.varvalues[0]), root) << "template variable 0 is the root";
  // The length is given because the name is compared as raw characters, with no terminator relied
  // on.
  EXPECT_EQ(std::string(dmca.varnames[0], 8), "userpath");
  EXPECT_EQ(std::string(dmca.varnames[7], 3), "ext");
  EXPECT_EQ(dm_patcount(), 1) << "the installation's pattern table";
  EXPECT_EQ(dmca.uid, static_cast<int32_t>(getuid()));
  int32_t st = -1;
  dm_inienv(st);
  EXPECT_EQ(st, 510);
  EXPECT_EQ(dm_patcount(), 1) << "a second start changes nothing";
}

TEST_F(DmStart, RootMissingUnsearchableOrUnexaminable) {
  // Missing: 511, started all the same.
  rmdir(root.c_str());
  EXPECT_EQ(dm_teststart(), 511);
  EXPECT_EQ(dmca.initialised, 1);
  // Without search right: 512, not started.
  mkdir(root.c_str(), 0600);
  EXPECT_EQ(dm_teststart(), 512);
  EXPECT_EQ(dmca.initialised, 0);
  // Gives the search right back, so that the directory can be entered again after this step.
  chmod(root.c_str(), 0700);
  // A root that cannot be examined (a loop of links): the error's status, not started.
  const std::string loop = inst / "loop";
  // The link names itself, so resolving it fails with an error other than a missing file, which
  // tells this case apart from the 511 above.
  ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
  profile(record(1, loop));
  EXPECT_EQ(dm_teststart(), 534);
  EXPECT_EQ(dmca.initialised, 0);
  // With the start refused, opening a file must answer 513 instead of working on a root that was
  // not accepted.
  int32_t slot = 0, st = 0, one = 1;
  MF_HDR hdr{};
  dmofl(&one, &one, (root + "/x.rvd").c_str(), &slot, &hdr, &st);
  EXPECT_EQ(st, 513);
}

TEST_F(DmStart, ProfileRecords) {
  char win[260] = {};
  ASSERT_EQ(nutpathtowin32(root.c_str(), win), 0);
  struct Case {
    const char* what;
    std::string bytes;
    std::string root;
    // The second word of a tag 2 record is the field count and the widths follow it. With a count
    // of 1000 and three widths present, three fields result; widths 20 and 20 are refused together
    // and the default of one field of 20 stays.
    int32_t nfields;
    int32_t width0;
    // In the tag 3 case a read or write bit brings the execute bit of the same group: 040642
    // becomes 040753 in dirmode and 0620 becomes 0730 in dirmode2, where the empty last group
    // stays 0.
    int32_t filemode, dirmode, dirmode2;
  } cases[] = {
      {"no profile", "", root, 1, 20, 0666, 040777, 040777},
      {"a zero byte: the default root", record(1, std::string(1, '\0') + "    "), root, 1, 20, 0666,
       040777, 040777},
      {"a Win32 root", record(1, win), root, 1, 20, 0666, 040777, 040777},
      {"count 1000 bounded by the record", record(2, words({0, 1000, 8, 8, 8})), root, 3, 8, 0666,
       040777, 040777},
      {"widths beyond the name room", record(2, words({0, 2, 20, 20})), root, 1, 20, 0666, 040777,
       040777},
      {"a width of 0", record(2, words({0, 2, 5, 0})), root, 1, 20, 0666, 040777, 040777},
      {"modes: read or write gain execute", record(3, words({0777, 0620, 040642})), root, 1, 20,
       0666, 040753, 0730},
      {"a tag below 1 ends the records", record(0, "") + record(3, words({0, 0, 0})), root, 1, 20,
       0666, 040777, 040777},
      {"three records at most",
       record(9, "xx") + record(2, words({0, 1, 7})) + record(2, words({0, 1, 6})) +
           record(2, words({0, 1, 5})) + record(2, words({0, 1, 4})),
       root, 1, 5, 0666, 040777, 040777},
      {"a record cut short", record(2, words({0, 1, 9})).substr(0, 10), root, 1, 20, 0666, 040777,
       040777},
  };
  // In the case of three records, the unknown tag 9 does not count towards the limit: widths 7, 6
  // and 5 are read in turn, the last one wins, and the record with 4 is left unread.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    profile(c.bytes);
    ASSERT_EQ(dm_teststart(), 0);
    EXPECT_EQ(std::string(dm_root()), c.root);
    EXPECT_EQ(dmca.nfields, c.nfields);
    EXPECT_EQ(dmca.widths[0], c.width0);
    EXPECT_EQ(dmca.filemode, c.filemode);
    EXPECT_EQ(dmca.dirmode, c.dirmode);
    EXPECT_EQ(dmca.dirmode2, c.dirmode2);
  }
}

TEST_F(DmStart, MessagesOfEveryStatus) {
  struct Case {
    int32_t status;
    std::vector<int32_t> shown;
    int32_t severity;
  } cases[] = {
      {0, {}, 0},
      {8, {9124}, 0},
      {82, {9024}, 0},
      {-1, {3000}, 2},
      {83, {3000}, 2},
      {-3, {9081, 9109}, 2},
      {9, {16002}, 1},
      {10, {16032}, 1},
      {80, {9068}, 1},
      {81, {9068}, 1},
      {84, {9081, 9067}, 2},
      {85, {9081, 9130}, 2},
      {86, {9081, 9123}, 2},
      {93, {9132, 9133}, 2},
      {531, {9023}, 1},
      {536, {9125}, 1},
      {538, {9015}, 2},
      {-2, {9015}, 2},
      {510, {9015}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // The severity starts at -1, a value no case expects, so a call that fails to set it is
    // noticed.
    int32_t st = c.status, sev = -1;
    dmmsg(&st, &sev);
    EXPECT_EQ(sev, c.severity);
    ASSERT_EQ(dm_msgrec.count, static_cast<int32_t>(c.shown.size()));
    for (std::size_t k = 0; k < c.shown.size(); ++k) EXPECT_EQ(dm_msgrec.numbers[k], c.shown[k]);
  }
  for (int32_t s : {514, 519, 527, 529, 533, 539, 515, 517, 520, 522, 528, 530, 535}) {
    SCOPED_TRACE(s);
    int32_t st = s, sev = -1;
    dmmsg(&st, &sev);
    EXPECT_EQ(sev, 1);
    ASSERT_EQ(dm_msgrec.count, 1);
    EXPECT_EQ(dm_msgrec.numbers[0],
              s == 514 || s == 519 || s == 527 || s == 529 || s == 533 || s == 539 ? 9018 : 9021);
  }
  // The same status can lead to other messages here than through dmmsg: -2 gives 3025 instead of
  // 9015. A 0 in the second place means that no message is recorded.
  const std::pair<int32_t, int32_t> neg[] = {{-1, 3000}, {-2, 3025}, {-3, 3025},
                                             {-4, 3094}, {-5, 0},    {1, 0}};
  for (const auto& [s, n] : neg) {
    dm_negstat(s);
    EXPECT_EQ(dm_msgrec.count, n != 0 ? 1 : 0) << s;
    if (n != 0) {
      EXPECT_EQ(dm_msgrec.numbers[0], n) << s;
    }
  }
  dm_showmsg(9015);  // format 4 of the message area; shows, reports nothing
}
