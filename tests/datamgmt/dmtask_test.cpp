// The task of function key 23: one dispatch per run on the pending host command, with the
// prompt masks of its waits, the file-system table's failure path and the session report.
#include "datamgmt/dialogs/dmtask.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "datamgmt/dm_screen.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmrmdlg.h"
#include "remotefs/kfs_net.h"
#include "session/evdisp.h"
#include "session/evrec.h"
#include "ui/ld_fixture.h"
#include "ui/pnrec.h"

namespace {

using namespace dmscreen;

LDINPUT fkey() {
  LDINPUT in;
  in.cls = 6;
  return in;
}

// What a wait saw: its mask and whether the messages were shown.
struct Seen {
  std::string mask;
  bool nofs = false, press = false, reason = false;
};
Seen seen;
void look() {
  seen.mask = std::string(ev_gwin.mask, 10);
  seen.nofs = shown("No file system can be chosen");
  seen.press = shown("Press a function key");
  seen.reason = shown("missing or cannot be read");
}

class DmTask : public LdTest {
 protected:
  void SetUp() override {
    LdTest::SetUp();
    rdm_fsfree();
    dm_rmdlgstart();
    seen = Seen{};
  }
  void TearDown() override {
    ev_rec = EV_REC{};
    rdm_fsfree();
    LdTest::TearDown();
  }
  static void command(int32_t code) { ev_rec = EV_REC{18, code, 0, nullptr}; }
  static int32_t panels() {
    int32_t n = 0;
    for (const PN_PANEL* p = pnca.panels; p != nullptr && n < 1000; p = p->next) ++n;
    return n;
  }
};

TEST_F(DmTask, WithoutACommandItWaitsForAKeyAndNothingElse) {
  dm_fetchslot = 7;
  ev_ldclear();
  LDINPUT k = fkey();
  k.at_wait = look;
  ev_ldpush(k);
  dm_task();
  EXPECT_EQ(seen.mask, "0000010000");
  EXPECT_EQ(dm_fetchslot, 0);
  EXPECT_STREQ(dm_fkallow, "0");
  EXPECT_TRUE(ev_ldscript.empty());
}

TEST_F(DmTask, NoUsableFileSystemTable) {
  const struct {
    const char* what;
    bool write;  // an empty table (128 bytes) is written; else there is none
    bool box;
  } cases[] = {{"no table", false, true}, {"an empty table", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rdm_fsfree();
    const std::string path = inst.dir / "PROFILE/FSTABLE";
    std::filesystem::remove(path);
    if (c.write) std::ofstream(path, std::ios::binary) << kfstcp::fs_table({});
    command(109);
    const int32_t before = panels();
    ev_ldclear();
    LDINPUT k = fkey();
    k.at_wait = look;
    ev_ldpush(k);
    dm_task();
    EXPECT_EQ(seen.mask, "0000110000");
    EXPECT_TRUE(seen.nofs);
    EXPECT_TRUE(seen.press);
    EXPECT_EQ(panels() - before, c.box ? 1 : 0) << "the reason's box";
    EXPECT_FALSE(shown("No file system can be chosen")) << "blanked after the wait";
    EXPECT_STREQ(dm_fkallow, "0") << "the file-system choice was not offered";
    ev_rec = EV_REC{};
  }
}

TEST_F(DmTask, AFileSystemTableLeadsToTheChoice) {
  std::ofstream(inst.dir / "PROFILE/FSTABLE", std::ios::binary)
      << kfstcp::fs_table({kfstcp::fs_entry("PEER", "127.0.0.1", "default")});
  // Run twice: the session is started once, and each run goes to the file-system choice,
  // whose wait a function key ends.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    command(109);
    ev_ldclear();
    LDINPUT k = fkey();
    k.at_wait = look;
    ev_ldpush(k);
    dm_task();
    EXPECT_STREQ(dm_fkallow, "1");
    EXPECT_EQ(seen.mask[5], '1') << "the choice lets a function key end it";
    EXPECT_FALSE(seen.nofs);
    ev_rec = EV_REC{};
  }
}

TEST_F(DmTask, TheSessionReport) {
  command(118);
  ev_ldclear();
  // No report yet: its message and a wait, then the task's own wait.
  ev_ldpush(fkey());
  LDINPUT k = fkey();
  k.at_wait = look;
  ev_ldpush(k);
  dm_task();
  EXPECT_EQ(seen.mask, "0000010000");
  EXPECT_TRUE(ev_ldscript.empty()) << "two waits";
}

TEST_F(DmTask, ThePlotCommandsGoToThePlotPanel) {
  // 108: the queue status list, which a function key ends; the message area is cleared.
  command(108);
  int32_t n = 9004;
  pcmsg(&n);
  ASSERT_TRUE(shown("Press a function key"));
  ev_ldclear();
  ev_ldpush(fkey());
  dm_task();
  EXPECT_STREQ(dm_fkallow, "1");
  EXPECT_FALSE(shown("Press a function key"));
  EXPECT_EQ(dm_fetchslot, 0);
}

}  // namespace
