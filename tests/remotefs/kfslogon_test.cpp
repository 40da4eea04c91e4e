// The file-server session start, the access check against the in-process server and the
// independent peer, the log-on without a panel, the two panels' callbacks on the real
// panel files of the sample installation, and the session report lines.
#include "remotefs/kfslogon.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "datamgmt/dmca.h"
#include "datamgmt/dmremote.h"
#include "datamgmt/dmrmdlg.h"
#include "remotefs/kfs_tcpfixture.h"
#include "remotefs/kfsinit.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfssess.h"
#include "remotefs/kfstcp.h"
#include "remotefs/kfstrace.h"
#include "remotefs/kfstxn.h"
#include "session/evinput.h"
#include "session/evstate.h"
#include "ui/ldlist.h"
#include "ui/msgcat.h"
#include "ui/pn_fixture.h"

namespace {

using namespace kfstcp;

FST_REC entry(const char* name, int32_t logon, int32_t level, const char* host = "127.0.0.1") {
  FST_REC e{};
  e.unitfactor = 1.0;
  std::strncpy(e.name, name, sizeof e.name - 1);
  std::snprintf(e.description, sizeof e.description, "File system %s", name);
  std::strncpy(e.host, host, sizeof e.host - 1);
  std::strcpy(e.service, "default");
  e.logon = logon;
  e.srvlevel = level;
  e.hostrel = 3300;
  return e;
}

std::string table_bytes(const std::vector<FST_REC>& entries) {
  std::vector<std::string> raw;
  for (const FST_REC& e : entries) raw.emplace_back(reinterpret_cast<const char*>(&e), sizeof e);
  return fs_table(raw);
}

std::string u8(const TEXT16* t, int32_t n) {
  std::string s;
  for (int32_t k = 0; k < n && !t[k].is_end(); ++k) s += static_cast<char>(t[k].value());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class Logon : public PnTest {
 public:
  void SetUp() override {
    PnTest::SetUp();
    for (const char* p : {"fslist", "logpass"})
      std::filesystem::copy_file(std::string(TAVRIN_SOURCE_DIR) + "/installation/En_US/PANELS/" + p,
                                 root / (std::string("En_US/PANELS/") + p));
    ::mkdir((root / "DATATRAN").c_str(), 0755);
    std::filesystem::copy(std::string(TAVRIN_SOURCE_DIR) + "/installation/En_US/MSGFILS",
                          root / "En_US/MSGFILS", std::filesystem::copy_options::recursive);
    TrcSetFile((root / "trace.log").c_str());
    int32_t cat = -1;
    ms_catinit((root / "work").c_str(), cat);
    ASSERT_EQ(cat, 0);
    write_table({entry("*LOCAL*", 0, 4), entry("PEER", 1, 3), entry("OPEN", 0, 3), entry("NEW", 1, 4)});
    ASSERT_EQ(ObjRegisterAll(), 0);
    dmca.initialised = 1;
  }
  void TearDown() override {
    dmca.initialised = 0;
    rdm_fsfree();
    kfs_tcpstart();
    PnTest::TearDown();
  }
  void write_table(const std::vector<FST_REC>& entries) {
    std::ofstream(root / "PROFILE/FSTABLE", std::ios::binary) << table_bytes(entries);
    rdm_fsfree();
  }
  std::string report_text() {
    const char* name = nullptr;
    int32_t st = 0;
    ms_icfname(name, st);
    if (st != 0 || name == nullptr) return "";
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The values of window-library request 19 in the log, in order.
  static std::vector<std::string> echo_calls() {
    std::vector<std::string> r;
    for (const auto& c : winlib_log())
      if (c.ordinal == 9) r.push_back(c.detail);
    return r;
  }
  static std::vector<int32_t> notices() { return winlib_host_state().notices; }
};

TEST_F(Logon, AnAcceptedAccessCheckBecomesTheSessionDefaults) {
  int32_t status = -1;
  testing::internal::CaptureStdout();
  KfsValidateAccess("*LOCAL*", "anna", "secret", status);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  EXPECT_STREQ(kfs_sessdef.fsname, "*LOCAL*");
  EXPECT_STREQ(kfs_sessdef.login, "anna");
  EXPECT_STREQ(kfs_sessdef.password, "secret");
  // The fields as the server received them: 24 characters each, the password hidden.
  EXPECT_NE(out.find("In dmGL (simulated DM routine),\n  logName:    [anna" + std::string(20, ' ') +
                     "]\n  passName:   [" + std::string(24, '*') + "]\n  grpName:    [" +
                     std::string(16, ' ') + "]\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("secret"), std::string::npos);
  EXPECT_NE(report_text().find("\nServer: *LOCAL* Version: 1.11\n"), std::string::npos) << report_text();
  EXPECT_EQ(report_text().find("secret"), std::string::npos);
  // Not started, and a name the table does not hold.
  dmca.initialised = 0;
  KfsValidateAccess("*LOCAL*", "x", "y", status);
  EXPECT_EQ(status, 513);
  dmca.initialised = 1;
  KfsValidateAccess("NOSUCH", "x", "y", status);
  EXPECT_EQ(status, 1001);
  EXPECT_STREQ(kfs_sessdef.login, "anna");
}

TEST_F(Logon, TheServersReturnCodeDecidesTheLogOn) {
  std::strcpy(kfs_sessdef.fsname, "OLD");
  std::strcpy(kfs_sessdef.login, "old");
  const struct {
    int32_t rc, status;
  } cases[] = {{4, 1007}, {535, 1007}, {0, 0}, {2005, 0}};
  for (const auto& c : cases) {
    Peer peer("reply " + [&] {
      // A GL response: the results, then the list family's return code.
      auto be = [](int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        return std::string{static_cast<char>(u >> 24), static_cast<char>(u >> 16),
                           static_cast<char>(u >> 8), static_cast<char>(u)};
      };
      auto wire = [&](int32_t id, const std::string& body) {
        return be(static_cast<int32_t>(8 + body.size())) + be(id) + body;
      };
      const std::string results = wire(oidRSP_RESULTS, wire(oidRSP_REQOID, be(oidREQ_GL)) +
                                                          wire(oidRSP_RETURNCODE, be(0)) +
                                                          wire(oidRSP_REASONCODE, be(0)));
      const std::string gl = wire(oidRSP_GL, wire(oidRSP_GL_RETCD, be(c.rc)));
      const std::string msg = wire(oidSERVER_RESPONSE, results + gl);
      std::string hex;
      for (unsigned char ch : msg) {
        static const char d[] = "0123456789abcdef";
        hex += d[ch >> 4];
        hex += d[ch & 15];
      }
      return hex;
    }());
    TcpSetCliPort(peer.port);
    int32_t status = -1;
    testing::internal::CaptureStderr();
    KfsValidateAccess("PEER", "bob", "pw", status);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << c.rc;
    if (c.status == 0) {
      EXPECT_STREQ(kfs_sessdef.fsname, "PEER") << c.rc;
      EXPECT_STREQ(kfs_sessdef.login, "bob") << c.rc;
      std::strcpy(kfs_sessdef.fsname, "OLD");
      std::strcpy(kfs_sessdef.login, "old");
    } else {
      EXPECT_STREQ(kfs_sessdef.fsname, "OLD") << c.rc;
      EXPECT_STREQ(kfs_sessdef.login, "old") << c.rc;
    }
  }
  // No server at all: 1006 and the report lines.
  TcpSetCliPort(free_port("127.0.0.1"));
  int32_t status = -1;
  testing::internal::CaptureStderr();
  KfsValidateAccess("PEER", "bob", "pw", status);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1006);
  const std::string rep = report_text();
  EXPECT_NE(rep.find("\n\nRemote access error from function: Validate system access\n" +
                     std::string(KfsRcText(KFS_RC_UNABLETOSEND)) + "\n"),
            std::string::npos)
      << rep;
  EXPECT_STREQ(kfs_sessdef.fsname, "OLD");
}

TEST_F(Logon, LogOnsWithoutAPanel) {
  // Log-on flag 0, or server level 4: blank fields of 24 characters, no panel.
  for (const char* name : {"OPEN", "NEW", "*LOCAL*"}) {
    FST_REC e{};
    int32_t code = 4444, st = 0;
    rdmqfs(&code, name, &e, &st);
    ASSERT_EQ(st, 0) << name;
    int32_t msgs[2] = {-1, -1};
    winlib_clear_log();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    if (std::strcmp(name, "*LOCAL*") != 0) TcpSetCliPort(free_port("127.0.0.1"));
    KfsLogin(e, msgs);
    testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(kfs_fslistpanel(), 0);
    EXPECT_EQ(pnca.panels, nullptr) << name;
    if (std::strcmp(name, "*LOCAL*") == 0) {
      EXPECT_EQ(msgs[0], 0);
      EXPECT_NE(out.find("logName:    [" + std::string(24, ' ') + "]"), std::string::npos) << out;
      EXPECT_EQ(notices(), std::vector<int32_t>({9}));
    } else {
      // The server is not there: the messages of 1006, no notice.
      EXPECT_EQ(msgs[0], 9325) << name;
      EXPECT_EQ(msgs[1], 9328) << name;
      EXPECT_TRUE(notices().empty()) << name;
    }
  }
}

TEST_F(Logon, TheBypassMarkerSendsTheUsersNameWithoutAPanel) {
  write_table({entry("*LOCAL*", 1, 3)});
  std::ofstream(root / "DATATRAN/.bypass") << "x";
  FST_REC e{};
  int32_t code = 4444, st = 0;
  rdmqfs(&code, "*LOCAL*", &e, &st);
  ASSERT_EQ(st, 0);
  int32_t msgs[2] = {-1, -1};
  testing::internal::CaptureStdout();
  KfsLogin(e, msgs);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(msgs[0], 0);
  EXPECT_EQ(pnca.panels, nullptr);
  const passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  std::string user = pw->pw_name;
  user.resize(24, ' ');
  EXPECT_NE(out.find("logName:    [" + user + "]"), std::string::npos) << out;
  EXPECT_STREQ(kfs_sessdef.password, std::string(24, ' ').c_str());
}

TEST_F(Logon, TheLogOnPanelsCallback) {
  int32_t panel = 0, st = -1;
  const float ll[2] = {0, 0}, ur[2] = {1, 1};
  pn_open("logpass", ll, ur, KfsLogpassCb, panel, st);
  ASSERT_EQ(st, 0) << (errors().empty() ? "" : errors()[0]);
  EXPECT_TRUE(errors().empty());
  winlib_clear_log();
  // The password field chosen: its prompt, and request 19 with 0.
  EV_STATE ev{};
  ev.state = 5;
  int32_t w = 6200, v = 0, s = -1;
  KfsLogpassCb(ev, panel, w, v, s);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(kfs_logon.prompt, KFS_PROMPTPASSWORD);
  // Ten characters typed: ten X shown, request 19 with 1.
  struct Typed {
    std::string text, stored;
  };
  const Typed typed[] = {{"abcdefghij", "abcdefghij"},
                         {std::string(30, 'p'), std::string(24, 'p')}};
  for (const auto& t : typed) {
    ev_state = EV_STATE{};
    ev_state.state = 3;
    std::memcpy(ev_state.text, t.text.data(), t.text.size());
    ev_state.txtlen = static_cast<int32_t>(t.text.size());
    ev = ev_state;
    KfsLogpassCb(ev, panel, w, v, s);
    EXPECT_EQ(std::string(kfs_logon.password), t.stored);
    EXPECT_EQ(kfs_logon.prompt, KFS_PROMPTGENERAL);
    TEXT16 shown[64];
    int32_t len = 63;
    pn_gettext(panel, 6200, len, shown, st);
    EXPECT_EQ(u8(shown, len), std::string(t.stored.size(), 'X'));
  }
  const auto calls = echo_calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_NE(calls[0].find("0"), std::string::npos) << calls[0];
  // The login name is shown as typed.
  ev_state = EV_STATE{};
  ev_state.state = 3;
  std::strcpy(ev_state.text, "carla");
  ev_state.txtlen = 5;
  ev = ev_state;
  w = 6100;
  KfsLogpassCb(ev, panel, w, v, s);
  EXPECT_STREQ(kfs_logon.login, "carla");
  TEXT16 shown[64];
  int32_t len = 63;
  pn_gettext(panel, 6100, len, shown, st);
  EXPECT_EQ(u8(shown, len), "carla");
}

// Whether the bytes of secret occur anywhere in a buffer, as 8-bit text or as 16-bit
// units high byte first.
bool holds(const void* buf, size_t size, const std::string& secret) {
  const std::string bytes(static_cast<const char*>(buf), size);
  std::string wide;
  for (char c : secret) wide += std::string{'\0', c};
  return bytes.find(secret) != std::string::npos || bytes.find(wide) != std::string::npos;
}

// The typed password reaches the log-on record only: once the panel's callback has taken
// it, none of the input buffers that carried it holds it, over their whole room.
TEST_F(Logon, TheTypedPasswordLeavesNoInputBuffer) {
  int32_t panel = 0, st = -1;
  const float ll[2] = {0, 0}, ur[2] = {1, 1};
  pn_open("logpass", ll, ur, KfsLogpassCb, panel, st);
  ASSERT_EQ(st, 0);
  const std::string secret = "Tr0ub4dor&3x";
  // The key-in as the input paths leave it: the device string, the 16-bit keyboard buffer
  // and the accepted key-in.
  ev_input.strlen = static_cast<int32_t>(secret.size());
  ev_input.strflag = 1;
  std::memcpy(ev_input.str, secret.data(), secret.size());
  std::vector<TEXT16> units;
  for (char c : secret) units.push_back(TEXT16{0, static_cast<uint8_t>(c)});
  ev_catstr(static_cast<int32_t>(units.size()), units.data());
  ev_fmtprompt(static_cast<int32_t>(units.size()), units.data(), 0);
  ev_state = EV_STATE{};
  ev_state.state = 3;
  std::memcpy(ev_state.text, secret.data(), secret.size());
  ev_state.txtlen = static_cast<int32_t>(secret.size());
  ASSERT_TRUE(holds(ev_state.text, sizeof ev_state.text, secret));
  EV_STATE ev = ev_state;
  int32_t w = 6200, v = 0, s = -1;
  KfsLogpassCb(ev, panel, w, v, s);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(std::string(kfs_logon.password), secret) << "the log-on record holds it";
  EXPECT_FALSE(holds(ev_input.str, sizeof ev_input.str, secret));
  EXPECT_FALSE(holds(ev_state.text, sizeof ev_state.text, secret));
  EXPECT_FALSE(holds(ev.text, sizeof ev.text, secret)) << "the callback's result";
  EXPECT_TRUE(ev_keybuf.empty());
  EXPECT_TRUE(ev_echo.empty());
  ev_keybuf.resize(ev_keybuf.capacity());
  EXPECT_FALSE(holds(ev_keybuf.data(), ev_keybuf.size() * sizeof(TEXT16), secret))
      << "the buffer's room is wiped, not only its length";
  ev_keybuf.clear();
  // A login name typed later is kept as it is.
  ev_state = EV_STATE{};
  ev_state.state = 3;
  std::strcpy(ev_state.text, "dora");
  ev_state.txtlen = 4;
  ev = ev_state;
  w = 6100;
  KfsLogpassCb(ev, panel, w, v, s);
  EXPECT_STREQ(kfs_logon.login, "dora");
}

TEST_F(Logon, TheListOpensOnTheCurrentRowOrTheFirst) {
  struct Case {
    const char* current;
    int32_t row;
  };
  // No current file system, one in the table, one the table no longer holds.
  const Case cases[] = {{"", 1}, {"OPEN", 3}, {"GONE", 1}};
  for (const auto& c : cases) {
    std::strcpy(kfs_sessdef.fsname, c.current);
    rmdlg.fsindex = 0;
    int32_t st = -1;
    KfsFsList(st);
    ASSERT_EQ(st, 0) << c.current;
    const int32_t panel = kfs_fslistpanel();
    EXPECT_EQ(rmdlg.fsindex, c.row) << c.current;
    PN_WIDGET* list = pn_findwidget(panel, 5000);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->nrows, 4);
    EXPECT_EQ(list->rowcolr[c.row - 1], pnca.hi_colr) << c.current;
    TEXT16 t[80];
    int32_t len = 79;
    pn_gettext(panel, 4100, len, t, st);
    FST_REC e{};
    rdm_fsget(c.row, e, st);
    EXPECT_EQ(u8(t, len), e.name);
    // The rows: the name at column 1, the description at column 14.
    const std::string row1 = u8(list->rowtext, 71);
    EXPECT_EQ(row1.substr(0, 13), std::string("*LOCAL*").append(6, ' '));
    EXPECT_EQ(row1.substr(13), "File system *LOCAL*");
    pn_delete(panel, st);
  }
}

TEST_F(Logon, TheListsStateItems) {
  struct Case {
    int32_t level, option, kind;
    double units;
    int32_t release;
    std::vector<int32_t> on;
  };
  const Case cases[] = {
      {1, 0, 1, 1.0, 2010, {6000, 7010, 8010, 10000, 9000, 11000, 11100}},
      {1, 5, 4, 25.4, 3300, {6000, 7020, 8040, 10020, 9020, 11000, 11100}},
      {1, 0, 2, 3.0, 3300, {6000, 7010, 8020, 10050, 10100, 9020, 11000, 11100}},
      {3, 5, 3, 25.4, 3300, {6020}},
      {3, 0, 1, 1.0, 2010, {6020}},
  };
  const int32_t all[] = {6000, 6010, 6020, 6030, 6040, 7010, 7020, 8010, 8020, 8030, 8040,
                         10000, 10010, 10020, 10030, 10040, 10050, 10100, 9000, 9010, 9020,
                         11000, 11100};
  for (const auto& c : cases) {
    FST_REC e = entry("STATE", 0, c.level);
    e.unitfactor = c.units;
    e.hostrel = c.release;
    e.option = c.option;
    e.plotkind = c.kind;
    e.number = 77;
    write_table({e});
    int32_t st = -1;
    KfsFsList(st);
    ASSERT_EQ(st, 0);
    const int32_t panel = kfs_fslistpanel();
    for (const int32_t w : all) {
      const PN_WIDGET* wd = pn_findwidget(panel, w);
      ASSERT_NE(wd, nullptr) << w;
      const bool want = std::find(c.on.begin(), c.on.end(), w) != c.on.end();
      EXPECT_EQ((wd->flags & 1) != 0, want) << "level " << c.level << " widget " << w;
    }
    if (c.level == 1) {
      TEXT16 t[80];
      int32_t len = 79;
      pn_gettext(panel, 11100, len, t, st);
      EXPECT_EQ(u8(t, len).find("77") != std::string::npos, true) << u8(t, len);
      if (c.units == 3.0) {
        len = 79;
        pn_gettext(panel, 10100, len, t, st);
        EXPECT_EQ(u8(t, len).rfind("3", 0), 0u) << u8(t, len);
      }
    }
    pn_delete(panel, st);
  }
}

TEST_F(Logon, TheSessionStartsOnceWithTheScriptOfTheProfileDirectory) {
  std::ofstream(root / "PROFILE/kfs.ini") << "!MSG started\n";
  testing::internal::CaptureStdout();
  KfsOpenSession(&rmdlg, "c:");
  KfsOpenSession(&rmdlg, "/elsewhere");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Message received:\nstarted\n");
  EXPECT_EQ(std::string(kfs_ca.initfile), std::string(root.path) + "/PROFILE/kfs.ini");
  EXPECT_EQ(kfs_ca.initialised, -1);
  // A script path that is a directory is not run.
  kfs_logonstart();
  const std::string dir = std::string(root.path) + "/work";
  ::mkdir((dir + "/kfs.ini").c_str(), 0755);
  KfsOpenSession(&rmdlg, dir.c_str());
  EXPECT_STREQ(kfs_ca.initfile, "");
  ::rmdir((dir + "/kfs.ini").c_str());
}

TEST_F(Logon, EchoControlSendsRequestNineteen) {
  winlib_clear_log();
  KfsEchoCtl(1);
  KfsEchoCtl(2);
  KfsEchoCtl(0);
  const auto calls = echo_calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_NE(calls[0], calls[1]);
  EXPECT_EQ(calls[1], calls[2]);
}

}  // namespace
