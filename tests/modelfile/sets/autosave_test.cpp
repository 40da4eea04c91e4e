// Autosave: the host's words, the recovery list, checkpoints of pages, sets and members in
// a temporary checkpoint location, the refusals, and a recovery in a second process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "base/units.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "modelfile/sets/mfautosave.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/io/mfwrite.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"
#include "support/tempdir.h"
#include "tavrin.h"
#include "winlib/winlib.h"

namespace {

// Runs autosave on models made in memory and looks at what it leaves: checkpoint files under chk,
// and the requests, notices and message boxes in the winlib host state. The checkpoint tests build
// pages with model, choose which are modified, call run and compare the returned list with the
// files on disk. run clears the log first, while the models, their flags and the record of earlier
// checkpoints carry over from one run to the next within a test. The recovery tests hand a list to
// set_checkpoint_data before they call asrecover, which reports by notices.
bool exists(const std::string& p) {
  struct stat sb {};
  return stat(p.c_str(), &sb) == 0;
}

class Autosave : public ::testing::Test {
 protected:
  TempDir dir;
  EnvGuard env{"ZLD_ROOT"};
  std::string chk;
  void SetUp() override {
    blkall();
    store_start();
    mf_writestart();
    winlib_reset();
    env.set(dir.path);
    rootcache_start();
    chk = dir / "chk";
    mkdir(chk.c_str(), 0700);
    winlib_set_checkpoint_dir(chk);
  }

  // A new model of that name in slot `slot` of page `page` (a page of its own from page 2
  // on), made the page's current model; modified when asked.
  int32_t model(int32_t page, int32_t slot, const char* name, bool modified) {
    int32_t st = 0;
    // A page whose table entry equals that of page 1 has no page of its own yet, so md_pagectl
    // gives it one. A second model on the same page takes the other branch and leaves the page as
    // it is.
    if (page > 1 && md_ctl.pages[page] == md_ctl.pages[1]) {
      md_setpage(page);
      md_pagectl(1, page, st);
      EXPECT_EQ(st, 0);
    } else {
      md_setpage(page);
    }
    // The handle holds the page above the low eight bits and the slot in them: page 2, slot 3
    // gives 515.
    const int32_t h = page << 8 | slot;
    mf_newdrw(h, 0, name, st);
    EXPECT_EQ(st, 0) << name;
    if (slot <= MD_USERSLOTS) md_select(h);
    // The flag is written whether or not a change is wanted, so the state does not depend on what
    // mf_newdrw left there.
    mark(h, modified);
    return h;
  }
  static void mark(int32_t h, bool modified) {
    int32_t* rec = md_recptr(h);
    // -1 sets every bit of the byte, not just bit 0, so a test can see that a checkpoint clears
    // bit 0 and keeps the others.
    md_setflagbyte(rec, 1, modified ? -1 : 0);
  }
  static bool bit0(int32_t h) { return (md_flagbyte(md_recptr(h), 1) & 1) != 0; }

  std::vector<std::pair<std::string, std::string>> run(int32_t skip = 0) {
    // With the log emptied, the entries and message boxes seen after the call come from this run
    // alone. Each returned pair holds the checkpoint file and the home path.
    winlib_clear_log();
    aschkpnt(&skip);
    return winlib_host_state().checkpoint_entries;
  }
};

TEST_F(Autosave, WordsAndCommandCount) {
  struct Case {
    int32_t w[5];
    int32_t due;
  } cases[] = {
      {{0, 1, 1, 9, 1}, 0},  // disabled, whatever the others hold
      {{1, 1, 1, 0, 0}, 1},  // host-timed, due
      {{1, 1, 0, 9, 1}, 0},  // host-timed, not due
      {{1, 2, 0, 5, 5}, 1},  // count reached
      {{1, 2, 1, 4, 5}, 0},  // count below the limit; the due flag is not read
  };
  for (auto& c : cases) {
    set_zld_autosave(c.w);
    int32_t out[5] = {};
    EXPECT_EQ(get_zld_autosave(out), c.due) << c.w[0] << c.w[1] << c.w[2] << c.w[3];
    EXPECT_EQ(std::memcmp(out, c.w, sizeof out), 0);
  }
  int32_t w[5] = {1, 2, 0, 0, 5};
  set_zld_autosave(w);
  // Four counted commands stay below the limit of 5, and the next one reaches it.
  for (int k = 0; k < 4; ++k) ws_cntcmd();
  EXPECT_EQ(get_zld_autosave(w), 0);
  ws_cntcmd();
  EXPECT_EQ(get_zld_autosave(w), 1) << "due after the fifth counted command";
  int32_t off[5] = {0, 2, 0, 0, 5};
  set_zld_autosave(off);
  ws_cntcmd();
  EXPECT_EQ(ws_asca.count, 0) << "nothing is counted while autosave is off";
  ws_notify();
  EXPECT_EQ(winlib_host_state().in_command_notices, 1);
}

TEST_F(Autosave, RecoveryListCounts) {
  // The buffer has four entries of 512 bytes, each with two fields of 256: the checkpoint file and
  // then the home path.
  std::vector<char> list(4 * 512, 'x');  // fields without terminators
  // These counts are refused, and the list then reads as empty. The 7 put in count shows that the
  // 0 was written.
  for (int32_t bad : {0, 5, -1}) {
    int32_t n = bad;
    set_checkpoint_data(list.data(), &n);
    std::vector<char> out(4 * 512, 1);
    int32_t count = 7;
    get_checkpoint_data(out.data(), &count);
    EXPECT_EQ(count, 0) << bad;
  }
  int32_t n = 2;
  set_checkpoint_data(list.data(), &n);
  std::vector<char> out(4 * 512, 1);
  int32_t count = 0;
  get_checkpoint_data(out.data(), &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(strnlen(out.data(), 256), 255u) << "a host field is cut and terminated";
  EXPECT_EQ(strnlen(out.data() + 256, 256), 255u);
  // Byte 1024 is where the third entry starts, after 2 * 512 bytes.
  EXPECT_EQ(out[1024], 0) << "entries beyond the count are empty";
  n = 5;
  set_checkpoint_data(list.data(), &n);
  get_checkpoint_data(out.data(), &count);
  EXPECT_EQ(count, 2) << "count 5 changes nothing";
}

TEST_F(Autosave, NoLocation) {
  model(1, 1, "Part A", true);
  for (int variant = 0; variant < 3; ++variant) {
    winlib_reset();
    if (variant == 0) winlib_set_checkpoint_dir("");  // "\checkpoint"
    if (variant == 1) winlib_script(12, 0, true);     // no path at all
    if (variant == 2) winlib_set_checkpoint_dir("relative");
    if (variant == 2) {
      // "relative\checkpoint" has a directory; not refused. It lies below the working
      // directory, which is the test's own for this step.
      char here[4096];
      ASSERT_NE(getcwd(here, sizeof here), nullptr);
      ASSERT_EQ(chdir(dir.path.c_str()), 0);
      run();
      // Request 8 goes out with the list, whereas the two variants without a location leave the
      // last request at 0.
      EXPECT_EQ(winlib_host_state().last_request, 8);
      ASSERT_EQ(chdir(here), 0);
      continue;
    }
    run();
    EXPECT_EQ(winlib_host_state().message_boxes.size(), 1u) << variant;
    EXPECT_EQ(winlib_host_state().last_request, 0) << "no list is sent";
  }
}

TEST_F(Autosave, ModifiedAndUnmodifiedPages) {
  const int32_t a = model(1, 1, "Part A", true);
  const int32_t b = model(2, 1, "Part B", false);
  auto list = run();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].first, chk + "/Part A.rvd");
  EXPECT_EQ(list[1].first, chk + "/Part B.rvd");
  EXPECT_TRUE(exists(list[0].first));
  EXPECT_TRUE(exists(list[1].first)) << "an unmodified model without a checkpoint of this run";
  EXPECT_FALSE(bit0(a));
  EXPECT_NE(md_flagbyte(md_recptr(a), 1), 0) << "only bit 0 is cleared";
  EXPECT_EQ(winlib_host_state().checkpoint_count, 2);

  // Second round: the unmodified page keeps its entry and is not rewritten.
  unlink(list[0].first.c_str());
  // Both files are removed so that a file found after the next run must have been written by it.
  unlink(list[1].first.c_str());
  mark(a, true);
  list = run();
  // The list still has two entries although the file of Part B is gone, because an unmodified page
  // is listed from its earlier checkpoint without a look at the disk.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(exists(list[0].first));
  EXPECT_FALSE(exists(list[1].first));

  // With skip, the current page (2) is left out.
  md_select(b);
  list = run(1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].first, chk + "/Part A.rvd");
}

TEST_F(Autosave, DuplicateAndUnsafeNames) {
  model(1, 1, "Untitled", true);
  // This name differs from the first in case alone, which counts as a duplicate. The file name is
  // then built from page and slot.
  model(2, 3, "untitled", true);
  model(3, 1, "../evil", true);
  auto list = run();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].first, chk + "/Untitled.rvd");
  EXPECT_EQ(list[1].first, chk + "/p2_s3.rvd") << "one name per page and slot";
  EXPECT_EQ(list[2].first, chk + "/p3_s1.rvd") << "a name with a separator stays inside";
  EXPECT_EQ(list[2].second, "../evil.rvd") << "the home path keeps the name";
  for (auto& e : list) EXPECT_TRUE(exists(e.first)) << e.first;
  // This is where ../evil would have landed if it had been joined to the checkpoint directory.
  EXPECT_FALSE(exists(dir / "evil.rvd"));
}

TEST_F(Autosave, SetWithOneChangedMember) {
  // Slot 227 holds the set, and slots 1 and 2 of the same page are its members. The set's file
  // gets the ending .rvo and lies with the member files in a directory named after the set.
  const int32_t set = model(1, 227, "Assembly", false);
  const int32_t m1 = model(1, 1, "Bolt", false);
  const int32_t m2 = model(1, 2, "Nut", false);
  (void)set;
  auto list = run();
  ASSERT_EQ(list.size(), 1u) << "members are not listed";
  EXPECT_EQ(list[0].first, chk + "/Assembly/Assembly.rvo");
  const std::string bolt = chk + "/Assembly/Bolt.rvd", nut = chk + "/Assembly/Nut.rvd";
  EXPECT_TRUE(exists(list[0].first));
  EXPECT_TRUE(exists(bolt));
  EXPECT_TRUE(exists(nut));

  // All three files go, but just one member is marked as changed. Unlike a single unmodified page,
  // a set gets its missing files back, so the set file and Nut return as well.
  unlink(list[0].first.c_str());
  unlink(nut.c_str());
  unlink(bolt.c_str());
  mark(m1, true);
  list = run();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(exists(bolt)) << "the changed member";
  EXPECT_TRUE(exists(list[0].first)) << "the missing set file";
  EXPECT_TRUE(exists(nut)) << "a missing member file is written again";
  EXPECT_FALSE(bit0(m1));
  (void)m2;
}

TEST_F(Autosave, WriteFailureCutsTheList) {
  model(1, 1, "Part A", true);
  model(2, 1, "Part B", true);
  model(3, 1, "Part C", true);
  // A directory of the same name stands in the way, so opening the file for Part B fails. The list
  // then ends before the entry that failed, and Part C is not tried.
  mkdir((chk + "/Part B.rvd").c_str(), 0700);  // cannot be written as a file
  auto list = run();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].first, chk + "/Part A.rvd");
  EXPECT_EQ(winlib_host_state().message_boxes.size(), 1u);
  EXPECT_FALSE(exists(chk + "/Part C.rvd")) << "writing stops at the failure";
}

// One process changes and checkpoints its models and ends; a second one recovers them.
TEST_F(Autosave, RecoveryInASecondProcess) {
  const std::string handoff = dir / "list";
  // After the fork the two processes share no memory, so the child passes the paths and the
  // model's arrays through the file handoff.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The code stays 1 until the hand-off has been written, so the parent does not go on with a
    // partial file that the stream has reported.
    int code = 1;
    {
      mf_testmodel(1);
      md_select(1);
      int32_t h = 1;
      stpath(&h, (dir / "home").c_str());
      stcslt(&h, "Part A");
      int32_t st = 0;
      mdlstp(&st);  // set up as in a session, so the recovery's set-up changes nothing
      mark(1, true);
      model(2, 1, "Part B", true);
      int32_t skip = 0;
      aschkpnt(&skip);
      // The stream lives in the inner block, whose end flushes and closes it. _exit below would
      // not do that, and buffered words would be lost.
      std::ofstream out(handoff, std::ios::binary);
      for (auto& e : winlib_host_state().checkpoint_entries)
        out << e.first << '\n' << e.second << '\n';
      std::vector<int32_t> el, da;
      int32_t fh = 0;
      // Handle 257 is page 1, slot 1, the model named Part A above.
      mf_arrays(1 << 8 | 1, el, da, fh);
      out << el.size() << ' ' << da.size() << ' ' << fh << '\n';
      for (int32_t w : el) out << w << ' ';
      out << '\n';
      for (int32_t w : da) out << w << ' ';
      out << '\n';
      code = out.good() ? 0 : 1;
    }
    // _exit ends the child without running destructors or the rest of the test program, which are
    // left to the parent.
    _exit(code);
  }
  int wstatus = 0;
  ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
  ASSERT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);

  std::ifstream in(handoff, std::ios::binary);
  std::string f1, h1, f2, h2;
  // The paths contain blanks, so they are read as whole lines, and the numbers after them with >>.
  std::getline(in, f1);
  std::getline(in, h1);
  std::getline(in, f2);
  std::getline(in, h2);
  std::size_t ne = 0, nd = 0;
  int32_t fh = 0;
  in >> ne >> nd >> fh;
  std::vector<int32_t> el(ne), da(nd);
  for (auto& w : el) in >> w;
  for (auto& w : da) in >> w;
  EXPECT_EQ(h1, dir / "home/Part A.rvd");

  std::vector<char> list(4 * 512, 0);
  // At most 255 characters are copied into a zeroed field, so the last byte remains as its
  // terminator. Just the first of the two listed models is handed on.
  std::strncpy(list.data(), f1.c_str(), 255);
  std::strncpy(list.data() + 256, h1.c_str(), 255);
  int32_t n = 1;
  set_checkpoint_data(list.data(), &n);
  winlib_clear_log();
  asrecover();
  const int32_t got = md_curhdl();
  ASSERT_FALSE(winlib_host_state().notices.empty());
  EXPECT_EQ(winlib_host_state().notices.back(), 1);
  std::vector<int32_t> el2, da2;
  int32_t fh2 = 0;
  mf_arrays(got, el2, da2, fh2);
  // Both arrays and the third value must match those of the first process word for word.
  EXPECT_EQ(el2, el);
  EXPECT_EQ(da2, da);
  EXPECT_EQ(fh2, fh);
  char path[260] = {};
  int32_t h = got;
  gtpath(&h, path);
  // gtpath gives the path in Windows form, so the expected text gets a drive and backslashes.
  std::string want = "C:" + (dir / "home");
  for (char& c : want) c = c == '/' ? '\\' : c;
  EXPECT_EQ(std::string(path), want) << "saving goes to the home file";
}

TEST_F(Autosave, RecoveryReadFailureNotifiesFive) {
  std::vector<char> list(4 * 512, 0);
  std::strcpy(list.data(), (chk + "/missing.rvd").c_str());
  std::strcpy(list.data() + 256, "/nowhere/missing.rvd");
  int32_t n = 1;
  set_checkpoint_data(list.data(), &n);
  asrecover();
  const auto& notes = winlib_host_state().notices;
  // Notice 1 comes here too, as after a successful recovery, and 5 follows because the file cannot
  // be read.
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0], 1);
  EXPECT_EQ(notes[1], 5);
}

}  // namespace
