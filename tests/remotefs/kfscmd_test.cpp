// Command lines through the dispatcher: the commands that talk to a server or read a
// message (SERVER, ECHOTEST, MESSAGE), the DAR and DUMP markers, unknown words, scripts
// that call themselves, and the commands a TCP client may not run.
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "kfs_textfixture.h"
#include "remotefs/kfs_net.h"
#include "remotefs/kfsinit.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfsscr.h"
#include "remotefs/kfsscript.h"
#include "remotefs/kfssrv.h"
#include "remotefs/kfsstats.h"
#include "remotefs/kfstcp.h"
#include "remotefs/kfstext.h"
#include "remotefs/kfstrace.h"
#include "remotefs/kfstxn.h"

namespace {

// The trace time stamps come from this constant once kfs_setclock installs it, so trace text can
// be compared whole. TearDown hands kfs_setclock a null pointer so that the constant does not stay
// for later tests.
double fixed_clock() {
  return 1800000000.0;
}

// The command tests share process-wide state (transaction, server, TCP, script and trace), so the
// fixture sets it up again around each test instead of trusting the test before it.
class Cmd : public KfsTextTest {
 protected:
  void SetUp() override {
    KfsTextTest::SetUp();
    kfs_txnstart();
    kfs_srvstart();
    kfs_tcpstart();
    kfs_trcstate.state = 0;
  }
  // A listener opened by a SERVER line is left to this method, since the test does not close it.
  // TcpSrvTerm therefore runs before kfs_tcpstart sets the TCP state up anew. The serving flag is
  // cleared here too, because a test that stops early would otherwise leave the following ones
  // refused as a TCP client.
  void TearDown() override {
    kfs_setservingtcp(false);
    TcpSrvTerm();
    kfs_tcpstart();
    kfs_txnstart();
    kfs_setclock(nullptr);
    kfs_trcstate.state = 0;
    KfsTextTest::TearDown();
  }
  // Runs the line with its output captured.
  struct Run {
    int32_t rc;
    std::string out, err;
  };
  // With the default null file the line stands alone, and a command that wants further lines has
  // nothing to read. GoogleTest allows one capture per stream at a time, so don't call this
  // between a CaptureStdout or CaptureStderr and its matching Get call.
  static Run run(const char* line, std::FILE* file = nullptr) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int32_t rc = ScrDispatch(file, line);
    std::string err = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    return {rc, out, err};
  }
  // The expected three-line error report. The text must bring its own line end, while the command
  // line must not. The word is printed as typed, so "!server ..." is reported as [server].
  static std::string report(const char* word, const std::string& text, const char* line) {
    return std::string("KFS: Script error - command [") + word + "]\nKFS: " + text + "KFS: " + line + "\n";
  }
};

TEST_F(Cmd, ValueErrorsOfServerAndEchoTest) {
  // 33 characters, one more than the longest name accepted.
  const std::string longname = std::string(33, 'N');
  const std::string kfs33 = "!SERVER KFS=" + longname;
  struct Case {
    std::string line;
    const char* word;
    const char* text;
  };
  // The limits are tried just outside their edge: SIZE=3 against a minimum of 4, for example.
  // SIZE=k has a unit but no digits, and 4000000M is about 4.19e12 bytes, far beyond 32 bits; both
  // end in the same message as a size that is too small. Giving PORT twice counts as the name and
  // port conflict.
  const Case cases[] = {
      {"!SERVER QUEUEDEPTH=0", "SERVER", "queue depth must be positive\n"},
      {kfs33, "SERVER", "KFS name length greater than 32 characters\n"},
      {"!SERVER RETRIES=-1", "SERVER", "max retries value must be not be negative\n"},
      {"!SERVER TIMEOUT=0", "SERVER", "timeout value must be positive\n"},
      {"!SERVER PORT=-4", "SERVER", "port ID must be non-negative\n"},
      {"!SERVER KFS=FS1,PORT=5", "SERVER", "Specify either KFS name or port ID but not both\n"},
      {"!server Port=5 port=6", "server", "Specify either KFS name or port ID but not both\n"},
      {"!SERVER COUNT=1", "SERVER", "Unrecognized keyword [COUNT]\n"},
      {"!ECHOTEST SIZE=3", "ECHOTEST", "size value must be >= 4\n"},
      {"!ECHOTEST SIZE=k", "ECHOTEST", "size value must be >= 4\n"},
      {"!ECHOTEST SIZE=4000000M", "ECHOTEST", "size value must be >= 4\n"},
      {"!ECHOTEST COUNT=0", "ECHOTEST", "count value must be positive\n"},
      {"!ECHOTEST KFS=" + longname, "ECHOTEST", "KFS name length greater than 32 characters\n"},
      {"!ECHOTEST PORT=1", "ECHOTEST", "Unrecognized keyword [PORT]\n"},
      {"!ECHOTEST ab", "ECHOTEST", "Invalid keyword argument [ab]\n"},
  };
  for (const auto& c : cases) {
    const Run r = run(c.line.c_str());
    EXPECT_EQ(r.rc, KFS_RC_CMDFILEERROR) << c.line;
    EXPECT_EQ(r.err, report(c.word, c.text, c.line.c_str())) << c.line;
    // Nothing was started: no listener, no echo test, client mode.
    EXPECT_EQ(kfs_tcpca.srvinit, 0) << c.line;
    EXPECT_EQ(r.out.find("Echo test"), std::string::npos) << c.line;
    EXPECT_EQ(KfsGetMode(), KFS_MODECLIENT) << c.line;
  }
  // The values before the error are taken.
  run("!SERVER QUEUEDEPTH=9,RETRIES=-1,TIMEOUT=12");
  EXPECT_EQ(kfs_tcpca.queuedepth, 9);
  // TIMEOUT stands after the failing RETRIES=-1 and is still stored, so one bad value does not end
  // the scan of the line.
  EXPECT_EQ(kfs_tcpca.srvreadwait, 12);
  run("!SERVER KFS=FS1 QUEUEDEPTH=0");
  EXPECT_STREQ(kfs_tcpca.srvname, "FS1");
  // A line that names the server by KFS name leaves the port at -1, not at 0.
  EXPECT_EQ(kfs_tcpca.srvport, -1);
}

TEST_F(Cmd, ServerListensAndEntersServerMode) {
  // The port is picked at run time, so the test does not depend on a fixed number being free on
  // the machine.
  const int port = kfstcp::free_port(kfstcp::host_address());
  const std::string line = "!SERVER PORT=" + std::to_string(port) + ",QUEUEDEPTH=3,RETRIES=2,TIMEOUT=9";
  const Run r = run(line.c_str());
  ASSERT_EQ(r.rc, 0) << r.err;
  // A running listener is marked by -1; the error cases above expect 0.
  EXPECT_EQ(kfs_tcpca.srvinit, -1);
  EXPECT_EQ(kfs_tcpca.srvport, port);
  EXPECT_EQ(kfs_tcpca.queuedepth, 3);
  EXPECT_EQ(kfs_tcpca.srvretries, 2);
  // TIMEOUT sets the write wait here and the read wait in the test above: one keyword feeds both
  // fields.
  EXPECT_EQ(kfs_tcpca.srvwritewait, 9);
  EXPECT_EQ(KfsGetMode(), KFS_MODESERVER);
  // SrvInit's own state dump, then the one after it succeeded.
  const size_t first = r.out.find("TCP state:\n");
  // This has to be an ASSERT. If nothing was found, first + 1 would wrap round to 0 and the second
  // search would start again at the beginning.
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(r.out.find("TCP state:\n", first + 1), std::string::npos) << r.out;
}

TEST_F(Cmd, EchoTestAgainstTheInProcessServer) {
  struct Case {
    const char* line;
    const char* head;
    int tests;
  };
  // Sizes are rounded up to a multiple of 4, so SIZE=5 sends 8 bytes. K counts 1024 and M 1048576,
  // in either case, and keywords may be parted by a comma or a blank.
  const Case cases[] = {
      {"!ECHOTEST", "Echo testing KFS *LOCAL*, 1 iterations, 4 bytes\n", 1},
      {"!ECHOTEST SIZE=2K", "Echo testing KFS *LOCAL*, 1 iterations, 2048 bytes\n", 1},
      {"!ECHOTEST size=1m,count=2", "Echo testing KFS *LOCAL*, 2 iterations, 1048576 bytes\n", 2},
      {"!ECHOTEST KFS=*LOCAL* SIZE=5 COUNT=3", "Echo testing KFS *LOCAL*, 3 iterations, 8 bytes\n", 3},
  };
  for (const auto& c : cases) {
    const Run r = run(c.line);
    EXPECT_EQ(r.rc, 0) << c.line;
    std::string want = c.head;
    for (int i = 1; i <= c.tests; ++i) want += "Echo test " + std::to_string(i) + "\n";
    want += std::string("Echo test complete\n") + KfsRcText(0) + "\n";
    EXPECT_EQ(r.out, want) << c.line;
    EXPECT_EQ(r.err, "") << c.line;
  }
  expect_baseline();
}

TEST_F(Cmd, MessageReadsTheRequestThatFollowsAndSendsIt) {
  // A single command line has no message to read.
  Run r = run("!MESSAGE");
  EXPECT_EQ(r.rc, KFS_RC_CMDFILEERROR);
  EXPECT_EQ(r.err, "");
  // A VERSION request written as text goes to the in-process server.
  KFS_MBUF* req = MsgNewRequest();
  ObjAddField(oidREQ_VERSION, nullptr, 0, req);
  // The script text comes from the dump itself, so the reader is given exactly the layout that the
  // dump method writes.
  const std::string text = dump(MsgData(req));
  MsgFree(req);
  // The MSG line after the request shows that reading stops at the end of the message: the next
  // line is run as a command again and prints "after".
  const std::string ok = script_file("m.scr", "* a request\n!MESSAGE\n" + text + "!MSG after\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(ScrRunFile(ok.c_str()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Message received:\nafter\n");
  EXPECT_EQ(kfs_lclstats.count, 1);
  int32_t reqoid = 0, retcode = -1, reason = -1;
  ErrRptGet(reqoid, retcode, reason);
  EXPECT_EQ(reqoid, oidREQ_VERSION);
  // A name too long, and text that is no message.
  const std::string longname = "!MESSAGE " + std::string(33, 'K');
  // MESSAGE takes the server name as a bare word. The name is 33 characters long, and the valid
  // request below it must not be sent.
  const std::string bad = script_file("b.scr", longname + "\n" + text);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ScrRunFile(bad.c_str()), KFS_RC_CMDFILEERROR);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            report("MESSAGE", "KFS name length greater than 32 characters\n", longname.c_str()));
  const std::string junk = script_file("j.scr", "!MESSAGE *LOCAL*\nLength=16\nName=NOSUCHCLASS\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(ScrRunFile(junk.c_str()), KFS_RC_CMDFILEERROR);
  const std::string err = testing::internal::GetCapturedStderr();
  // Searched for, not compared whole, which leaves room for lines that the message reader writes
  // about the bad header.
  EXPECT_NE(err.find(report("MESSAGE", "Error in formatted message contents\n", "!MESSAGE *LOCAL*")),
            std::string::npos)
      << err;
  // The count is still 1 from the good request, so neither failing script reached the in-process
  // server.
  EXPECT_EQ(kfs_lclstats.count, 1);
  expect_baseline();
}

TEST_F(Cmd, DumpWithTracingOffFramesItsLinesWithTheEnabledAndDisabledLines) {
  kfs_setclock(fixed_clock);
  const auto t = static_cast<std::time_t>(fixed_clock());
  char b[64];
  ctime_r(&t, b);
  // ctime_r gives text such as "Fri Jan 15 08:00:00", where the time starts at offset 11 and is 8
  // characters long. Going through local time keeps the expected stamp right in whatever time zone
  // the test runs.
  const std::string s = std::string(b).substr(11, 8) + " ";
  const Run r = run("!DUMP hello");
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, "DUMP Command received\nhello\n");
  // DUMP turns tracing on for its own lines and off again after them, and an empty line carries a
  // stamp as well.
  EXPECT_EQ(trace_text(), s + "\n" + s + "KFS Trace: tracing enabled\n" + s + "\n" + s +
                              "DUMP command received\n" + s + "hello\n" + s + "\n" + s +
                              "KFS Trace: tracing disabled\n" + s + "\n");
  EXPECT_EQ(kfs_trcstate.state, 0);
}

TEST_F(Cmd, DarWritesTheDumpWithTheRestOfTheLineAsTitle) {
  Run r = run("!DAR  night run   ");
  EXPECT_EQ(r.rc, 0);
  // rfind with position 0 matches at the very start or not at all, so this compares the beginning
  // and leaves the long rest of the dump open. The blanks around the title shrink to one in front
  // and none behind.
  EXPECT_EQ(r.out.rfind("\n================ DAR Dump ================\n"
                        "         Koltrane File System state\n"
                        " night run\n\nInitialization/Termination module\n",
                        0),
            0u)
      << r.out;
  r = run("!DAR");
  EXPECT_EQ(r.out.rfind("\n================ DAR Dump ================\n"
                        "         Koltrane File System state\n\nInitialization",
                        0),
            0u)
      << r.out;
}

TEST_F(Cmd, UnknownWordsAndEmptyCommandLines) {
  Run r = run("!FROB x");
  EXPECT_EQ(r.rc, KFS_RC_CMDFILEERROR);
  EXPECT_EQ(r.err, "KFS: Script error -\nKFS: Unrecognized command:\nKFS: !FROB x\n");
  // A command mark with no word after it is accepted and does nothing.
  r = run("  ! ");
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.err, "");
  // The word may follow further "!" and is upper-cased.
  r = run("!! msg hi");
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, "Message received:\nhi\n");
  // A failing command ends its script and the scripts that called it.
  const std::string inner = script_file("inner.scr", "!MSG one\n!FROB\n!MSG two\n");
  const std::string outer = script_file("outer.scr", "!CALL " + inner + "\n!MSG three\n");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // "two" and "three" must not appear: the code of !FROB ends inner.scr, comes back through !CALL
  // and ends outer.scr as well.
  EXPECT_EQ(ScrRunFile(outer.c_str()), KFS_RC_CMDFILEERROR);
  // The text is not looked at, but the call is needed to end the capture.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Message received:\none\n");
  EXPECT_EQ(kfs_scrstate.nesting, 0);
}

TEST_F(Cmd, AScriptThatCallsItselfEndsAtSixteenOpenScripts) {
  // The path is put together by hand because the script has to contain its own name before the
  // file is written.
  const std::string self = dir_ + "/self.scr";
  script_file("self.scr", "* calls itself\n!CALL " + self + "\n");
  // A made-up position of a caller. The checks at the end see that the failed run puts back both
  // file name and line number.
  std::strcpy(kfs_scrstate.file, "top");
  kfs_scrstate.lineno = 4;
  testing::internal::CaptureStderr();
  EXPECT_EQ(ScrRunFile(self.c_str()), KFS_RC_IOERROR);
  const std::string err = testing::internal::GetCapturedStderr();
  // One report, from the seventeenth open: at line 2 of the script itself.
  EXPECT_EQ(err, "KFS: Unable to open script file:\nKFS: " + self + "\nKFS: at line number 2 in file:\nKFS: " +
                     self + "\n");
  EXPECT_EQ(kfs_scrstate.nesting, 0);
  EXPECT_STREQ(kfs_scrstate.file, "top");
  EXPECT_EQ(kfs_scrstate.lineno, 4);
}

TEST_F(Cmd, ATcpClientsCommandLinesMayOnlyWriteMarkersAndDumps) {
  kfs_setservingtcp(true);
  const int32_t cliport = TcpGetCliPort();
  const char* refused[] = {"!CALL kfs.ini", "!CLIENT PORT=1", "!SERVER PORT=1", "!ECHOTEST",
                           "!TRACE ALL",    "!MAXDATA 64",    "!MESSAGE"};
  for (const char* line : refused) {
    const Run r = run(line);
    EXPECT_EQ(r.rc, KFS_RC_CMDFILEERROR) << line;
    // The word runs to the first blank or to the end of the line: "!CALL kfs.ini" gives CALL,
    // "!ECHOTEST" gives ECHOTEST.
    std::string word(line + 1, std::strcspn(line + 1, " "));
    EXPECT_EQ(r.err, report(word.c_str(), "Command not accepted from a TCP client\n", line)) << line;
    EXPECT_EQ(r.out, "") << line;
  }
  // Refusal has to come before any effect, so the trace state, data limit, client port and
  // listener are as they were.
  EXPECT_EQ(kfs_trcstate.state, 0);
  EXPECT_EQ(TrcGetMaxData(), 256);
  EXPECT_EQ(TcpGetCliPort(), cliport);
  EXPECT_EQ(kfs_tcpca.srvinit, 0);
  EXPECT_EQ(run("!DUMP hello").rc, 0);
  EXPECT_EQ(run("!MSG hi").out, "Message received:\nhi\n");
  EXPECT_NE(run("!DAR t").out.find("DAR Dump"), std::string::npos);
  // The same lines from the engine itself run.
  kfs_setservingtcp(false);
  // With the flag cleared, kinds of command refused above are accepted, so the refusal hangs on
  // the flag alone. The data limit of 64 is put back to 256 by the base TearDown.
  EXPECT_EQ(run("!TRACE STATS").rc, 0);
  EXPECT_EQ(kfs_trcstate.state, TRC_STATS);
  EXPECT_EQ(run("!MAXDATA 64").rc, 0);
  EXPECT_EQ(TrcGetMaxData(), 64);
  EXPECT_EQ(run("!ECHOTEST").rc, 0);
}

}  // namespace
