// The operations on a file server's library through include/tavrin.h: the requests as the
// independent peer receives them, the mapping of its return codes, the name checks, the
// probes that send nothing, and the failure report of a transaction.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "base/memory.h"
#include "base/instroot.h"
#include "datamgmt/dm_peer.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmfile.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmmlenv.h"
#include "datamgmt/dmremote.h"
#include "datamgmt/dmulenv.h"
#include "plot/reqlist.h"
#include "remotefs/kfs_tcpfixture.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfssess.h"
#include "remotefs/kfstcp.h"
#include "remotefs/kfstxn.h"
#include "support/tempdir.h"
#include "tavrin.h"
#include "ui/ldlist.h"

namespace {

using namespace kfstcp;
using namespace dmpeer;

// Gives each test a fresh root directory, a default session and a client port on which nobody
// listens. A test that expects an answer wraps the operation in against(), which puts a peer there
// for that one call; whatever is called outside it can succeed only without a connection or
// through the in-process server.
class RmtOps : public ::testing::Test {
 protected:
  void SetUp() override {
    env.set(root.path);
    for (const char* d : {"PROFILE", "TMP"}) ::mkdir((root / d).c_str(), 0755);
    // The session defaults below name PEER, so requests go out over TCP; the failure-report test
    // switches to *LOCAL*, which is why both entries are in the table.
    std::ofstream(root / "PROFILE/FSTABLE", std::ios::binary)
        << fs_table({fs_entry("PEER", "127.0.0.1", "default"), fs_entry("*LOCAL*", "127.0.0.1", "default")});
    rootcache_start();
    blkall();
    rdm_fsfree();
    ASSERT_EQ(ObjRegisterAll(), 0);
    // Set by hand because the operations refuse to run without it: with 0, rdmdum gives 513 before
    // anything is sent.
    dmca.initialised = 1;
    // An empty server name here would end an operation with 1001. The login and password reappear
    // in the requests, each padded to 24 characters.
    std::strcpy(kfs_sessdef.fsname, "PEER");
    std::strcpy(kfs_sessdef.login, "user");
    std::strcpy(kfs_sessdef.password, "pw");
    TcpSetCliPort(free_port("127.0.0.1"));
  }
  void TearDown() override {
    dmca.initialised = 0;
    rdm_fsfree();
    kfs_tcpstart();
    rootcache_start();
  }
  // Runs the operation against a peer that answers with the bytes and records the request.
  Received against(const std::string& answer, const std::function<void()>& op) {
    // The answer may hold zero bytes, so it is handed to the peer's command as hex text.
    Peer peer("record " + hex(answer));
    TcpSetCliPort(peer.port);
    testing::internal::CaptureStderr();
    op();
    testing::internal::GetCapturedStderr();
    // finish() hands back the request as one line of text; its line end has to go before decode()
    // reads it.
    std::string line = peer.finish();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // Moves the client off the finished peer, so a later call that should send nothing cannot
    // connect to it.
    TcpSetCliPort(free_port("127.0.0.1"));
    return decode(line);
  }
  // Reads the whole report file. A null name or a missing file yields an empty string, so a search
  // in it fails as an ordinary expectation.
  std::string report_text() {
    const char* name = nullptr;
    int32_t st = 0;
    ms_icfname(name, st);
    std::ifstream in(name != nullptr ? name : "", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Members are destroyed in reverse order: the guard on ZLD_ROOT goes first, the directory it
  // points to afterwards.
  TempDir root;
  EnvGuard env{"ZLD_ROOT"};
};

// The steps build on each other: the group probe leaves DESIGN as the current group, and the
// rename after it passes an empty group and relies on that. Moving the probe changes what the
// rename sends.
TEST_F(RmtOps, RequestsAsThePeerReceivesThem) {
  const std::string login = pad("user", 24), password = pad("pw", 24);
  int32_t st = -1;
  // Delete: the names checked, the group upper-cased, every field padded.
  Received r = against(response(oidREQ_DM, oidRSP_DM, oidRSP_DM_RETCD, 0),
                       [&] { rdmdum("design", "sub,1", "part1", &st); });
  EXPECT_EQ(st, 0);
  EXPECT_EQ(r.family, oidREQ_DM);
  EXPECT_EQ(r.fields[oidREQ_DM_LOGNAME], login);
  EXPECT_EQ(r.fields[oidREQ_DM_PASSNAME], password);
  EXPECT_EQ(r.fields[oidREQ_DM_GRPNAME], "DESIGN" + std::string(10, ' '));
  // A comma is allowed in a subgroup, while the group and model checks refuse it with 531.
  EXPECT_EQ(r.fields[oidREQ_DM_SUBNAME], pad("SUB,1", 16));
  EXPECT_EQ(r.fields[oidREQ_DM_MODNAME], pad("part1", 20));
  // The group probe: a subgroup of blanks and the probe's model name.
  r = against(response(oidREQ_DM, oidRSP_DM, oidRSP_DM_RETCD, 0), [&] { rdmgpn("design", &st); });
  EXPECT_EQ(st, 0);
  EXPECT_EQ(r.fields[oidREQ_DM_SUBNAME], std::string(16, ' '));
  // Ten pairs fill the 20-character field exactly. With its commas this is a name that dm_chkmdln
  // would refuse, so it cannot match a model name that passed the check.
  EXPECT_EQ(r.fields[oidREQ_DM_MODNAME], "*,*,*,*,*,*,*,*,*,*,");
  EXPECT_STREQ(dm_rmtcur.group, "DESIGN");
  // Rename: the model's own group and subgroup are the targets.
  r = against(response(oidREQ_CR, oidRSP_CR, oidRSP_CR_RETCD, 0), [&] { rdmrum("", "sg", "old", "new", &st); });
  EXPECT_EQ(st, 0);
  EXPECT_EQ(r.family, oidREQ_CR);
  // The empty group argument was replaced by the current group, DESIGN, in both the source and the
  // target field.
  EXPECT_EQ(r.fields[oidREQ_CR_GRPNAME], pad("DESIGN", 16));
  EXPECT_EQ(r.fields[oidREQ_CR_QGRPNAM], pad("DESIGN", 16));
  EXPECT_EQ(r.fields[oidREQ_CR_SUBNAME], pad("SG", 16));
  EXPECT_EQ(r.fields[oidREQ_CR_QSUBNAM], pad("SG", 16));
  EXPECT_EQ(r.fields[oidREQ_CR_QMODNAM], pad("new", 20));
  // Permission: class 6 with protection, bit 31 and 14, big-endian.
  int32_t protect = 1, access = 6;
  r = against(response(oidREQ_SF, oidRSP_SF, oidRSP_SF_RETCD, 0),
              [&] { rdmcpm("g", "s", "m", &protect, &access, &st); });
  EXPECT_EQ(st, 0);
  // The explicit length is needed because the bytes include zeros, at which a plain C string would
  // end. Class 6 gives 14, or 0x0e, in the last byte, and protection sets the top bit of the
  // first.
  EXPECT_EQ(r.fields[oidREQ_SF_REQUEST], std::string("\x80\x00\x00\x0e", 4));
  const struct {
    int32_t access, protect;
    // Classes 1, 5, 6 and 7 give 2, 6, 14 and 30, each adding the next higher bit to the one
    // before. Class 3 gives 0, so with protection only the top bit is left.
    const char* bytes;
  } codes[] = {{1, 0, "\x00\x00\x00\x02"}, {5, 0, "\x00\x00\x00\x06"}, {7, 0, "\x00\x00\x00\x1e"},
               {3, 0, "\x00\x00\x00\x00"}, {3, 1, "\x80\x00\x00\x00"}};
  for (const auto& c : codes) {
    protect = c.protect;
    access = c.access;
    r = against(response(oidREQ_SF, oidRSP_SF, oidRSP_SF_RETCD, 0),
                [&] { rdmcpm("g", "s", "m", &protect, &access, &st); });
    EXPECT_EQ(r.fields[oidREQ_SF_REQUEST], std::string(c.bytes, 4)) << c.access;
  }
  // Copy or move: source and target names.
  r = against(response(oidREQ_CR, oidRSP_CR, oidRSP_CR_RETCD, 0),
              [&] { rdmmum("a", "b", "m1", "c", "", "m2", &st); });
  EXPECT_EQ(st, 0);
  EXPECT_EQ(r.fields[oidREQ_CR_QGRPNAM], pad("C", 16));
  // An empty target subgroup is accepted and travels as 16 blanks.
  EXPECT_EQ(r.fields[oidREQ_CR_QSUBNAM], std::string(16, ' '));
  // The user list: a subgroup of blanks.
  int32_t list = 0, count = -1;
  r = against(response(oidREQ_GL, oidRSP_GL, oidRSP_GL_RETCD, 0), [&] { rdmusl("users", &list, &count, &st); });
  EXPECT_EQ(st, 0);
  EXPECT_EQ(r.family, oidREQ_GL);
  EXPECT_EQ(r.fields[oidREQ_GL_GRPNAME], pad("USERS", 16));
  EXPECT_EQ(r.fields[oidREQ_GL_SUBNAME], std::string(16, ' '));
}

TEST_F(RmtOps, ReturnCodesBecomeStatuses) {
  const struct {
    // The peer's return code, then the status expected from the group probe, the subgroup probe,
    // the query and the delete. The delete passes every listed code through, and the query changes
    // only 2010, to 527. Both probes take 2010 as success: it says that the model is absent, which
    // is expected of the probe's name.
    int32_t rc, group, subgroup, query, del;
  } cases[] = {
      {3001, 514, 519, 3001, 3001}, {8, 514, 519, 8, 8},          {3002, 517, 520, 3002, 3002},
      {3003, 2004, 2004, 3003, 3003}, {2005, 0, 519, 2005, 2005}, {2010, 0, 0, 527, 2010},
      {2002, 0, 0, 2002, 2002},
  };
  for (const auto& c : cases) {
    int32_t st = -1;
    // Without this, a group left current by an earlier row would match "grp", and the probe would
    // return 0 without sending anything. It also empties the subgroup, so the check further down
    // shows whether this row set it.
    dm_rmtcurstart();
    against(response(oidREQ_DM, oidRSP_DM, oidRSP_DM_RETCD, c.rc), [&] { rdmgpn("grp", &st); });
    EXPECT_EQ(st, c.group) << c.rc;
    // 3002 still makes the group current.
    const bool current = c.group == 0 || c.group == 517;
    EXPECT_EQ(std::string(dm_rmtcur.group), current ? "GRP" : "") << c.rc;
    // Set by hand because a row whose group probe failed leaves no current group, and rdmsgn then
    // gives 514 without asking the peer.
    std::strcpy(dm_rmtcur.group, "GRP");
    against(response(oidREQ_DM, oidRSP_DM, oidRSP_DM_RETCD, c.rc), [&] { rdmsgn("sub", &st); });
    EXPECT_EQ(st, c.subgroup) << c.rc;
    // Unlike the group, a subgroup answered with 3002 (status 520) does not become current.
    EXPECT_EQ(std::string(dm_rmtcur.subgroup), c.subgroup == 0 ? "SUB" : "") << c.rc;
    int32_t unused = 0;
    against(response(oidREQ_QM, oidRSP_QM, oidRSP_QM_RETCD, c.rc), [&] { rdmqum("g", "s", "m", &unused, &st); });
    EXPECT_EQ(st, c.query) << c.rc;
    against(response(oidREQ_DM, oidRSP_DM, oidRSP_DM_RETCD, c.rc), [&] { rdmdum("g", "s", "m", &st); });
    EXPECT_EQ(st, c.del) << c.rc;
  }
}

TEST_F(RmtOps, NameChecks) {
  std::strcpy(dm_rmtcur.group, "CUR");
  // Mode 1 refuses an empty group but lets an empty subgroup through. Mode 2 puts the current name
  // in place of an empty one: CUR for the group, while the subgroup has no current name here and
  // gives 531. Names of up to 14 characters pass, trailing blanks are dropped and letters become
  // upper case.
  const struct {
    bool group;
    int32_t mode;
    const char* name;
    int32_t status;
    const char* checked;
  } cases[] = {
      {true, 1, "fifteen_chars_x", 531, ""}, {true, 1, "fourteen_chars", 0, "FOURTEEN_CHARS"},
      {true, 1, "a,b", 531, ""},             {false, 1, "a,b", 0, "A,B"},
      {true, 1, "", 531, ""},                {true, 2, "", 0, "CUR"},
      {true, 2, "  ", 0, "CUR"},             {false, 1, "", 0, ""},
      {false, 2, "", 531, ""},               {true, 1, "design   ", 0, "DESIGN"},
      {false, 1, "fifteen_chars_x", 531, ""},
  };
  for (const auto& c : cases) {
    // Filled beforehand so that a refusal is seen to empty the output and not merely leave it
    // alone.
    char out[15] = "zz";
    const int32_t st = c.group ? rdm_chekgrp(&c.mode, c.name, out) : rdm_cheksgp(&c.mode, c.name, out);
    EXPECT_EQ(st, c.status) << c.name;
    EXPECT_STREQ(out, c.checked) << c.name;
  }
  dm_rmtcurstart();
  char out[21];
  const int32_t two = 2;
  // With no current group to stand in, the status is 540, where the subgroup check in the same
  // position gives 531.
  EXPECT_EQ(rdm_chekgrp(&two, "", out), 540);
  // The limit is 20 characters, which with the closing zero fill the 21 bytes of the buffer.
  EXPECT_EQ(dm_chkmdln(std::string(21, 'm').c_str(), out), 531);
  EXPECT_EQ(dm_chkmdln(std::string(20, 'm').c_str(), out), 0);
  EXPECT_EQ(dm_chkmdln("a,b", out), 531);
  // A refused name sends nothing: no server is listening, and the status is the name's.
  int32_t st = -1;
  rdmdum("a,b", "s", "m", &st);
  EXPECT_EQ(st, 531);
  rdmdum("g", "s", std::string(21, 'm').c_str(), &st);
  EXPECT_EQ(st, 531);
  rdmdum("g", "s", "", &st);
  EXPECT_EQ(st, 531);
  rdmrum("g", "s", "m", "", &st);
  EXPECT_EQ(st, 531);
  char checked[15];
  rdmqsg("g", "", checked, &st);
  EXPECT_EQ(st, 531);
  // The same call that was just refused succeeds once there is a current subgroup to stand in for
  // the empty name.
  std::strcpy(dm_rmtcur.subgroup, "CURSUB");
  rdmqsg("g", "", checked, &st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(checked, "CURSUB");
  rdmqgp("grp", checked, &st);
  EXPECT_STREQ(checked, "GRP");
}

TEST_F(RmtOps, ProbesThatSendNothingAndTheFailureReport) {
  int32_t st = -1;
  std::strcpy(dm_rmtcur.group, "DESIGN");
  rdmgpn("design", &st);  // the current group: nothing is sent (no server listens)
  EXPECT_EQ(st, 0);
  dm_rmtcurstart();
  // A subgroup needs a current group: with none, 514 comes back although no server could have
  // answered.
  rdmsgn("sub", &st);
  EXPECT_EQ(st, 514);
  dmca.initialised = 0;
  rdmdum("g", "s", "m", &st);
  EXPECT_EQ(st, 513);
  dmca.initialised = 1;
  kfs_sessdef.fsname[0] = '\0';
  int32_t list = 0, count = 0;
  rdmfml("g", "s", &list, &count, &st);
  EXPECT_EQ(st, 1001);
  std::strcpy(kfs_sessdef.fsname, "PEER");
  // A rename whose transaction fails with code 3: 1006 and the report.
  against(response(oidREQ_CR, oidRSP_CR, oidRSP_CR_RETCD, 0, KFS_RC_UNABLETOPERFORM, KFS_RC_IOERROR),
          [&] { rdmrum("g", "s", "m", "n", &st); });
  // The operation's own return code in this answer is 0, so the status can come only from the
  // transaction's codes, which must be looked at first.
  EXPECT_EQ(st, 1006);
  EXPECT_NE(report_text().find("\n\nRemote access error from function: Rename model\n" +
                               std::string(KfsRcText(KFS_RC_UNABLETOPERFORM)) + "\n"),
            std::string::npos)
      << report_text();
  // Against the in-process server the simulated DM answers 17.
  std::strcpy(kfs_sessdef.fsname, "*LOCAL*");
  testing::internal::CaptureStdout();
  rdmdum("g", "s", "m", &st);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(st, 17);
}

}  // namespace

namespace {

TEST_F(RmtOps, AGroupNamedInACheckBecomesTheCurrentListsGroup) {
  const int32_t one = 1, two = 2;
  char out[15];
  // No list open: a remote one is opened for the group.
  ASSERT_EQ(dm_mlcur(), nullptr);
  ASSERT_EQ(rdm_chekgrp(&one, "design", out), 0);
  MLENV* e = dm_mlcur();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->type, DM_MLREMOTE);
  EXPECT_STREQ(e->group, "DESIGN");
  // Another group starts the next fill at the top, keeping the entries a shown list reads;
  // the same group changes nothing.
  e->count = 5;
  // Values other than 1, so that a return to the top can be told from no change.
  e->currow = e->secpos = 9;
  e->searchlen = 3;
  ASSERT_EQ(rdm_chekgrp(&one, "DESIGN", out), 0);
  EXPECT_EQ(e->count, 5);
  EXPECT_EQ(e->currow, 9);
  ASSERT_EQ(rdm_chekgrp(&one, "parts", out), 0);
  EXPECT_STREQ(e->group, "PARTS");
  EXPECT_EQ(e->count, 5);
  EXPECT_EQ(e->currow, 1);
  EXPECT_EQ(e->secpos, 1);
  EXPECT_EQ(e->searchlen, 0);
  // The depth reads 0 with one list open, so the change of group reused that list and opened no
  // second one.
  EXPECT_EQ(dm_mlstack.depth, 0);
  // A refused name and an empty one standing for the current group record nothing.
  ASSERT_EQ(rdm_chekgrp(&one, "a,b", out), 531);
  std::strcpy(dm_rmtcur.group, "CUR");
  ASSERT_EQ(rdm_chekgrp(&two, "", out), 0);
  EXPECT_STREQ(e->group, "PARTS");
  // The operations check their groups the same way.
  int32_t list = 0, count = 0, st = -1;
  against(gl_answer({}, 22), [&] { rdmfml("other", "sg", &list, &count, &st); });
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(e->group, "OTHER");
}

TEST_F(RmtOps, TheUserListFromThePeersAnswer) {
  int32_t lrec = 0, urec = 0, st = -1;
  // The user list takes its group from the current model list.
  std::strcpy(dm_rmtcur.group, "TEAM");
  // The model list must be open before the user list is filled, and the current group set before
  // that: TEAM passes from dm_rmtcur through this list into the request.
  rmlini(&lrec, &st);
  ASSERT_EQ(st, 0);
  dm_ulini(urec, st);
  ASSERT_EQ(st, 0);
  // Only one user list can be open at a time; a second start is refused until dm_ulclos.
  int32_t again = 0;
  dm_ulini(again, st);
  EXPECT_EQ(st, DM_ML_FULL);
  int32_t rowcap = 80, rows = 10, page = 0, word = 0, width = 0, several = 9, gap = 9, count = 0;
  char* items = nullptr;
  int32_t* attrs = nullptr;
  dm_ulstack.env[0]->currow = 3;
  Received r = against(gl_answer({"alice", "bob_the_builder_", "carol"}, 22), [&] {
    dm_ulfill(rowcap, rows, page, word, width, several, gap, count, items, attrs, st);
  });
  EXPECT_EQ(r.fields[oidREQ_GL_GRPNAME], pad("TEAM", 16));
  EXPECT_EQ(r.fields[oidREQ_GL_SUBNAME], std::string(16, ' '));
  ASSERT_EQ(st, 0);
  EXPECT_EQ(count, 3);
  // Each row is 8 blanks and a 16-character name, 24 in all, so the three rows take 72 characters
  // with nothing between them. The second name fills its 16 characters completely.
  EXPECT_EQ(width, 24);
  EXPECT_EQ(page, 3);
  EXPECT_EQ(word, 1);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(std::string(items, 72), std::string(8, ' ') + pad("alice", 16) + std::string(8, ' ') +
                                        "bob_the_builder_" + std::string(8, ' ') + pad("carol", 16));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(attrs[k], 0);
  char entry[40];
  int32_t state = -1;
  // Entries count from 1: number 2 is the second name, while 0 and 4 lie outside the three.
  dm_ulget(2, entry, state, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(entry, 16), "bob_the_builder_");
  EXPECT_EQ(state, 0);
  dm_ulget(4, entry, state, st);
  EXPECT_EQ(st, DM_ML_RANGE);
  dm_ulget(0, entry, state, st);
  EXPECT_EQ(st, DM_ML_RANGE);
  // The end routine frees everything it was given and the record it allocated.
  page = 2;
  dm_ulclos(page, word, count, items, attrs, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(dm_ulcur(), nullptr);
  dm_ulclos(page, word, count, items, attrs, st);
  EXPECT_EQ(st, DM_ML_NONE);
  dm_ulget(1, entry, state, st);
  EXPECT_EQ(st, DM_ML_NONE);
}

TEST_F(RmtOps, AUserListWithoutMemoryKeepsNothing) {
  int32_t lrec = 0, st = -1;
  std::strcpy(dm_rmtcur.group, "TEAM");
  rmlini(&lrec, &st);
  // A caller's record: the fill fails, nothing of it stays allocated or pointed at.
  int32_t st2 = 0;
  // A nonzero address makes dm_ulini use this record instead of allocating one. dm_ulclos then
  // leaves it allocated, which is why the test can read it after the close and must release it
  // itself.
  const int32_t urec = ut_getmem(0, static_cast<int32_t>(sizeof(ULENV)), &st2);
  std::memset(arena_ptr(static_cast<addr32>(urec)), 0, sizeof(ULENV));
  int32_t rec = urec;
  dm_ulini(rec, st);
  ASSERT_EQ(st, 0);
  int32_t rowcap = 80, rows = 10, page = 0, word = 0, width = 0, several = 0, gap = 0, count = 0;
  char* items = nullptr;
  int32_t* attrs = nullptr;
  // The entries come from the answer; the state words' block then fails. A second such
  // fill leaves no more allocated than the first.
  size_t blocks[2] = {0, 0};
  for (size_t round = 0; round < 2; ++round) {
    against(gl_answer({"alice", "bob"}, 22), [&] {
      // Switched on inside the operation and off again right after the fill, so that only the
      // fill's own allocations are counted and made to fail.
      dm_failinject(6, 2);
      dm_ulfill(rowcap, rows, page, word, width, several, gap, count, items, attrs, st);
      dm_failinject(0, 0);
    });
    EXPECT_EQ(st, DM_ML_NOMEM);
    // The two rounds are compared with each other, not with the count before the first, so a block
    // that a first fill sets up once and keeps would not count as a leak.
    blocks[round] = arena_stats().blocks;
  }
  EXPECT_EQ(blocks[1], blocks[0]);
  const ULENV* u = dm_ulcur();
  EXPECT_EQ(u->entries, nullptr);
  EXPECT_EQ(u->rows, nullptr);
  EXPECT_EQ(u->states, nullptr);
  EXPECT_EQ(u->count, 0);
  // Without a model list the fill has no group to ask for.
  dm_mlstart();
  dm_ulfill(rowcap, rows, page, word, width, several, gap, count, items, attrs, st);
  EXPECT_EQ(st, DM_ML_NONE);
  page = 4;
  word = 6;
  // Closing works after failed fills too, and stores the page and word positions in the caller's
  // record.
  dm_ulclos(page, word, count, items, attrs, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(u->currow, 4);
  EXPECT_EQ(u->secpos, 6);
  rlvmem(&st2, urec);
}

TEST_F(RmtOps, TheRemoteListIsFilledSortedAndRestarted) {
  dmca.nfields = 1;
  // Gives the name ten characters in a row, after four leading ones: "  * " and "zeta" with six
  // blanks make the 14 characters expected below.
  dmca.widths[0] = 10;
  std::strcpy(dm_rmtcur.group, "LIB");
  std::strcpy(dm_rmtcur.subgroup, "SUB");
  for (const int32_t nosort : {0, 1}) {
    int32_t rec = 0, st = -1;
    rmlini(&rec, &st);
    ASSERT_EQ(st, 0);
    MLENV* e = dm_mlcur();
    // Away from the top, so that page 1 after the fill proves the restart.
    e->currow = 4;
    DM_NOSORT = nosort;
    DM_LSTRESET = 1;
    int32_t rowcap = 30, rows = 0, page = 0, word = 0, width = 0, several = 0, gap = 0, count = 0;
    char* items = nullptr;
    int32_t* attrs = nullptr;
    // The third entry has its name padded to 20 characters and then the letters PR, which show as
    // the P in front of the row and the RO behind the name. The entries without them get a star
    // instead.
    Received r = against(gl_answer({"zeta", "alpha", "Mid" + std::string(17, ' ') + "PR"}, 22), [&] {
      plt_mdlcb(rowcap, rows, page, word, width, several, gap, count, items, attrs, st);
    });
    ASSERT_EQ(st, 0);
    EXPECT_EQ(r.fields[oidREQ_GL_GRPNAME], pad("LIB", 16));
    EXPECT_EQ(r.fields[oidREQ_GL_SUBNAME], pad("SUB", 16));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(width, 30);
    EXPECT_EQ(page, 1);  // the restart word moved the list to its top ...
    EXPECT_EQ(DM_LSTRESET, 0);  // ... and was cleared
    // Unsorted, the rows keep the order of the answer. Sorted, Mid comes before alpha, where an
    // order that ignores case would put alpha first.
    const std::vector<std::string> want =
        nosort != 0 ? std::vector<std::string>{"  * zeta      ", "  * alpha     ", "P   Mid         RO"}
                    : std::vector<std::string>{"P   Mid         RO", "  * alpha     ", "  * zeta      "};
    for (size_t k = 0; k < 3; ++k) {
      std::string row(items + k * 30, 30);
      EXPECT_EQ(row, pad(want[k], 30)) << nosort << " " << k;
      EXPECT_EQ(attrs[k], 0);
    }
    plt_mlend(page, word, count, items, attrs, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(dm_mlcur(), nullptr);
  }
  // The word is global, so it is put back for whatever test fills a list next.
  DM_NOSORT = 0;
}

}  // namespace
