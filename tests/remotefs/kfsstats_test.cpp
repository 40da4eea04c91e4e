// The message trace, the request and result traces, and the timing statistics, on a set
// clock.
#include "remotefs/kfsstats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/stat.h>

#include "remotefs/kfs_textfixture.h"
#include "remotefs/kfstext.h"
#include "remotefs/kfstrace.h"
#include "remotefs/kfsscript.h"

namespace {

// Seconds since the epoch, as read by fixed_clock. SetUp puts back the same start for each test,
// and a test lets time pass by adding to it, so nothing has to sleep.
double fixed_now = 0.0;
double fixed_clock() {
  return fixed_now;
}

class Stats : public KfsTextTest {
 protected:
  void SetUp() override {
    KfsTextTest::SetUp();
    // The quarter second and the steps added by the tests are binary fractions that a double holds
    // exactly at this size, so 1800000002.75 - 1800000000.25 is 2.5 with no rounding.
    fixed_now = 1800000000.25;
    kfs_setclock(fixed_clock);
  }
  void TearDown() override {
    // The clock setting outlives the test object: without this call a later test in the same
    // process would still read fixed_now.
    kfs_setclock(nullptr);
    KfsTextTest::TearDown();
  }
  // Local time in the form "Www Mmm dd hh:mm:ss yyyy" plus a newline: 25 characters and a
  // terminator, which fit in b. The cast drops the fraction of a second.
  static std::string ctime_of(double t) {
    const auto s = static_cast<std::time_t>(t);
    char b[64];
    ctime_r(&s, b);
    return b;
  }
};

TEST_F(Stats, TheClockSeamFixesTimeAndTimeTexts) {
  EXPECT_DOUBLE_EQ(KfsClock(), 1800000000.25);
  EXPECT_DOUBLE_EQ(KfsNow(), KfsClock());
  fixed_now += 2.5;
  EXPECT_DOUBLE_EQ(KfsElapsed(1800000000.25), 2.5);
  EXPECT_EQ(std::string(KfsTimeText()), ctime_of(fixed_now));
  kfs_setclock(nullptr);
  EXPECT_GT(KfsClock(), 1.7e9);
}

TEST_F(Stats, BannerWithAndWithoutATraceFile) {
  // An existing trace file is emptied; with the state 0 nothing is written.
  { std::FILE* f = std::fopen(trace_.c_str(), "w"); std::fputs("old\n", f); std::fclose(f); }
  TrcOpen();
  struct stat st{};
  ASSERT_EQ(stat(trace_.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
  kfs_trcstate.state = TRC_TRANSACTIONS;
  TrcOpen();
  EXPECT_EQ(trace_text(), "*\n* Koltrane File System Trace\n* " + ctime_of(fixed_now) + "*\n");
  // Without a file name the banner goes to standard output.
  kfs_trcstart();
  kfs_trcstate.state = TRC_TIME;
  testing::internal::CaptureStdout();
  TrcOpen();
  const std::string out = testing::internal::GetCapturedStdout();
  // Characters 11 to 18 of the ctime form are hh:mm:ss. The date line expected below has no "\n"
  // of its own, since ctime_of already ends with one.
  const std::string stamp = ctime_of(fixed_now).substr(11, 8) + " ";
  EXPECT_EQ(out, stamp + "*\n" + stamp + "* Koltrane File System Trace\n" + stamp + "* " +
                     ctime_of(fixed_now) + stamp + "*\n");
}

TEST_F(Stats, MessageTraceIsFramedAsAScript) {
  TrcSetMaxData(16777216);
  KFS_MBUF* msg = MsgNewRequest();
  ObjAddField(oidREQ_CMDPR, "!MSG hi ", 8, msg);
  KFS_MBUF* gl = MsgNew(oidREQ_GL);
  ObjAddField(oidREQ_GL_PASSNAME, "hidden! ", 8, gl);
  MsgAppend(msg, gl);
  kfs_trcstate.state = TRC_TIME;
  EXPECT_EQ(TrcMessage(MsgData(msg), "Client trace - message to server", "*LOCAL*"), 0);
  const std::string stamp = ctime_of(fixed_now).substr(11, 8) + " ";
  const std::string text = trace_text();
  const std::string head = stamp + "*\n" + stamp + "* Message trace:\n" + stamp +
                           "* Client trace - message to server,\n" + stamp +
                           "* Koltrane File System *LOCAL*\n" + stamp + "*\n" + stamp +
                           "!Message   *LOCAL*\n";
  // ASSERT, not EXPECT: if the text were shorter than the head, the substr below would start past
  // its end and throw.
  ASSERT_EQ(text.substr(0, head.size()), head);
  // The tree follows without time stamps, the password as asterisks; and it reads back.
  const std::string tree = text.substr(head.size());
  // 48 is the top header of 8, the command field of 8 + 8, and the OIDREQ_GL object of 8 with a
  // password field of 8 + 8 inside it. rfind with position 0 tests for a prefix.
  EXPECT_EQ(tree.rfind("Length=48\nName=OIDCLIENT_REQUEST\n", 0), 0u) << tree;
  EXPECT_NE(tree.find("Data='********'"), std::string::npos);
  EXPECT_EQ(text.find("hidden"), std::string::npos);
  KFS_MBUF* back = nullptr;
  EXPECT_EQ(read_script(tree, back), 0);
  MsgFree(back);
  // Without time stamps the whole trace is a script: its comment lines are skipped and
  // the "!Message" line sends the request that follows to the in-process server again.
  std::remove(trace_.c_str());
  // State 0 only takes the time stamps away. TrcMessage still writes, so the decision to trace a
  // message lies with its caller.
  kfs_trcstate.state = 0;
  EXPECT_EQ(TrcMessage(MsgData(msg), "Client trace - message to server", "*LOCAL*"), 0);
  const std::string replay = dir_ + "/replay.scr";
  {
    // The script is a copy, so whatever the replay traces cannot land in the file being read. The
    // temporary stream is closed at the end of this statement, which flushes the text before
    // ScrRunFile opens it.
    std::ofstream(replay, std::ios::binary) << trace_text();
  }
  testing::internal::CaptureStdout();
  const int32_t rc = ScrRunFile(replay.c_str());
  const std::string out = testing::internal::GetCapturedStdout();
  std::remove(replay.c_str());
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("Command received from client:\n!MSG hi \nMessage received:\nhi \n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("hidden"), std::string::npos);
  MsgFree(msg);
  // A response begins with the comment frame; other tops with an empty line; null: nothing.
  std::remove(trace_.c_str());
  // An empty response is a bare header, hence Length=8. Its "!Response" stands behind a "*", so a
  // script skips that line, while "!Message" is a live command.
  KFS_MBUF* rsp = MsgNew(oidSERVER_RESPONSE);
  EXPECT_EQ(TrcMessage(MsgData(rsp), "Server trace - response to client", "FS1"), 0);
  EXPECT_NE(trace_text().find("*\n*!Response FS1\nLength=8\nName=OIDSERVER_RESPONSE\n"),
            std::string::npos)
      << trace_text();
  MsgFree(rsp);
  std::remove(trace_.c_str());
  KFS_MSG* lone = ObjAlloc(oidREQ_NOOP, 0);
  EXPECT_EQ(TrcMessage(lone, "t", "k"), 0);
  EXPECT_NE(trace_text().find("*\n\nLength=8\nName=OIDREQ_NOOP\n"), std::string::npos);
  ObjFree(lone);
  EXPECT_EQ(TrcMessage(nullptr, "t", "k"), 0);
  expect_baseline();
}

TEST_F(Stats, RequestAndResultLines) {
  KFS_MBUF* msg = MsgNewRequest();
  ObjAddField(oidREQ_VERSION, nullptr, 0, msg);
  TrcRequest("Request to   ", "*LOCAL*", msg);
  TrcRequest("Request to   ", "*LOCAL*", nullptr);
  const int32_t ok[3] = {oidREQ_VERSION, 0, 0};
  TrcResult("Result from  ", "*LOCAL*", 0, ok);
  // The array holds the request id, the service code and the reason; the result code is passed
  // apart from it. Here 2 gives the result line, 3 the service line and 105 the reason line. The
  // zeros above give no reason line.
  const int32_t bad[3] = {oidREQ_GL, 3, 105};
  TrcResult("Result from  ", "FS1", 2, bad);
  EXPECT_EQ(trace_text(),
            "* Request to    KFS: *LOCAL*, request: OIDREQ_VERSION\n"
            "* Result from   KFS: *LOCAL*, request: OIDREQ_VERSION\n"
            "* result:  " + std::string(KfsRcShort(0)) + "\n" +
            "* service: " + KfsRcShort(0) + "\n" +
            "* Result from   KFS: FS1, request: OIDREQ_GL\n"
            "* result:  " + KfsRcShort(2) + "\n" +
            "* service: " + KfsRcShort(3) + "\n" +
            "* reason:  " + KfsRcShort(105) + "\n");
  MsgFree(msg);
}

TEST_F(Stats, MaxDataAndTheStateDump) {
  EXPECT_EQ(TrcSetMaxData(-1), KFS_RC_INVALIDINPUT);
  EXPECT_EQ(TrcGetMaxData(), 256);
  EXPECT_EQ(TrcSetMaxData(0), 0);
  EXPECT_EQ(TrcGetMaxData(), 0);
  // 77 is 4 * 16 + 13, shown by the dump as eight hexadecimal digits.
  kfs_trcstate.state = 77;
  EXPECT_EQ(Written(TrcDump),
            "Trace subsystem\n  Trace file:                 " + trace_ +
                "\n  Trace state:                0000004D\n"
                "  Max data dumped per object: 0 bytes\n");
}

TEST_F(Stats, SessionRecordWithNoElapsedTime) {
  KFS_SESSSTATS r;
  // r is uninitialised, so StatsBegin has to set the fields the reports read. The clock then
  // stands still, and a percentage would divide by zero: StatsReport leaves out the busy lines and
  // StatsDump prints 0.00.
  StatsBegin(r);
  EXPECT_DOUBLE_EQ(r.start, fixed_now);
  testing::internal::CaptureStdout();
  StatsReport(r);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "    Transactions:               0\n    Elapsed time:           0.000\n");
  EXPECT_EQ(Written([&](std::FILE* out) { StatsDump(out, r); }),
            "    Transactions:               0\n    Elapsed time:           0.000\n"
            "    Busy time:              0.000\n    Percent busy:            0.00\n");
}

TEST_F(Stats, TransactionsAccountBusyTimeButNotServerWaiting) {
  KFS_SESSSTATS cli, srv;
  StatsBegin(cli);
  StatsBegin(srv);
  KFS_TIMING t;
  CliTimesClear(t);
  // The order is that of the report lines, from exporting to servicing. The sum is 2.0 because a
  // client's waiting counts as busy, and 2.0 in 8.0 elapsed seconds gives 25.00 percent.
  t = {0.5, 0.25, 1.0, 0.125, 0.0625, 0.0625};
  fixed_now += 8.0;
  CliTxnAccount(cli, t);
  EXPECT_EQ(cli.count, 1);
  EXPECT_DOUBLE_EQ(cli.busy, 2.0);
  EXPECT_DOUBLE_EQ(cli.elapsed, 8.0);
  KFS_SRVTIMING s;
  SrvTimesClear(s);
  // Time a server spends waiting for a client is not work, so this hour stays out of busy: two
  // transactions of 0.5 give 1.0.
  s.waiting = 3600.0;
  s.servicing = 0.5;
  SrvTxnAccount(srv, s);
  SrvTxnAccount(srv, s);
  EXPECT_EQ(srv.count, 2);
  EXPECT_DOUBLE_EQ(srv.busy, 1.0);
  testing::internal::CaptureStdout();
  StatsReport(cli);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "    Transactions:               1\n    Elapsed time:           8.000\n"
            "    Busy time:              2.000\n    Percent busy:           25.00\n");
  // The reports number the transaction by the count after it was added.
  CliTxnReport(t, cli.count);
  SrvTxnReport(s, srv.count);
  // 0.0625 lies exactly between two values of three decimals and is printed as the even one,
  // 0.062.
  EXPECT_EQ(trace_text(),
            "Client transaction statistics, transaction 1\n"
            "    Exporting:           0.500 sec.\n    Sending:             0.250 sec.\n"
            "    Waiting:             1.000 sec.\n    Receiving:           0.125 sec.\n"
            "    Importing:           0.062 sec.\n    Servicing:           0.062 sec.\n"
            "Server transaction statistics, transaction 2\n"
            "    Waiting:          3600.000 sec.\n    Receiving:           0.000 sec.\n"
            "    Importing:           0.000 sec.\n    Servicing:           0.500 sec.\n"
            "    Exporting:           0.000 sec.\n    Sending:             0.000 sec.\n");
  const std::string d = Written([&](std::FILE* out) {
    CliTxnDump(out, t);
    SrvTxnDump(out, s);
  });
  // 72 characters reach into the second value's line, enough to show the indent of two and the
  // empty line after a value.
  EXPECT_EQ(d.substr(0, 72),
            "Client transaction statistics\n  Exporting:           0.500 sec.\n\n  Sendi");
  EXPECT_NE(d.find("Server transaction statistics\n  Waiting:          3600.000 sec.\n\n"),
            std::string::npos);
}

TEST_F(Stats, ServerSessionStatistics) {
  // This takes the start time into kfs_srvstats, so it has to run before the clock moves.
  // Receiving counts as busy: 1.0 of 4.0 seconds is 25.00 percent.
  SrvStatsBegin();
  KFS_SRVTIMING s{};
  s.receiving = 1.0;
  fixed_now += 4.0;
  SrvTxnAccount(kfs_srvstats, s);
  testing::internal::CaptureStdout();
  SrvStatsReport();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Server session statistics\n    Transactions:               1\n"
            "    Elapsed time:           4.000\n    Busy time:              1.000\n"
            "    Percent busy:           25.00\n");
  const std::string d = Written(SrvStatsDump);
  EXPECT_EQ(d.rfind("Server session statistics\n    Transactions:               1\n", 0), 0u);
}

}  // namespace
