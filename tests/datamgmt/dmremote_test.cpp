// The message numbers of the remote statuses, the remote-access failure report and the
// server line of the session report file, and the start values of the remote dialog state.
#include "datamgmt/dmremote.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>

#include "base/blkall.h"
#include "base/instroot.h"
#include "datamgmt/dmrmdlg.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfstxn.h"
#include "support/tempdir.h"
#include "ui/ldlist.h"

namespace {

// Each row gives a status, its first and second message and the severity; a second message of 0
// means there is none.
TEST(DmRemote, MessagesOfEveryStatus) {
  struct Row {
    int32_t status, first, second, severity;
  };
  std::vector<Row> rows = {
      {0, 0, 0, 0},          {-3, 9081, 9109, 2},   {-1, 3000, 0, 2},      {83, 3000, 0, 2},
      {2, 9023, 0, 1},       {8, 9124, 0, 2},       {9, 16002, 0, 1},      {10, 16032, 0, 1},
      {80, 9068, 0, 1},      {81, 9068, 0, 1},      {82, 9024, 0, 0},      {84, 9081, 9067, 2},
      {85, 9081, 9130, 2},   {86, 9081, 9123, 2},   {93, 9132, 9133, 2},   {514, 9352, 0, 1},
      {519, 9353, 0, 1},     {531, 9023, 0, 1},     {536, 9125, 0, 1},     {550, 16059, 0, 0},
      {1006, 9325, 9328, 1}, {1007, 9021, 9327, 1}, {2002, 9325, 9329, 1}, {2029, 9325, 9351, 1},
  };
  // These four statuses share one pair of messages, whereas in the ranges from 2003 on the second
  // message counts up with the status.
  for (int32_t s = 101; s <= 104; ++s) rows.push_back({s, 9325, 9312, 1});
  for (int32_t s : {515, 517, 520, 522, 528, 530, 535}) rows.push_back({s, 9021, 0, 1});
  for (int32_t s : {527, 529, 533, 539}) rows.push_back({s, 9018, 0, 1});
  for (int32_t s = 2003; s <= 2006; ++s) rows.push_back({s, 9325, 9330 + (s - 2003), 1});
  // The message numbers run on without a gap while the statuses skip some: 2006 gives 9333 and
  // 2008 gives 9334, 2019 gives 9345 and 2022 gives 9346. So each range has its own offset, and a
  // status in a gap, such as 2007, falls to 9015.
  for (int32_t s = 2008; s <= 2019; ++s) rows.push_back({s, 9325, 9334 + (s - 2008), 1});
  for (int32_t s = 2022; s <= 2026; ++s) rows.push_back({s, 9325, 9346 + (s - 2022), 1});
  // Statuses between the ranges, and far outside them.
  for (int32_t s : {1, 7, 100, 105, 513, 516, 1001, 2007, 2020, 2021, 2027, 2028, 2030, -2, 99999})
    rows.push_back({s, 9015, 0, 2});
  for (const Row& r : rows) {
    // Started at -1, so that an expected 0 proves rdmmsg wrote the word.
    int32_t m[2] = {-1, -1}, sev = -1;
    rdmmsg(&r.status, m, &sev);
    EXPECT_EQ(m[0], r.first) << r.status;
    EXPECT_EQ(m[1], r.second) << r.status;
    EXPECT_EQ(sev, r.severity) << r.status;
  }
  // Without a severity word the messages still come.
  int32_t m[2] = {0, 0};
  const int32_t s = 1007;
  rdmmsg(&s, m, nullptr);
  EXPECT_EQ(m[0], 9021);
}

TEST(DmRemote, TheDialogStateStartsAtZero) {
  blkall();
  rmdlg.fsindex = 5;
  rmdlg.model[0] = 'x';
  dm_fkallow[0] = '1';
  dm_fetchslot = 3;
  blkall();
  const RMDLG zero{};
  // Compares the whole record, so a field that is added later and not reset is noticed as well.
  // dm_fkallow is the exception to zero: it starts as the character "0".
  EXPECT_EQ(std::memcmp(&rmdlg, &zero, sizeof zero), 0);
  EXPECT_STREQ(dm_fkallow, "0");
  EXPECT_EQ(dm_fetchslot, 0);
}

TEST(DmRemote, FailureReportAndServerLineInTheSessionReport) {
  TempDir root;
  EnvGuard env{"ZLD_ROOT"};
  env.set(root.path);
  ::mkdir((root / "TMP").c_str(), 0755);
  // Comes after ZLD_ROOT is set, so that the root is looked up afresh and the report goes under
  // the temporary directory.
  rootcache_start();
  blkall();
  kfs_txnstart();
  const int32_t three = KFS_RC_UNABLETOPERFORM;
  dm_remerr("Rename model", three);
  dm_srvident("FS1", "1.11");
  const char* name = nullptr;
  int32_t st = 0;
  // Asks for the name of the report file that both calls above have written to, so the text below
  // holds their output in call order.
  ms_icfname(name, st);
  ASSERT_EQ(st, 0);
  std::ifstream in(name, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // The last reason (0) differs from the code: its text follows.
  EXPECT_EQ(text, std::string("\n\nRemote access error from function: Rename model\n") +
                      KfsRcText(KFS_RC_UNABLETOPERFORM) + "\n" + KfsRcText(0) + "\n" +
                      "\nServer: FS1 Version: 1.11\n");
  std::remove(name);
  // Forgets the temporary root, which later tests must not go on using once the directory is gone.
  rootcache_start();
}

}  // namespace
