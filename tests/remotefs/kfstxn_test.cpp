// Client transactions and the in-process server: the protocol's own request families,
// failures inside the server and on the way, allocation failures over a whole
// transaction, the transaction traces and statistics, and the error report with the
// response it fills.
#include "remotefs/kfstxn.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "kfs_textfixture.h"
#include "remotefs/kfsmsg.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfsscr.h"
#include "remotefs/kfsscript.h"
#include "remotefs/kfssrv.h"
#include "remotefs/kfstext.h"
#include "remotefs/kfstrace.h"

namespace {

// Starts every test with fresh transaction and server state on top of the text fixture. Tests set
// the clock and the trace state directly, so TearDown puts both back before the base class
// finishes.
class Txn : public KfsTextTest {
 protected:
  void SetUp() override {
    KfsTextTest::SetUp();
    kfs_txnstart();
    kfs_srvstart();
  }
  void TearDown() override {
    kfs_setclock(nullptr);
    kfs_trcstate.state = 0;
    KfsTextTest::TearDown();
  }
  // Builds a request with a single field, by default one without data. The caller frees it.
  static KFS_MBUF* family(int32_t id, const void* data = nullptr, int32_t len = 0) {
    KFS_MBUF* req = MsgNewRequest();
    EXPECT_EQ(ObjAddField(id, data, len, req), 0);
    return req;
  }
  // The three values of a response's results object, which must be its first member.
  static void results_of(const KFS_MBUF* rsp, int32_t out[3]) {
    // An ASSERT in a helper leaves only the helper, not the calling test. After such a failure out
    // may hold nothing new, though the test still counts as failed.
    const KFS_MSG* top = MsgData(rsp);
    // The top object's header takes 8 bytes. The results object takes 44: its own header of 8 and
    // three integers of 12 each, a header and 4 bytes of data.
    ASSERT_GE(ObjLen(top), 8 + 44);
    const KFS_MSG* res = ObjFirstMember(top);
    ASSERT_EQ(ObjId(res), oidRSP_RESULTS);
    ASSERT_EQ(ObjLen(res), 44);
    const KFS_MSG* v = ObjFirstMember(res);
    // The three values are the request id, the return code and the reason code, in that order and
    // with consecutive object ids.
    for (int i = 0; i < 3; ++i, v = ObjEnd(v)) {
      EXPECT_EQ(ObjId(v), oidRSP_REQOID + i);
      ObjGetInt(v, out[i]);
    }
  }
};

// Every reading is a quarter second later than the one before, so two neighbouring readings always
// differ by 0.250. The count runs on across uses; only differences between readings mean anything.
double fixed_clock() {
  static double t = 1000.0;
  return t += 0.25;
}

TEST_F(Txn, NoopAndVersionAgainstTheInProcessServer) {
  KFS_MBUF* req = family(oidREQ_NOOP);
  KFS_RESULT r{};
  EXPECT_EQ(KfsTransact("*LOCAL*", req, &r), 0);
  EXPECT_EQ(r.reqoid, oidREQ_NOOP);
  EXPECT_EQ(r.retcode, 0);
  EXPECT_EQ(r.reason, 0);
  EXPECT_EQ(KfsLastReason(), 0);
  MsgFree(req);
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  // The text arrives padded: "1.11" has four characters and so gains one blank, followed by the
  // terminator.
  EXPECT_EQ(KfsVersion("*LOCAL*", 8, buf), 0);
  EXPECT_EQ(std::string(buf, 6), std::string("1.11 \0", 6));
  // A smaller buffer clips the text and still terminates it.
  std::memset(buf, 'x', sizeof buf);
  // The size of 3 includes the terminator, which leaves room for "1." only. The fourth byte keeps
  // its 'x', so nothing is written past the given size.
  EXPECT_EQ(KfsVersion("*LOCAL*", 3, buf), 0);
  EXPECT_EQ(std::string(buf, 4), std::string("1.\0x", 4));
  expect_baseline();
}

TEST_F(Txn, ALocalNamePaddedWithBlanksReachesTheInProcessServer) {
  // Data-management requests pad the name to 32 characters.
  const std::string padded = std::string("*LOCAL*") + std::string(25, ' ');
  // Blanks after the name are ignored, but blanks before it are not. A shortened name, a longer
  // one and null are all refused.
  EXPECT_TRUE(KfsIsLocal(padded.c_str()));
  EXPECT_TRUE(KfsIsLocal("*LOCAL*"));
  EXPECT_FALSE(KfsIsLocal(" *LOCAL*"));
  EXPECT_FALSE(KfsIsLocal("*LOCAL"));
  EXPECT_FALSE(KfsIsLocal("*LOCAL*X"));
  EXPECT_FALSE(KfsIsLocal(nullptr));
  char buf[8] = {};
  testing::internal::CaptureStderr();
  EXPECT_EQ(KfsVersion(padded.c_str(), 8, buf), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_STREQ(buf, "1.11 ");
  // The count of the in-process server shows that the padded name was served there and not looked
  // up as a remote one.
  EXPECT_EQ(kfs_lclstats.count, 1);
  expect_baseline();
}

TEST_F(Txn, AnEmptyRequestIsInvalid) {
  KFS_MBUF* req = MsgNewRequest();
  KFS_RESULT r{};
  // A stale id is planted to prove that the call overwrites the result even when it refuses the
  // request.
  r.reqoid = 55;
  EXPECT_EQ(KfsTransact("*LOCAL*", req, &r), KFS_RC_INVALIDREQUEST);
  EXPECT_EQ(r.reqoid, 0);
  EXPECT_EQ(r.retcode, KFS_RC_INVALIDREQUEST);
  EXPECT_EQ(r.reason, KFS_RC_NOREQUEST);
  EXPECT_EQ(KfsLastReason(), KFS_RC_NOREQUEST);
  // The response itself: results only, request id 0.
  KFS_MBUF* rsp = nullptr;
  // The server's own status is 0 although the request was refused: the refusal travels inside the
  // response, and KfsTransact turns it into its return code.
  EXPECT_EQ(KfsLocalServer("*LOCAL*", req, rsp), 0);
  int32_t v[3] = {-1, -1, -1};
  results_of(rsp, v);
  EXPECT_EQ(v[0], 0);
  // These are the numbers behind KFS_RC_INVALIDREQUEST and KFS_RC_NOREQUEST, as they stand in the
  // response.
  EXPECT_EQ(v[1], 4);
  EXPECT_EQ(v[2], 107);
  EXPECT_EQ(ObjLen(MsgData(rsp)), 8 + 44);
  MsgFree(rsp);
  MsgFree(req);
  expect_baseline();
}

TEST_F(Txn, AFailingHandlerTravelsInsideTheResponse) {
  // The version handler fails when its answer cannot be had; the n-th allocation is made
  // to fail until a run shows that failure in the error report.
  KFS_MBUF* req = family(oidREQ_VERSION);
  bool seen = false;
  // Small values of n fail before the response exists, so the loop moves the failure along until
  // it lands in the handler. The bound of 40 ends the search if that never happens.
  for (int n = 0; n < 40 && !seen; ++n) {
    KFS_MBUF* rsp = nullptr;
    testing::internal::CaptureStderr();
    arena_fail_after(n);
    const int32_t status = KfsLocalServer("*LOCAL*", req, rsp);
    arena_fail_after(-1);
    const std::string err = testing::internal::GetCapturedStderr();
    // Status 0 together with a memory reason marks the wanted run: the server did deliver a
    // response, and the failure was inside the handler.
    if (status == 0 && ErrRptReason() == KFS_RC_NOMEMORY) {
      seen = true;
      int32_t v[3];
      results_of(rsp, v);
      EXPECT_EQ(v[0], oidREQ_VERSION);
      // The return code says only that the request could not be performed; what went wrong is in
      // the reason.
      EXPECT_EQ(v[1], KFS_RC_UNABLETOPERFORM);
      EXPECT_EQ(v[2], KFS_RC_NOMEMORY);
      // Nothing but the results object: the version text was not added.
      EXPECT_EQ(ObjLen(MsgData(rsp)), 8 + 44);
      EXPECT_NE(err.find("Processing failed for object OIDREQ_VERSION"), std::string::npos) << err;
    }
    // Runs that failed early may have no response, so rsp can be null here.
    MsgFree(rsp);
  }
  EXPECT_TRUE(seen);
  MsgFree(req);
  expect_baseline();
}

// Each pass fails one allocation later than the one before, until a pass needs no more allocations
// than allowed and succeeds. The return code tells which stage failed, and codes counts the
// stages: 4 for building the request, 1 for sending, 2 for receiving, 3 for the handler.
TEST_F(Txn, EveryAllocationFailureOfALocalVersionGivesItsCode) {
  int codes[5] = {};
  for (int n = 0;; ++n) {
    char buf[8] = {};
    testing::internal::CaptureStderr();
    arena_fail_after(n);
    const int32_t rc = KfsVersion("*LOCAL*", 8, buf);
    arena_fail_after(-1);
    const std::string err = testing::internal::GetCapturedStderr();
    // The reason belongs to the last transaction, so it is fetched before another one can run.
    const int32_t reason = KfsLastReason();
    if (rc == 0) {
      EXPECT_STREQ(buf, "1.11 ");
      break;
    }
    // Guards against an endless loop should the call never succeed.
    ASSERT_LT(n, 200);
    if (rc == KFS_RC_NOMEMORY) {
      ++codes[4];
    } else if (rc == KFS_RC_UNABLETOSEND) {
      ++codes[1];
      EXPECT_EQ(reason, KFS_RC_NOMEMORY);
      EXPECT_NE(err.find("KFS: Unable to accomplish request sent to KFS *LOCAL*\n"),
                std::string::npos)
          << err;
    } else if (rc == KFS_RC_UNABLETORECEIVE) {
      ++codes[2];
      // This stage must give some reason, but which one is left open, and no run is required to
      // end here.
      EXPECT_NE(reason, 0);
    } else {
      ASSERT_EQ(rc, KFS_RC_UNABLETOPERFORM) << "run " << n;
      EXPECT_EQ(reason, KFS_RC_NOMEMORY);
      ++codes[3];
    }
    expect_baseline();
  }
  EXPECT_GT(codes[4], 0);  // the request could not be built
  EXPECT_GT(codes[1], 0);  // the server could not start its response
  EXPECT_GT(codes[3], 0);  // the handler could not add its answer
  expect_baseline();
}

TEST_F(Txn, TransactionAndStatisticsTraces) {
  // The made-up clock is installed before the statistics are reset, so that every time in them
  // comes from it.
  kfs_setclock(fixed_clock);
  KfsStatsInit();
  kfs_trcstate.state = TRC_TRANSACTIONS | TRC_STATS;
  char buf[8] = {};
  EXPECT_EQ(KfsVersion("*LOCAL*", 8, buf), 0);
  KFS_MBUF* req = MsgNewRequest();
  KFS_RESULT r{};
  EXPECT_EQ(KfsTransact("*LOCAL*", req, &r), KFS_RC_INVALIDREQUEST);
  MsgFree(req);
  const std::string t = trace_text();
  // The server's lines show an empty KFS name where the client's show *LOCAL*. For the empty
  // request the server reports its own result as success and the service as invalid, while the
  // client reports both as invalid.
  const char* const in_order[] = {
      "* Request to    KFS: *LOCAL*, request: OIDREQ_VERSION\n",
      "* Incoming request to    KFS: , request: OIDREQ_VERSION\n",
      "Server transaction statistics, transaction 1\n",
      "* Outgoing response from KFS: , request: OIDREQ_VERSION\n* result:  success       \n"
      "* service: success       \n",
      "Client transaction statistics, transaction 1\n",
      "* Response from KFS: *LOCAL*, request: OIDREQ_VERSION\n* result:  success       \n"
      "* service: success       \n",
      "* Request to    KFS: *LOCAL*, request: 0\n",
      "* Outgoing response from KFS: , request: 0\n* result:  success       \n"
      "* service: inval. request\n* reason:  empty request \n",
      "Client transaction statistics, transaction 2\n",
      "* Response from KFS: *LOCAL*, request: 0\n* result:  inval. request\n"
      "* service: inval. request\n* reason:  empty request \n",
  };
  std::size_t at = 0;
  for (const char* s : in_order) {
    const std::size_t p = t.find(s, at);
    ASSERT_NE(p, std::string::npos) << s << "\nin\n" << t;
    // Each search begins after the previous hit, so the texts must appear in this order and not
    // merely somewhere in the trace.
    at = p + 1;
  }
  // An empty request never reaches the handlers: no incoming-request line for it.
  EXPECT_EQ(t.find("* Incoming request to    KFS: , request: 0"), std::string::npos);
  // Servicing is measured between two neighbouring clock readings, which gives exactly one step of
  // 0.250 seconds.
  EXPECT_NE(t.find("    Servicing:           0.250 sec.\n"), std::string::npos) << t;
  // The refused empty request counts as a transaction on both sides, hence 2 and not 1.
  EXPECT_EQ(kfs_clistats.count, 2);
  EXPECT_EQ(kfs_lclstats.count, 2);
  char* out = nullptr;
  std::size_t len = 0;
  // The stream's buffer and length are final only after fclose, and the buffer comes from the C
  // library, so it is released with free and not with FreeMem.
  std::FILE* f = open_memstream(&out, &len);
  KfsStatsDump(f);
  std::fclose(f);
  const std::string d(out, len);
  free(out);
  EXPECT_EQ(d.rfind("Client session statistics\n    Transactions:               2\n", 0), 0u) << d;
  EXPECT_NE(d.find("\n\nClient local server session statistics\n    Transactions:               2\n"),
            std::string::npos)
      << d;
  testing::internal::CaptureStdout();
  KfsStatsReport();
  const std::string rep = testing::internal::GetCapturedStdout();
  EXPECT_NE(rep.find("Client local server session statistics\n"), std::string::npos);
  expect_baseline();
}

TEST_F(Txn, TheLocalServersReportIsOmittedWhenItServedNothing) {
  KfsStatsInit();
  testing::internal::CaptureStdout();
  KfsStatsReport();
  const std::string rep = testing::internal::GetCapturedStdout();
  // The client's section appears even with zero transactions; only the local server's depends on
  // its count.
  EXPECT_EQ(rep.rfind("Client session statistics\n    Transactions:               0\n", 0), 0u);
  EXPECT_EQ(rep.find("local server"), std::string::npos);
}

TEST_F(Txn, TheMessageTraceOfARequestIsAScriptThatReadsBack) {
  kfs_trcstate.state = TRC_CLIENT_SIDE_MESSAGES;
  KFS_MBUF* req = family(oidREQ_VERSION);
  // The request's bytes are copied before the transaction, to be compared with the message rebuilt
  // from the trace.
  const std::string before(reinterpret_cast<const char*>(MsgData(req)), MsgBufUsed(req));
  KFS_RESULT r{};
  EXPECT_EQ(KfsTransact("*LOCAL*", req, &r), 0);
  const std::string t = trace_text();
  const std::string head =
      "*\n* Message trace:\n* Client trace - message to server,\n"
      "* Koltrane File System *LOCAL*\n*\n!Message   *LOCAL*\n";
  ASSERT_EQ(t.rfind(head, 0), 0u) << t;
  // The script lies between the first frame and the start of the response's frame; just that
  // stretch is given to the reader.
  const std::size_t end = t.find("*\n* Message trace:\n* Client trace - response from server");
  ASSERT_NE(end, std::string::npos) << t;
  KFS_MBUF* back = nullptr;
  ASSERT_EQ(read_script(t.substr(head.size(), end - head.size()), back), 0);
  // Equal bytes mean that the trace loses nothing: ids, lengths and data all survive being written
  // as a script and read again.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(MsgData(back)), MsgBufUsed(back)), before);
  // The response tree follows under its own frame.
  EXPECT_NE(t.find("*!Response *LOCAL*\n", end), std::string::npos);
  EXPECT_NE(t.find("Name=OIDRSP_VERSION", end), std::string::npos);
  MsgFree(back);
  MsgFree(req);
  expect_baseline();
}

TEST_F(Txn, TheServerSideTracesOfTheInProcessServer) {
  kfs_trcstate.state = TRC_SERVER_SIDE_MESSAGES;
  KFS_MBUF* req = family(oidREQ_NOOP);
  KFS_RESULT r{};
  EXPECT_EQ(KfsTransact("*LOCAL*", req, &r), 0);
  const std::string t = trace_text();
  const std::size_t a = t.find("* Server trace - message from client,\n* Koltrane File System \n");
  const std::size_t b = t.find("* Server trace - response to client,\n");
  EXPECT_NE(a, std::string::npos) << t;
  EXPECT_NE(b, std::string::npos) << t;
  // The incoming message is traced before the answer. With only the server-side bit set, the
  // client's own traces must be absent even though both sides run in this process.
  EXPECT_LT(a, b);
  EXPECT_EQ(t.find("Client trace"), std::string::npos);
  MsgFree(req);
  expect_baseline();
}

TEST_F(Txn, CommandsRunAsScriptCommands) {
  const std::string line = "!MSG " + std::string(80, 'z');
  testing::internal::CaptureStdout();
  EXPECT_EQ(KfsSendCommand("*LOCAL*", line.c_str()), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  // Cut to 72 characters; padding a length that is a multiple of four adds one blank.
  const std::string sent = line.substr(0, 72) + " ";
  // The line has 85 characters, is cut to 72 and gains one blank. The message then drops the 5
  // characters of "!MSG ", leaving 67 times 'z' and the blank.
  EXPECT_EQ(out, "Command received from client:\n" + sent + "\nMessage received:\n" +
                     sent.substr(5) + "\n");
  EXPECT_EQ(kfs_scrstate.nofile, 0);
  // A command that fails makes the request fail with its code as the reason.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(KfsSendCommand("*LOCAL*", "!TRACE ALL NOSUCH"), KFS_RC_UNABLETOPERFORM);
  testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(KfsLastReason(), KFS_RC_CMDFILEERROR);
  EXPECT_NE(err.find("KFS: Script error - command [TRACE]\nKFS: Invalid trace option [NOSUCH]\n"),
            std::string::npos)
      << err;
  // ALL comes before the bad option but is not applied: a trace command with an invalid option
  // changes no state.
  EXPECT_EQ(kfs_trcstate.state, 0);
  expect_baseline();
}

TEST_F(Txn, ACommandLineOfAClientCallsNoScript) {
  // A script that would reconfigure the server, named absolutely, through "..", and
  // plainly from the working directory.
  const std::string script = script_file("setup.scr", "!MAXDATA 64\n");
  // The subdirectory serves as working directory for the first two names, so that "../setup.scr"
  // really leads to the script. For the plain name the test moves up to the script's own
  // directory.
  const std::string sub = dir_ + "/sub";
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(sub.c_str()), 0);
  const std::string names[] = {script, "../setup.scr", "setup.scr"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    if (name == "setup.scr") {
      ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    // The script would set the value to 64. Starting each round at 256 makes any run of it visible
    // below.
    TrcSetMaxData(256);
    const std::string line = "!CALL " + name;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(KfsSendCommand("*LOCAL*", line.c_str()), KFS_RC_UNABLETOPERFORM);
    const std::string err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(KfsLastReason(), KFS_RC_CMDFILEERROR);
    EXPECT_EQ(TrcGetMaxData(), 256) << "the script ran";
    EXPECT_NE(
        err.find("KFS: Script error - command [CALL]\nKFS: Command not accepted from a client\n"),
        std::string::npos)
        << err;
  }
  // The working directory belongs to the whole process, so it is restored before the subdirectory
  // is removed and before other tests run.
  ASSERT_EQ(chdir(cwd), 0);
  rmdir(sub.c_str());
  // A script of the server's own start-up still calls the same script.
  const std::string startup = script_file("startup.scr", "!CALL " + script + "\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(ScrRunFile(startup.c_str()), 0);
  testing::internal::GetCapturedStdout();
  // The same script takes effect here, which shows that the refusal depends on the command coming
  // from a client and not on the script.
  EXPECT_EQ(TrcGetMaxData(), 64);
  expect_baseline();
}

TEST_F(Txn, ANestedLocalTransactionLeavesTheOuterReport) {
  // The command's echo test runs a transaction of its own inside the command's.
  KFS_MBUF* req = MsgNewRequest();
  // Both transactions use the one global error report. The outer request's id has to be back in
  // it, and in r, after the inner one is done.
  ASSERT_EQ(ObjAddPaddedText(oidREQ_CMDPR, "!ECHOTEST COUNT=2", req), 0);
  KFS_RESULT r{};
  testing::internal::CaptureStdout();
  EXPECT_EQ(KfsTransact("*LOCAL*", req, &r), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Echo test 2\n"), std::string::npos) << out;
  EXPECT_EQ(r.reqoid, oidREQ_CMDPR);
  EXPECT_EQ(r.retcode, 0);
  int32_t report[3];
  ErrRptGet(report[0], report[1], report[2]);
  EXPECT_EQ(report[0], oidREQ_CMDPR);
  MsgFree(req);
  expect_baseline();
}

TEST_F(Txn, ALocalTraceRequestSetsTheStateAndAnswersTheOldOne) {
  // A nonzero starting state lets the returned old value be told apart from the zero that old
  // begins with.
  kfs_trcstate.state = TRC_TIME;
  int32_t old = 0;
  EXPECT_EQ(KfsRemoteTrace("*LOCAL*", TRC_TRANSACTIONS, old), 0);
  EXPECT_EQ(old, TRC_TIME);
  // Client and in-process server share one trace state, so the remote request changes the state
  // seen here.
  EXPECT_EQ(kfs_trcstate.state, TRC_TRANSACTIONS);
  EXPECT_EQ(KfsRemoteTrace("*LOCAL*", 0, old), 0);
  EXPECT_EQ(old, TRC_TRANSACTIONS);
  EXPECT_EQ(kfs_trcstate.state, 0);
  expect_baseline();
}

TEST_F(Txn, AResponseWithAForeignIdFailsItsProcessing) {
  // A response built by hand, handed to the processing step: an id the class table does
  // not hold stops the walk.
  KFS_MBUF* rsp = MsgNew(oidSERVER_RESPONSE);
  ObjAddField(9999, nullptr, 0, rsp);
  KFS_RESULT r{};
  testing::internal::CaptureStderr();
  EXPECT_EQ(KfsProcessResponse(nullptr, rsp, &r), KFS_RC_INVALIDOBJID);
  const std::string err = testing::internal::GetCapturedStderr();
  // The result refers to the response even though processing failed. It points into the message
  // and must not be used after MsgFree.
  EXPECT_EQ(r.top, MsgData(rsp));
  EXPECT_NE(err.find("KFS: Unsupported object 9999\n"), std::string::npos) << err;
  MsgFree(rsp);
  expect_baseline();
}

TEST_F(Txn, SessionMode) {
  EXPECT_EQ(KfsGetMode(), KFS_MODECLIENT);
  const struct {
    int32_t mode;
    const char* text;
  } cases[] = {{1, "Session mode:\n  Client mode\n"},
               {2, "Session mode:\n  Server mode\n"},
               {-2, "Session mode:\n  unknown: FFFFFFFE\n"}};
  for (const auto& c : cases) {
    // Any value is stored as given, without a check. The dump prints an unknown one in
    // hexadecimal, so -2 appears as FFFFFFFE.
    KfsSetMode(c.mode);
    EXPECT_EQ(KfsGetMode(), c.mode);
    char* out = nullptr;
    std::size_t len = 0;
    std::FILE* f = open_memstream(&out, &len);
    KfsModeDump(f);
    std::fclose(f);
    EXPECT_EQ(std::string(out, len), c.text);
    free(out);
  }
}

// RspSkeleton puts an empty results object first in the response, handlers append behind it, and
// RspFinish later writes the report over it. Because its size never changes, the appended data
// need not move. An offset with fewer than 44 bytes left behind it, such as 20 before the end, has
// no room for the object.
TEST_F(Txn, TheResultsObjectIsOverwrittenInPlace) {
  KFS_MBUF* rsp = nullptr;
  int32_t offset = 0;
  // Leftover values are planted to show that starting a response clears the report.
  kfs_errrpt = {7, 8, 9};
  ASSERT_EQ(RspSkeleton(rsp, offset), 0);
  // The results object begins right behind the 8-byte header of the response.
  EXPECT_EQ(offset, 8);
  int32_t id = -1, code = -1, reason = -1;
  ErrRptGet(id, code, reason);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(reason, 0);
  // A handler's answer after the results object.
  ASSERT_EQ(ObjAddPaddedText(oidRSP_VERSION, "1.11", rsp), 0);
  // Copied after the handler's answer is in place, so that the comparison also covers the bytes
  // that follow the results object.
  const std::string before(reinterpret_cast<const char*>(MsgData(rsp)), MsgBufUsed(rsp));
  ErrRptBegin(oidREQ_VERSION);
  ErrRptSetCode(3);
  ErrRptSetReason(101);
  EXPECT_EQ(ErrRptCode(), 3);
  EXPECT_EQ(ErrRptReason(), 101);
  ASSERT_EQ(RspFinish(rsp, offset), 0);
  const std::string after(reinterpret_cast<const char*>(MsgData(rsp)), MsgBufUsed(rsp));
  ASSERT_EQ(after.size(), before.size());
  // Only the data words of the three values differ.
  const std::size_t value_at[3] = {8 + 8 + 8, 8 + 8 + 12 + 8, 8 + 8 + 24 + 8};
  // Each value's data starts after the response header, the results header, the earlier values and
  // its own header, at bytes 24, 36 and 48. Every other byte, including the version text, has to
  // stay the same.
  for (std::size_t i = 0; i < after.size(); ++i) {
    const bool in_value = (i >= value_at[0] && i < value_at[0] + 4) ||
                          (i >= value_at[1] && i < value_at[1] + 4) ||
                          (i >= value_at[2] && i < value_at[2] + 4);
    if (!in_value) {
      EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
  }
  int32_t v[3];
  results_of(rsp, v);
  EXPECT_EQ(v[0], oidREQ_VERSION);
  EXPECT_EQ(v[1], 3);
  EXPECT_EQ(v[2], 101);
  // The bytes written are those of the report's results object.
  KFS_MBUF* res = ErrRptObject();
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(after.substr(8, 44),
            std::string(reinterpret_cast<const char*>(MsgData(res)), MsgBufUsed(res)));
  MsgFree(res);
  // An offset that is not inside the response is refused.
  EXPECT_EQ(RspFinish(rsp, MsgBufUsed(rsp) - 20), KFS_RC_INVALIDINPUT);
  char* out = nullptr;
  std::size_t len = 0;
  std::FILE* f = open_memstream(&out, &len);
  ErrRptDump(f);
  std::fclose(f);
  EXPECT_EQ(std::string(out, len),
            "Current error report\n  request object ID:   OIDREQ_VERSION\n"
            "  return code:         KFS_RC_UNABLETOPERFORM\n"
            "  reason code:         KFS_RC_NOMEMORY\n");
  free(out);
  MsgFree(rsp);
  expect_baseline();
}

// Fails a later allocation in each pass until the skeleton can be built. After a failure the
// response is null and the offset 0; the offset starts at -1 so that the reset can be seen.
TEST_F(Txn, ASkeletonThatCannotBeHadHoldsNothing) {
  for (int n = 0; n < 20; ++n) {
    KFS_MBUF* rsp = nullptr;
    int32_t offset = -1;
    testing::internal::CaptureStderr();
    arena_fail_after(n);
    const int32_t rc = RspSkeleton(rsp, offset);
    arena_fail_after(-1);
    testing::internal::GetCapturedStderr();
    if (rc == 0) {
      MsgFree(rsp);
      break;
    }
    EXPECT_EQ(rc, KFS_RC_NOMEMORY);
    EXPECT_EQ(rsp, nullptr);
    EXPECT_EQ(offset, 0);
    expect_baseline();
  }
  expect_baseline();
}

}  // namespace
