// The file-system choice on the engine fiber, fed with host events, on a started session
// of the sample installation with a file-system table of the test's own.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "datamgmt/dmca.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmrmdlg.h"
#include "remotefs/kfs_net.h"
#include "remotefs/kfs_tcpfixture.h"
#include "remotefs/kfslogon.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfssess.h"
#include "remotefs/kfstcp.h"
#include "session/input_fixture.h"
#include "session/session_fixture.h"
#include "ui/pnrec.h"

namespace {

FST_REC entry(const char* name, int32_t logon, int32_t level) {
  FST_REC e{};
  e.unitfactor = 1.0;
  std::strncpy(e.name, name, sizeof e.name - 1);
  std::snprintf(e.description, sizeof e.description, "File system %s", name);
  std::strcpy(e.host, "127.0.0.1");
  std::strcpy(e.service, "default");
  e.logon = logon;
  e.srvlevel = level;
  e.hostrel = 3300;
  return e;
}

int32_t result_cls = -1;

class SelectFs : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_EQ(startup(), 0);
    std::vector<std::string> raw;
    for (const FST_REC& e : {entry("*LOCAL*", 0, 4), entry("GUARDED", 1, 3)})
      raw.emplace_back(reinterpret_cast<const char*>(&e), sizeof e);
    std::ofstream(root / "PROFILE/FSTABLE", std::ios::binary) << kfstcp::fs_table(raw);
    rdm_fsfree();
    ASSERT_EQ(ObjRegisterAll(), 0);
    kept_init = dmca.initialised;
    dmca.initialised = 1;
    result_cls = -1;
    std::memset(&kfs_sessdef, 0, sizeof kfs_sessdef);
  }
  void TearDown() override {
    dmca.initialised = kept_init;
    rdm_fsfree();
    SessionTest::TearDown();
  }
  int32_t kept_init = 0;
  EngineFiber eng;
};

TEST_F(SelectFs, ATypedNameInTheTableLogsOnAndAnUnknownOneAsksAgain) {
  eng.start([] { KfsSelectFs("0", result_cls); });
  testing::internal::CaptureStdout();
  eng.send_text("NOSUCH");
  EXPECT_FALSE(eng.done());
  eng.send_text("*LOCAL*");
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(eng.done());
  EXPECT_EQ(result_cls, 0);
  EXPECT_STREQ(kfs_sessdef.fsname, "*LOCAL*");
  // The host hears of the log-on once (ordinal 8, code 9), after the waits' own notices.
  const auto& n = winlib_host_state().notices;
  ASSERT_FALSE(n.empty());
  EXPECT_EQ(n.back(), 9);
  EXPECT_EQ(std::count(n.begin(), n.end(), 9), 1);
}

TEST_F(SelectFs, TheSecondButtonOpensTheListAndConfirmsItsRow) {
  eng.start([] { KfsSelectFs("0", result_cls); });
  eng.send(2, 5, 5);  // the choice button: the list
  ASSERT_FALSE(eng.done());
  ASSERT_NE(kfs_fslistpanel(), 0);
  EXPECT_EQ(rmdlg.fsindex, 1);
  testing::internal::CaptureStdout();
  eng.send(2, 5, 5);  // again: log on to the highlighted row
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(eng.done());
  EXPECT_EQ(result_cls, 4);
  EXPECT_STREQ(kfs_sessdef.fsname, "*LOCAL*");
  EXPECT_EQ(kfs_fslistpanel(), 0);
  EXPECT_EQ(pn_findpanel(0), nullptr);
}

TEST_F(SelectFs, TheLogOnPanelStaysUntilTheServerAcceptsAndKeepsNoPassword) {
  TcpSetCliPort(kfstcp::free_port("127.0.0.1"));
  eng.start([] { KfsSelectFs("0", result_cls); });
  eng.send_text("GUARDED");  // asks for a log-on: the panel
  ASSERT_FALSE(eng.done());
  ASSERT_NE(pnca.panels, nullptr);
  std::strcpy(kfs_logon.login, "dora");
  std::strcpy(kfs_logon.password, "typed");
  testing::internal::CaptureStderr();
  eng.send(2, 5, 5);  // confirm: the server is not there, the panel stays
  testing::internal::GetCapturedStderr();
  ASSERT_FALSE(eng.done());
  ASSERT_NE(pnca.panels, nullptr);
  EXPECT_EQ(kfs_sessdef.fsname[0], '\0');
  // A server that accepts: the panel closes, the log-on becomes the session defaults.
  kfstcp::Peer peer("compute");
  TcpSetCliPort(peer.port);
  winlib_clear_log();
  testing::internal::CaptureStderr();
  eng.send(2, 5, 5);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(eng.done());
  EXPECT_EQ(result_cls, 0);
  EXPECT_EQ(pnca.panels, nullptr);
  EXPECT_STREQ(kfs_sessdef.fsname, "GUARDED");
  EXPECT_STREQ(kfs_sessdef.login, "dora");
  EXPECT_STREQ(kfs_sessdef.password, "typed");
  // The typed password went with the attempt; the login name stays for the next one.
  EXPECT_STREQ(kfs_logon.password, "");
  EXPECT_STREQ(kfs_logon.login, "dora");
  bool echo_on = false;
  for (const auto& c : winlib_log())
    if (c.ordinal == 9) echo_on = true;
  EXPECT_TRUE(echo_on);
}

}  // namespace
