// The group and subgroup choice of the remote dialogs, driven by scripted input against
// the independent peer, which records every request: key-ins taken apart at their commas,
// the user list, the target mode, the prompt and text helpers.
#include "datamgmt/dialogs/dmgrpdlg.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "datamgmt/dialogs/dmulpick.h"
#include "datamgmt/dm_peer.h"
#include "datamgmt/dm_screen.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmmlenv.h"
#include "datamgmt/dmremote.h"
#include "datamgmt/dmrmdlg.h"
#include "datamgmt/dmulenv.h"
#include "plot/pltcom.h"
#include "remotefs/kfs_tcpfixture.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfssess.h"
#include "remotefs/kfstcp.h"
#include "tavrin.h"
#include "ui/ld_fixture.h"

namespace {

using namespace kfstcp;
using namespace dmpeer;
using namespace dmscreen;

// Runs the dialogs on queued key-ins, picks and menu choices while the peer answers from a
// prepared list. A test queues inputs with ev_ldpush, calls the dialog inside against(), and
// compares the decoded requests with what is left in dm_rmtcur, rmdlg and pltcom. Inputs and
// answers are both used up in order, so they must be listed in the order in which the dialog asks
// for them. Since that state is global, the fixture starts it afresh for each test, and tests that
// loop over cases reset it between them.
const std::string kOk = response(oidREQ_DM, oidRSP_DM, oidRSP_DM_RETCD, 0);
const std::string kNoGroup = response(oidREQ_DM, oidRSP_DM, oidRSP_DM_RETCD, 3001);
// The dialogs turn this answer into status 519 and the message that the subgroup does not exist.
const std::string kNoSubgroup = response(oidREQ_DM, oidRSP_DM, oidRSP_DM_RETCD, 2005);

// Class 3 is also the state that ev_reqinput reports for typed text, as class 5 is the state a
// menu choice leaves.
LDINPUT keyin(const std::string& text) {
  LDINPUT in;
  in.cls = 3;
  in.keyin = text;
  return in;
}
LDINPUT choice(int32_t menu, int32_t item) {
  LDINPUT in;
  in.cls = 5;
  in.menu = menu;
  in.item = item;
  return in;
}
// Rows count from 1, so row 2 of alice and bob is bob.
LDINPUT pick(int32_t row) {
  LDINPUT in;
  in.cls = 1;
  in.pick = true;
  in.pickw[0] = row;
  return in;
}

// The fields have a fixed length, and strnlen keeps the read inside one that has no zero byte.
std::string field(const char* f, size_t n) {
  return std::string(f, strnlen(f, n));
}

class GrpDlg : public LdTest {
 protected:
  void SetUp() override {
    LdTest::SetUp();
    std::ofstream(inst.dir / "PROFILE/FSTABLE", std::ios::binary)
        << fs_table({fs_entry("PEER", "127.0.0.1", "default")});
    // Drops any table loaded earlier, so that the next query reads the FSTABLE just written, whose
    // one entry PEER is the current file system below.
    rdm_fsfree();
    ASSERT_EQ(ObjRegisterAll(), 0);
    dmca.initialised = 1;
    std::strcpy(kfs_sessdef.fsname, "PEER");
    std::strcpy(kfs_sessdef.login, "user");
    std::strcpy(kfs_sessdef.password, "pw");
    dm_rmtcurstart();
    dm_rmdlgstart();
    pltcom_start();
    // No peer runs yet. A free port means that a request made outside against() finds no listener.
    TcpSetCliPort(free_port("127.0.0.1"));
  }
  void TearDown() override {
    dm_mlstart();
    dm_ulstart();
    dmca.initialised = 0;
    rdm_fsfree();
    kfs_tcpstart();
    LdTest::TearDown();
  }
  // Runs body against the peer answering its connections in turn; the requests received.
  std::vector<Received> against(const std::vector<std::string>& answers,
                                const std::function<void()>& body) {
    // Each answer goes to the peer as hexadecimal text and serves one connection, so a test must
    // list as many answers as it expects requests.
    std::string args = "sequence 1";
    for (const std::string& a : answers) args += " " + hex(a);
    Peer peer(args);
    // The port is known only once the peer has started, so the client is pointed at it here,
    // before the body runs.
    TcpSetCliPort(peer.port);
    testing::internal::CaptureStderr();
    body();
    testing::internal::GetCapturedStderr();
    // finish() returns the record as text, one request to a line; empty lines are skipped.
    std::istringstream lines(peer.finish());
    std::vector<Received> got;
    for (std::string l; std::getline(lines, l);)
      if (!l.empty()) got.push_back(decode(l));
    TcpSetCliPort(free_port("127.0.0.1"));
    return got;
  }
  // A field that was not sent comes back as "", which differs from one sent as 16 blanks. The
  // tests compare with blanks where the dialog has to send the field empty.
  static std::string group_of(const Received& r) {
    auto it = r.fields.find(oidREQ_DM_GRPNAME);
    return it == r.fields.end() ? "" : it->second;
  }
  static std::string subgroup_of(const Received& r) {
    auto it = r.fields.find(oidREQ_DM_SUBNAME);
    return it == r.fields.end() ? "" : it->second;
  }
  // The list the user list takes its group from.
  static void open_modellist() {
    int32_t rec = 0, st = -1;
    rmlini(&rec, &st);
    ASSERT_EQ(st, 0);
  }
};

// What a key-in of mode 1 sends and leaves.
TEST_F(GrpDlg, KeyInsOfModeOne) {
  const std::string blank16(16, ' ');
  // For "design,sub1" the group is checked first with a blank subgroup, then the pair, which makes
  // two requests. For ",sub1" a single request carries the current group OLD, and PLTCOM's group
  // stays empty because no group was typed.
  const struct Case {
    const char* what;
    std::string typed;
    std::vector<std::string> answers;
    std::vector<std::pair<std::string, std::string>> sent;  // group, subgroup fields
    const char* group;                                      // PLTCOM's group field
    const char* subgroup;
    bool listed;  // the user list was asked for (a GL request)
  } cases[] = {
      {"both parts", "design,sub1", {kOk, kOk},
       {{pad("DESIGN", 16), blank16}, {pad("DESIGN", 16), pad("SUB1", 16)}}, "DESIGN", "SUB1", false},
      {"capitals are folded first", "DESIGN,SUB1", {kOk, kOk},
       {{pad("DESIGN", 16), blank16}, {pad("DESIGN", 16), pad("SUB1", 16)}}, "DESIGN", "SUB1", false},
      {"a leading comma keeps the group", ",sub1", {kOk},
       {{pad("OLD", 16), pad("SUB1", 16)}}, "", "SUB1", false},
      {"everything from the second comma is ignored", "a,b,c", {kOk, kOk},
       {{pad("A", 16), blank16}, {pad("A", 16), pad("B", 16)}}, "A", "B", false},
      {"a group alone opens the user list", "design", {kOk, gl_answer({}, 22)},
       {{pad("DESIGN", 16), blank16}}, "DESIGN", "", true},
      {"an empty key-in opens the user list", "", {gl_answer({}, 22)}, {}, "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dm_rmtcurstart();
    std::strcpy(dm_rmtcur.group, "OLD");
    pltcom_start();
    open_modellist();
    // Where no user list opened, the previous case left its menu choice unused; it must not reach
    // this one.
    ev_ldclear();
    ev_ldpush(keyin(c.typed));
    ev_ldpush(choice(3000, 1));  // leaves the user list where one opens
    int32_t state = -1, status = -1;
    const std::vector<Received> got = against(c.answers, [&] { dm_grpdlg(1, "0", state, status); });
    std::vector<std::pair<std::string, std::string>> sent;
    bool listed = false;
    for (const Received& r : got) {
      // Requests for the user list only set a flag, so that sent holds just the group and subgroup
      // checks.
      if (r.family == oidREQ_GL)
        listed = true;
      else
        sent.emplace_back(group_of(r), subgroup_of(r));
    }
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(field(pltcom().group, 21), c.group);
    EXPECT_EQ(field(pltcom().subgroup, 21), c.subgroup);
    if (c.group[0] != '\0') {
      // For DESIGN the zero byte is at 6, and the 14 bytes from 7 to 20 have to be blanks.
      EXPECT_EQ(std::string(pltcom().group + std::strlen(c.group) + 1, 20 - std::strlen(c.group)),
                std::string(20 - std::strlen(c.group), ' '))
          << "the field is blank after the name's zero byte";
    }
    // The model list is to be shown again only if a group or subgroup was accepted.
    EXPECT_EQ(rmdlg.listagain, c.sent.empty() ? 0 : 1);
    dm_mlstart();
    dm_ulstart();
  }
}

TEST_F(GrpDlg, AnOverlongKeyInIsTakenAs71Characters) {
  // 80 characters without a comma: the field keeps 71 and its zero byte.
  ev_ldclear();
  ev_ldpush(keyin(std::string(80, 'X')));
  int32_t state = 0;
  // dm_txtfld takes the text of the last input, so the input has to be fetched first.
  ev_reqinput("0010000000", state, 10);
  ASSERT_EQ(state, 3);
  char text[DM_KEYINLEN];
  // The filler shows that the zero byte at 71 was written and not there by chance.
  std::memset(text, '#', sizeof text);
  int32_t len = -1;
  dm_txtfld(len, text);
  EXPECT_EQ(len, 71);
  EXPECT_EQ(std::string(text, 71), std::string(71, 'x'));
  EXPECT_EQ(text[71], '\0');
}

TEST_F(GrpDlg, ARefusedGroupShowsItsMessageAndWaitsAgain) {
  std::strcpy(dm_rmtcur.group, "OLD");
  ev_ldclear();
  ev_ldpush(keyin("nogroup,sub1"));
  // The refused key-in does not end the dialog, so a second input is needed to leave it. Its
  // at_wait hook runs while the dialog waits again, when the message has to be on the screen.
  LDINPUT menu = choice(9047, 2);
  bool seen = false;
  static bool* flag = nullptr;
  // The lambda captures nothing and so reaches the local flag through a static pointer.
  flag = &seen;
  menu.at_wait = [] { *flag = shown("The group does not exist"); };
  ev_ldpush(menu);
  int32_t state = -1, status = -1;
  const std::vector<Received> got = against({kNoGroup}, [&] { dm_grpdlg(1, "1", state, status); });
  ASSERT_EQ(got.size(), 1u) << "the subgroup part is skipped";
  EXPECT_EQ(group_of(got[0]), pad("NOGROUP", 16));
  EXPECT_TRUE(seen) << "the refusal is shown on the next pass";
  EXPECT_EQ(state, 5) << "the menu choice ends the dialog for the caller";
  EXPECT_STREQ(dm_rmtcur.group, "OLD");
  EXPECT_EQ(field(pltcom().group, 21), "");
}

TEST_F(GrpDlg, TheTargetModeRestoresTheCurrentNames) {
  std::strcpy(dm_rmtcur.group, "HOME");
  std::strcpy(dm_rmtcur.subgroup, "MINE");
  ev_ldclear();
  ev_ldpush(keyin("g2,s2"));
  int32_t state = 0;
  // In mode 2 the dialog works on a key-in that has already been read, whereas in mode 1 it waits
  // for one itself.
  ev_reqinput("0010000000", state, 10);
  ASSERT_EQ(state, 3);
  int32_t status = -1;
  const std::vector<Received> got =
      against({kOk, kOk, kOk, kOk}, [&] { dm_grpdlg(2, "0", state, status); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(state, 0);
  // These fields hold 16 characters filled with blanks and are compared by length, unlike the
  // zero-ended names in dm_rmtcur.
  EXPECT_EQ(std::string(rmdlg.tgtgroup, 16), pad("G2", 16));
  EXPECT_EQ(std::string(rmdlg.tgtsubgroup, 16), pad("S2", 16));
  EXPECT_EQ(std::string(rmdlg.srcgroup, 16), pad("HOME", 16));
  EXPECT_STREQ(dm_rmtcur.group, "HOME");
  EXPECT_STREQ(dm_rmtcur.subgroup, "MINE");
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(group_of(got[2]), pad("HOME", 16)) << "the remembered group made current again";
  EXPECT_EQ(subgroup_of(got[3]), pad("MINE", 16));
  EXPECT_EQ(rmdlg.listagain, 0);

  // A rejected subgroup ends at once; the group accepted before it stays current.
  ev_ldclear();
  ev_ldpush(keyin("g3,bad"));
  ev_reqinput("0010000000", state, 10);
  const std::vector<Received> got2 =
      against({kOk, kNoSubgroup}, [&] { dm_grpdlg(2, "0", state, status); });
  EXPECT_EQ(got2.size(), 2u);
  EXPECT_EQ(status, 519);
  // The names are not put back after the refusal, so only two requests were sent and HOME is not
  // current again.
  EXPECT_STREQ(dm_rmtcur.group, "G3");
}

TEST_F(GrpDlg, PickingAUserMakesItTheSubgroup) {
  std::strcpy(dm_rmtcur.group, "TEAM");
  open_modellist();
  const std::string users = gl_answer({"alice", "bob"}, 22);
  // A refused pick keeps the list with its message; picking the same row again
  // validates again; an accepted pick ends the list.
  ev_ldclear();
  ev_ldpush(pick(2));
  LDINPUT again = pick(2);
  static bool seen = false;
  // A static is initialised only once in a process, so the flag is cleared here for a repeated
  // run.
  seen = false;
  again.at_wait = [] { seen = shown("The subgroup does not exist"); };
  ev_ldpush(again);
  int32_t status = -1;
  const std::vector<Received> got =
      against({users, kNoSubgroup, kOk}, [&] { dm_sgplist(status); });
  EXPECT_EQ(status, 0);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].family, oidREQ_GL);
  EXPECT_EQ(subgroup_of(got[1]), pad("BOB", 16));
  EXPECT_EQ(subgroup_of(got[2]), pad("BOB", 16));
  EXPECT_TRUE(seen);
  EXPECT_STREQ(dm_rmtcur.subgroup, "BOB");
  EXPECT_EQ(field(pltcom().subgroup, 21), "BOB");
  EXPECT_EQ(pltcom().changed, 1);
  EXPECT_EQ(rmdlg.listagain, 1);
  EXPECT_EQ(pltcom().hlrow, 2);
}

TEST_F(GrpDlg, TypingInTheUserList) {
  // A group and a subgroup take a request each. A leading comma keeps TEAM and needs only one, and
  // a group alone also clears the subgroup.
  const struct {
    const char* typed;
    std::vector<std::string> answers;
    const char* group;
    const char* subgroup;
    size_t requests;  // after the list's own
  } cases[] = {
      {"g2,s2", {kOk, kOk}, "G2", "S2", 2},
      {",s2", {kOk}, "TEAM", "S2", 1},
      {"g2", {kOk}, "G2", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    dm_rmtcurstart();
    std::strcpy(dm_rmtcur.group, "TEAM");
    open_modellist();
    ev_ldclear();
    // No menu choice follows, so the key-in itself has to end the list.
    ev_ldpush(keyin(c.typed));
    // The list is fetched before any text is taken, so its answer comes first; it is also the 1 in
    // the count of requests.
    std::vector<std::string> answers{gl_answer({"alice"}, 22)};
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    int32_t status = -1;
    const std::vector<Received> got = against(answers, [&] { dm_sgplist(status); });
    EXPECT_EQ(status, 0) << "the key-in ends the list";
    EXPECT_EQ(got.size(), 1 + c.requests);
    EXPECT_STREQ(dm_rmtcur.group, c.group);
    EXPECT_STREQ(dm_rmtcur.subgroup, c.subgroup);
    EXPECT_EQ(rmdlg.listagain, 1);
    dm_mlstart();
    dm_ulstart();
  }
}

TEST_F(GrpDlg, PromptHelpers) {
  char g[16] = "design", s[16] = "sub1";
  dm_grpask(3, g, s);
  EXPECT_TRUE(shown("design")) << line(2);
  EXPECT_TRUE(shown("sub1"));
  // The negative number blanks the line that the same positive number wrote.
  dm_grpask(-3, g, s);
  EXPECT_FALSE(shown("design")) << "the line of 9211 is blank";
  // A name without a comma is shown in the name-field form; an empty name as blanks.
  char name[24] = "part7";
  dm_mdlask(1, name);
  EXPECT_TRUE(shown("Model part7"));
  dm_mdlask(-1, name);
  EXPECT_FALSE(shown("part7"));
  char comma[24] = "a,b";
  dm_mdlask(3, comma);
  EXPECT_TRUE(shown("Model a,b"));
}

TEST_F(GrpDlg, TextCopies) {
  // The copy stops at the first comma and fills the target with blanks. The position counts from 1
  // and is that of the comma, or one past the end without one: "ab,cd" gives 3, and "abcdefgh"
  // gives 9 although only six characters fit.
  const struct {
    const char* source;
    int32_t srclen;
    const char* target;
    int32_t position;
  } cases[] = {
      {",sub", 4, "      ", 1},  {"ab,cd", 5, "ab    ", 3},   {"abcdefgh", 8, "abcdef", 9},
      {"a,b,c", 5, "a     ", 2}, {"", 0, "      ", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    char t[7] = "######";
    int32_t p = -1;
    dm_txtcpy(c.source, c.srclen, t, 6, p);
    EXPECT_EQ(std::string(t, 6), c.target);
    EXPECT_EQ(p, c.position);
  }
  char plot[21];
  dm_plotname("a-rather-long-group-name", plot);
  EXPECT_EQ(std::string(plot, 20), "a-rather-long-group-");
  EXPECT_EQ(plot[20], '\0') << "at most 20 characters and the terminator";
}

}  // namespace
