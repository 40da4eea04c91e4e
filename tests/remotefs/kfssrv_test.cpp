// Transactions over TCP: responses built by hand and sent by the independent peer
// (kfs_peer.py), an unreachable server, and the engine's own server loop in a forked
// child process with the engine as its client.
#include "remotefs/kfssrv.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "base/instroot.h"
#include "datamgmt/dmfstab.h"
#include "remotefs/kfs_objfixture.h"
#include "remotefs/kfs_tcpfixture.h"
#include "remotefs/kfsinit.h"
#include "remotefs/kfsmsg.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfsswap.h"
#include "remotefs/kfstcp.h"
#include "remotefs/kfstext.h"
#include "remotefs/kfstxn.h"
#include "support/kfs_wire.h"
#include "support/tempdir.h"

namespace {

using namespace kfstcp;

// Wire form: big-endian header words, a composite's members as its data.
using kfswire::be;
using kfswire::hex;
using kfswire::wire;
std::string results(int32_t id, int32_t code, int32_t reason) {
  return wire(oidRSP_RESULTS, wire(oidRSP_REQOID, be(id)) + wire(oidRSP_RETURNCODE, be(code)) +
                                  wire(oidRSP_REASONCODE, be(reason)));
}

class Srv : public KfsObjTest {
 protected:
  void SetUp() override {
    KfsObjTest::SetUp();
    kfs_txnstart();
    kfs_srvstart();
    root_env.set(root.path);
    rootcache_start();
    rdm_fsfree();
    kfs_tcpstart();
    mkdir((root / "PROFILE").c_str(), 0755);
    address = host_address();
    write_file(root / "PROFILE/FSTABLE", fs_table({fs_entry("PEER", "127.0.0.1", "default"),
                                                   fs_entry("SRV", address.c_str(), "default")}));
  }
  void TearDown() override {
    stop_server();
    kfs_tcpstart();
    rdm_fsfree();
    rootcache_start();
    KfsObjTest::TearDown();
  }
  // The server loop in a child process on a free port; its output goes to files.
  void start_server() {
    const int port = free_port(address);
    TcpSetSrvPort(port);
    TcpSetCliPort(port);
    testing::internal::CaptureStdout();
    ASSERT_EQ(SrvInit(), 0);
    testing::internal::GetCapturedStdout();
    std::fflush(nullptr);
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (std::freopen((root / "server.err").c_str(), "w", stderr) == nullptr ||
          std::freopen((root / "server.out").c_str(), "w", stdout) == nullptr)
        _exit(9);
      const int32_t rc = KfsServerLoop();
      std::fflush(nullptr);
      _exit(rc == KFS_RC_TCPFATAL ? 2 : 1);
    }
    // The listening socket now belongs to the child; the parent only forgets it.
    close(kfs_tcpca.listensock);
    kfs_tcpca.listensock = -1;
    kfs_tcpca.srvinit = 0;
  }
  void stop_server() {
    if (child <= 0) return;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    child = -1;
  }
  std::string server_err() const { return read_file(root / "server.err"); }

  EnvGuard root_env{"ZLD_ROOT"};
  TempDir root;
  std::string address;
  pid_t child = -1;
};

// Sends the bytes on a new connection and reads until the server closes it.
std::string raw_exchange(const std::string& address, int port, const std::string& bytes) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
  std::string out;
  if (connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
      send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
    char buf[512];
    ssize_t n = 0;
    while ((n = recv(s, buf, sizeof buf, 0)) > 0) out.append(buf, static_cast<std::size_t>(n));
  }
  close(s);
  return out;
}

KFS_MBUF* family(int32_t id, const void* data = nullptr, int32_t len = 0) {
  KFS_MBUF* req = MsgNewRequest();
  EXPECT_EQ(ObjAddField(id, data, len, req), 0);
  return req;
}

TEST_F(Srv, AResponseWithAnUnknownIdFailsItsProcessing) {
  Peer peer("reply " + hex(wire(oidSERVER_RESPONSE, results(oidREQ_NOOP, 0, 0) +
                                                        wire(9999, be(1)))));
  TcpSetCliPort(peer.port);
  KFS_MBUF* req = family(oidREQ_NOOP);
  KFS_RESULT r{};
  testing::internal::CaptureStderr();
  EXPECT_EQ(KfsTransact("PEER", req, &r), KFS_RC_UNABLETORECEIVE);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.retcode, KFS_RC_UNABLETORECEIVE);
  EXPECT_EQ(r.reason, KFS_RC_INVALIDOBJID);
  EXPECT_EQ(KfsLastReason(), KFS_RC_INVALIDOBJID);
  const std::size_t report = err.find("KFS: Unsupported object 9999\n");
  const std::size_t lines = err.find(
      "KFS: Error processing response message from KFS PEER\nKFS: reason: " +
      std::string(KfsRcText(KFS_RC_INVALIDOBJID)) + "\n");
  EXPECT_NE(report, std::string::npos) << err;
  EXPECT_NE(lines, std::string::npos) << err;
  EXPECT_LT(report, lines);
  MsgFree(req);
  expect_baseline();
}

TEST_F(Srv, AFileServersCodesComeBackThroughTheResponse) {
  Peer peer("reply " + hex(wire(oidSERVER_RESPONSE, results(oidREQ_VERSION, 3, 106) +
                                                        wire(oidRSP_VERSION, "9.99"))));
  TcpSetCliPort(peer.port);
  char buf[8] = {};
  testing::internal::CaptureStderr();
  EXPECT_EQ(KfsVersion("PEER", 8, buf), KFS_RC_UNABLETOPERFORM);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(KfsLastReason(), KFS_RC_IOERROR);
  EXPECT_STREQ(buf, "9.99");
  EXPECT_EQ(kfs_clistats.count, 1);
  expect_baseline();
}

TEST_F(Srv, TheWrappedPathTakesOnlyTheResults) {
  struct Case {
    std::string response;
    int32_t code, reason;
  };
  const Case cases[] = {
      // Only the results are processed: the member after them is not looked at.
      {wire(oidSERVER_RESPONSE, results(oidREQ_NOOP, 0, 0) + wire(oidRSP_VERSION, "x")), 0, 0},
      {wire(oidSERVER_RESPONSE, results(oidREQ_NOOP, 4, 104)), 4, 104},
      // An id the client does not know fails the response before anything is taken.
      {wire(oidSERVER_RESPONSE, results(oidREQ_NOOP, 0, 0) + wire(9999, be(1))), 2, 102},
      // A response without members has no results to take.
      {wire(oidSERVER_RESPONSE, ""), 2, 102},
  };
  for (const Case& c : cases) {
    Peer peer("reply " + hex(c.response));
    TcpSetCliPort(peer.port);
    KFS_MBUF* req = family(oidREQ_NOOP);
    testing::internal::CaptureStderr();
    EXPECT_EQ(KfsSendMessage("PEER", req), c.code);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(KfsLastReason(), c.reason);
    if (c.code == 2) {
      EXPECT_NE(err.find("KFS: Error processing response message from KFS PEER\n"),
                std::string::npos)
          << err;
    }
    MsgFree(req);
    expect_baseline();
  }
}

TEST_F(Srv, AnUnreachableServerCannotBeSent) {
  TcpSetCliPort(free_port("127.0.0.1"));
  KFS_MBUF* req = family(oidREQ_NOOP);
  KFS_RESULT r{};
  testing::internal::CaptureStderr();
  EXPECT_EQ(KfsTransact("PEER", req, &r), KFS_RC_UNABLETOSEND);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.retcode, KFS_RC_UNABLETOSEND);
  EXPECT_GE(r.reason, KFS_RC_TCPFATAL);
  EXPECT_LE(r.reason, KFS_RC_TCPTIMEOUT);
  EXPECT_EQ(KfsLastReason(), r.reason);
  EXPECT_NE(err.find("KFS: Unable to accomplish request sent to KFS PEER\nKFS: reason: " +
                     std::string(KfsRcText(r.reason)) + "\n"),
            std::string::npos)
      << err;
  // No response came back: nothing is counted.
  EXPECT_EQ(kfs_clistats.count, 0);
  MsgFree(req);
  expect_baseline();
}

TEST_F(Srv, TheServerLoopAnswersTheEngine) {
  start_server();
  // No-op and version.
  KFS_MBUF* req = family(oidREQ_NOOP);
  KFS_RESULT r{};
  EXPECT_EQ(KfsTransact("SRV", req, &r), 0);
  EXPECT_EQ(r.reqoid, oidREQ_NOOP);
  MsgFree(req);
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(KfsVersion("SRV", 8, buf), 0);
  EXPECT_EQ(std::string(buf, 6), std::string("1.11 \0", 6));
  // An empty request.
  req = MsgNewRequest();
  r = {};
  r.reqoid = 5;
  EXPECT_EQ(KfsTransact("SRV", req, &r), KFS_RC_INVALIDREQUEST);
  EXPECT_EQ(r.reqoid, 0);
  EXPECT_EQ(r.reason, KFS_RC_NOREQUEST);
  MsgFree(req);
  // Requests the engine's own export would refuse, sent as they are: an id the server
  // does not know, and a results object holding a member it does not allow, each fail
  // their import; the response carries the id of the first member, 4 and the reason.
  KFS_MBUF* inner = MsgNew(oidRSP_RESULTS);
  ObjAddField(oidREQ_NOOP, nullptr, 0, inner);
  KFS_MBUF* nested = MsgNewRequest();
  ASSERT_EQ(MsgAppend(nested, inner), 0);
  const struct {
    KFS_MBUF* request;
    int32_t id, reason;
  } refused[] = {{family(9999, "abcd", 4), 9999, KFS_RC_INVALIDOBJID},
                 {nested, oidRSP_RESULTS, KFS_RC_FOREIGNOBJECT}};
  for (const auto& c : refused) {
    KFS_MBUF* rsp = nullptr;
    KFS_TIMING t{};
    ASSERT_EQ(KfsCliExchange("SRV", c.request, rsp, t), 0);
    MsgFree(c.request);
    const std::string want = wire(oidSERVER_RESPONSE, results(c.id, 4, c.reason));
    ASSERT_EQ(MsgBufUsed(rsp), static_cast<int32_t>(want.size()));
    ASSERT_EQ(TcpSwapMsg(KFS_HOSTTOWIRE, MsgData(rsp), MsgBufUsed(rsp)), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(MsgData(rsp)), want.size()), want);
    MsgFree(rsp);
  }
  // A remote trace is refused while the loop serves a TCP client.
  int32_t old = -5;
  EXPECT_EQ(KfsRemoteTrace("SRV", TRC_ALL, old), KFS_RC_UNABLETOPERFORM);
  EXPECT_EQ(KfsLastReason(), KFS_RC_INVALIDREQUEST);
  EXPECT_EQ(old, -5);
  // The report lines of the server went to its error output.
  const std::string err = server_err();
  EXPECT_NE(err.find("KFS: Error in 'import' method -\nKFS: Unsupported object 9999\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("KFS: Error in 'process request' method -\n"
                     "KFS: Processing failed for object OIDREQ_TRACE\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("Memory leak"), std::string::npos) << err;
  expect_baseline();
}

TEST_F(Srv, TheResultsObjectSitsAtTheFrontOfEveryResponse) {
  start_server();
  KFS_MBUF* req = family(oidREQ_VERSION);
  KFS_MBUF* rsp = nullptr;
  KFS_TIMING t{};
  ASSERT_EQ(KfsCliExchange("SRV", req, rsp, t), 0);
  MsgFree(req);
  ASSERT_NE(rsp, nullptr);
  // The skeleton's layout: the results at offset 8 with the three values, then the answer.
  const std::string expect =
      wire(oidSERVER_RESPONSE, results(oidREQ_VERSION, 0, 0) + wire(oidRSP_VERSION, "1.11 "));
  ASSERT_EQ(MsgBufUsed(rsp), static_cast<int32_t>(expect.size()));
  ASSERT_EQ(TcpSwapMsg(KFS_HOSTTOWIRE, MsgData(rsp), MsgBufUsed(rsp)), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(MsgData(rsp)), expect.size()), expect);
  MsgFree(rsp);
  expect_baseline();
}

TEST_F(Srv, ALengthTheTransportRefusesIsAnsweredAndTheLoopGoesOn) {
  start_server();
  for (int i = 0; i < 2; ++i) {
    Peer bad("client " + address + " " + std::to_string(kfs_tcpca.cliport) + " badlen", false);
    bad.finish();
  }
  // The refused message is answered as one not received: 2 with the transport's 102.
  EXPECT_EQ(raw_exchange(address, kfs_tcpca.cliport, be(7)),
            wire(oidSERVER_RESPONSE, results(0, 2, KFS_RC_INVALIDOBJID)));
  KFS_MBUF* req = family(oidREQ_NOOP);
  KFS_RESULT r{};
  EXPECT_EQ(KfsTransact("SRV", req, &r), 0);
  MsgFree(req);
  // The peer's own request is answered after the refused ones.
  Peer good("client " + address + " " + std::to_string(kfs_tcpca.cliport) + " request", false);
  const std::string answer = good.finish();
  EXPECT_EQ(answer.rfind("[(2, [(10, [(11, [103, b''])", 0), 0u) << answer;
  const std::string err = server_err();
  EXPECT_EQ(err.find("Memory leak"), std::string::npos) << err;
  expect_baseline();
}

// The echo test's stdout and stderr.
struct EchoRun {
  int32_t rc;
  std::string out, err;
};
EchoRun echo(const char* kfs, int32_t iterations, int32_t size) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int32_t rc = KfsEchoTest(kfs, iterations, size);
  std::string err = testing::internal::GetCapturedStderr();
  std::string out = testing::internal::GetCapturedStdout();
  return {rc, out, err};
}

TEST_F(Srv, EchoTestAgainstThePeer) {
  {
    // The block comes back unchanged: the iteration count 0 is reported, the test goes on.
    Peer peer("reply " + hex(wire(oidSERVER_RESPONSE, results(oidREQ_ECHOTEST, 0, 0) +
                                                          wire(oidRSP_ECHOTEST, be(0)))));
    TcpSetCliPort(peer.port);
    const EchoRun r = echo("PEER", 1, 4);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, "Echo testing KFS PEER, 1 iterations, 4 bytes\nEcho test 1\n");
    EXPECT_EQ(r.err, "KFS: Echo test - at iteration 1,server returned iteration count 0\n,\n");
  }
  {
    // Four bytes fewer: the size lines, and the failed transaction stops the iterations.
    Peer peer("reply " + hex(wire(oidSERVER_RESPONSE, results(oidREQ_ECHOTEST, 0, 0) +
                                                          wire(oidRSP_ECHOTEST, be(1)))));
    TcpSetCliPort(peer.port);
    const EchoRun r = echo("PEER", 3, 8);
    EXPECT_EQ(r.rc, KFS_RC_UNABLETORECEIVE);
    EXPECT_EQ(KfsLastReason(), KFS_RC_INVALIDSTATE);
    EXPECT_EQ(r.out, "Echo testing KFS PEER, 3 iterations, 8 bytes\nEcho test 1\n");
    const size_t size = r.err.find("KFS: Echo test - returned size 4 does not match expected size 8\n");
    const size_t stop = r.err.find("KFS: Echo test - failure at iteration 1\n");
    EXPECT_NE(size, std::string::npos) << r.err;
    EXPECT_NE(stop, std::string::npos) << r.err;
    EXPECT_LT(size, stop);
  }
  {
    // The peer adds one to every word: the first word is what the test expects.
    Peer peer("compute");
    TcpSetCliPort(peer.port);
    const EchoRun r = echo("PEER", 1, 8);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.err, "");
  }
  expect_baseline();
}

TEST_F(Srv, EchoTestAndCommandLinesAgainstTheServerLoop) {
  start_server();
  const EchoRun r = echo("SRV", 3, 4096);
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, "Echo testing KFS SRV, 3 iterations, 4096 bytes\nEcho test 1\nEcho test 2\nEcho test 3\n");
  EXPECT_EQ(r.err, "");
  // Command lines from a TCP client: markers and dumps run, everything else is refused.
  testing::internal::CaptureStderr();
  EXPECT_EQ(KfsSendCommand("SRV", "!DUMP hello"), 0);
  EXPECT_EQ(KfsSendCommand("SRV", "!DAR remote"), 0);
  const char* refused[] = {"!CALL kfs.ini", "!SERVER PORT=1", "!TRACE ALL", "!ECHOTEST",
                           "!CLIENT PORT=1", "!MAXDATA 64"};
  for (const char* line : refused) {
    EXPECT_EQ(KfsSendCommand("SRV", line), KFS_RC_UNABLETOPERFORM) << line;
    EXPECT_EQ(KfsLastReason(), KFS_RC_CMDFILEERROR) << line;
  }
  testing::internal::GetCapturedStderr();
  stop_server();
  const std::string err = server_err();
  EXPECT_NE(err.find("KFS: Script error - command [TRACE]\nKFS: Command not accepted from a TCP client\n"
                     "KFS: !TRACE ALL"),
            std::string::npos)
      << err;
  const std::string out = read_file(root / "server.out");
  EXPECT_NE(out.find("DUMP Command received\nhello \n"), std::string::npos) << out;
  EXPECT_NE(out.find("================ DAR Dump ================"), std::string::npos);
  EXPECT_EQ(out.find("Echo testing"), std::string::npos) << out;
  // Through the in-process server the same lines run.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(KfsSendCommand("*LOCAL*", "!TRACE STATS"), 0);
  EXPECT_EQ(KfsSendCommand("*LOCAL*", "!ECHOTEST"), 0);
  testing::internal::GetCapturedStderr();
  const std::string local = testing::internal::GetCapturedStdout();
  EXPECT_EQ(kfs_trcstate.state, TRC_STATS);
  kfs_trcstate.state = 0;
  EXPECT_NE(local.find("Echo testing KFS *LOCAL*, 1 iterations, 4 bytes\n"), std::string::npos) << local;
  expect_baseline();
}

}  // namespace
