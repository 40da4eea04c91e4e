// The TCP transport against an independent peer (kfs_peer.py, started as a child process):
// whole exchanges, damaged and silent peers, refused lengths, the server side, and the
// state block.
#include "remotefs/kfstcp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/instroot.h"
#include "datamgmt/dmfstab.h"
#include "remotefs/kfs_objfixture.h"
#include "remotefs/kfs_tcpfixture.h"
#include "remotefs/kfsmsg.h"
#include "remotefs/kfsrc.h"
#include "support/dump_text.h"
#include "support/tempdir.h"

namespace {

using namespace kfstcp;

// Each test runs on a temporary root directory with its own file system table. SetUp and TearDown
// both restart the transport state, the table and the root cache, so that a port, wait time or
// send hook set by one test does not carry over to the next.
class Tcp : public KfsObjTest {
 protected:
  void SetUp() override {
    KfsObjTest::SetUp();
    // ZLD_ROOT has to name the temporary directory before the caches are restarted; otherwise a
    // lookup could still use the root of an earlier test.
    root_env.set(root.path);
    rootcache_start();
    rdm_fsfree();
    kfs_tcpstart();
    kfs_setsend(nullptr);
    mkdir((root / "PROFILE").c_str(), 0755);
    // PEER resolves completely. NOSVC has a good host but a service name that is not found, and
    // NOHOST lies in the reserved .invalid domain, which never resolves. The tests need one entry
    // for each of these outcomes.
    write_file(root / "PROFILE/FSTABLE",
               fs_table({fs_entry("PEER", "127.0.0.1", "default"),
                         fs_entry("NOSVC", "127.0.0.1", "nosuchsvc"),
                         fs_entry("NOHOST", "no-such-host.invalid", "default")}));
  }
  void TearDown() override {
    kfs_setsend(nullptr);
    // A test that stopped at a failed ASSERT can leave its server connection open. The check is
    // there because TcpSrvClose without a connection returns KFS_RC_INVALIDSTATE.
    if (kfs_tcpca.connected != 0) TcpSrvClose();
    TcpSrvTerm();
    kfs_tcpstart();
    rdm_fsfree();
    rootcache_start();
    KfsObjTest::TearDown();
  }
  // A request of an integer, three user-type words and a text.
  static KFS_MBUF* request() {
    KFS_MBUF* msg = MsgNewRequest();
    const int32_t v = 41;
    // Lengths are given in bytes: 4 for one integer, 12 for three words, and 7 for the text, which
    // travels without its terminator.
    ObjAddField(oidREQ_TRACE, &v, 4, msg);
    const int32_t words[3] = {1, 2, 3};
    ObjAddField(oidREQ_ECHOTEST, words, 12, msg);
    ObjAddField(oidREQ_CMDPR, "abcdefg", 7, msg);
    return msg;
  }
  // Sends the standard request to the named KFS and returns the exchange's code. The request is
  // freed here whatever the outcome; a response belongs to the caller, who frees it.
  int32_t exchange(const char* name, KFS_MBUF*& rsp, std::string* err = nullptr) {
    KFS_MBUF* req = request();
    KFS_TIMING t{};
    // Googletest allows one stderr capture at a time, so a caller must not hold its own around
    // this helper. It asks for the text through err instead.
    testing::internal::CaptureStderr();
    const int32_t rc = KfsCliExchange(name, req, rsp, t);
    const std::string e = testing::internal::GetCapturedStderr();
    if (err != nullptr) *err = e;
    MsgFree(req);
    return rc;
  }
  EnvGuard root_env{"ZLD_ROOT"};
  TempDir root;
};

// Walks the data of a composite object from ObjData to ObjEnd, stepping by the length of each
// member, which must be above zero for the walk to advance. The pointers refer to the message
// buffer itself, so they are good only until the message is freed.
std::vector<KFS_MSG*> members(KFS_MSG* composite) {
  std::vector<KFS_MSG*> out;
  auto* p = ObjData(composite);
  auto* end = reinterpret_cast<unsigned char*>(ObjEnd(composite));
  while (p < end) {
    out.push_back(reinterpret_cast<KFS_MSG*>(p));
    p += ObjLen(reinterpret_cast<KFS_MSG*>(p));
  }
  return out;
}

TEST_F(Tcp, ARoundTripWhoseAnswerThePeerComputes) {
  Peer peer("compute");
  ASSERT_GT(peer.port, 0);
  TcpSetCliPort(peer.port);
  // Tracing is on only around the exchange, which keeps other lines out of the text examined
  // below.
  TrcSetState(TRC_COMM);
  KFS_MBUF* rsp = nullptr;
  ASSERT_EQ(exchange("PEER", rsp), 0);
  TrcSetState(0);
  ASSERT_NE(rsp, nullptr);
  KFS_MSG* top = MsgData(rsp);
  EXPECT_EQ(ObjId(top), oidSERVER_RESPONSE);
  // The answer has one member for each request field: a composite of three integers for the trace
  // field, the three words raised by one (1 becomes 2, 3 becomes 4), and the text reversed. A peer
  // that merely echoed the request would fail here.
  const auto m = members(top);
  ASSERT_EQ(m.size(), 3u);
  const auto r = members(m[0]);
  ASSERT_EQ(r.size(), 3u);
  int32_t v = 0;
  ObjGetInt(r[0], v);
  EXPECT_EQ(v, oidREQ_TRACE);
  ObjGetInt(r[1], v);
  EXPECT_EQ(v, 41);
  ObjGetInt(r[2], v);
  EXPECT_EQ(v, 3);
  int32_t words[3];
  std::memcpy(words, ObjData(m[1]), 12);
  EXPECT_EQ(words[0], 2);
  EXPECT_EQ(words[2], 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(ObjData(m[2])), 7), "gfedcba");
  EXPECT_EQ(kfs_tcpca.connected, 0);
  const std::string trace = trace_text();
  // Each search starts at the beginning of the trace, so this proves that the lines are present
  // and says nothing about their order.
  for (const char* line : {"Getting socket, CliConnect/socket returns\n", "CliConnect: connect successful\n",
                           "Getting send buffer size, TcpCliWrtMsg/getsockopt returns:\n",
                           "    TcpCliWaitMsg: Waiting for response message\n",
                           "Receiving rest of message, TcpCliRdMsg/recv returns:\n"})
    EXPECT_NE(trace.find(line), std::string::npos) << line;
  MsgFree(rsp);
  expect_baseline();
}

TEST_F(Tcp, DamagedAndSilentPeers) {
  // Lengths 0 and 7 are smaller than the 8-byte object header and are refused as no object.
  // 2147483647 is the largest int32_t, so it passes as a length and is reported as a lack of
  // memory instead.
  const struct {
    const char* mode;
    int32_t code;
  } cases[] = {{"split", 0}, {"close2", KFS_RC_TCPSHORTREAD}, {"reset", KFS_RC_TCPNONFATAL},
               {"badlen 0", KFS_RC_INVALIDOBJID}, {"badlen 7", KFS_RC_INVALIDOBJID},
               {"badlen 2147483647", KFS_RC_NOMEMORY}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Peer peer(c.mode);
    TcpSetCliPort(peer.port);
    KFS_MBUF* rsp = nullptr;
    EXPECT_EQ(exchange("PEER", rsp), c.code);
    EXPECT_EQ(rsp != nullptr, c.code == 0);
    // In the failing cases rsp is still null here, so this also relies on MsgFree accepting a null
    // message.
    MsgFree(rsp);
    EXPECT_EQ(kfs_tcpca.connected, 0);
    expect_baseline();
  }
}

TEST_F(Tcp, ASilentServerEndsTheExchangeAfterTwoWaits) {
  Peer peer("silent 2.5");
  TcpSetCliPort(peer.port);
  // The wait time is in seconds, so the two waits counted below take about two seconds in all.
  TcpSetCliWait(1);
  KFS_MBUF* rsp = nullptr;
  std::string err;
  EXPECT_EQ(exchange("PEER", rsp, &err), KFS_RC_TCPNONFATAL);
  std::size_t waits = 0;
  for (std::size_t at = err.find("waiting for connection"); at != std::string::npos;
       at = err.find("waiting for connection", at + 1))
    ++waits;
  EXPECT_EQ(waits, 2u) << err;
  // The wait that ran out was the one for the header, since the peer never sent a byte.
  EXPECT_NE(err.find("reading data header"), std::string::npos);
}

// A send that would block: refused a given number of times before each piece, which
// carries at most 10 bytes.
int refusals_per_piece = 0;
int refused = 0;
// Stands in for send() through kfs_setsend. With refusals_per_piece at 4, a 25-byte message takes
// 15 calls: pieces of 10, 10 and 5 bytes, each after four EAGAIN results. Both counters are
// globals, so a test sets them before every exchange.
long picky_send(int sock, const void* bytes, unsigned long n, int flags) {
  if (refused < refusals_per_piece) {
    ++refused;
    errno = EAGAIN;
    return -1;
  }
  refused = 0;
  return static_cast<long>(send(sock, bytes, n < 10 ? n : 10, flags));
}

TEST_F(Tcp, SendsThatWouldBlockAreRetriedAndAPieceResetsTheCount) {
  {
    // Four refusals before every piece: more than five in all, but never five in a row.
    Peer peer("compute");
    TcpSetCliPort(peer.port);
    refusals_per_piece = 4;
    refused = 0;
    // The hook stays installed for the second block as well; TearDown takes it out again.
    kfs_setsend(picky_send);
    TrcSetState(TRC_COMM);
    KFS_MBUF* rsp = nullptr;
    EXPECT_EQ(exchange("PEER", rsp), 0);
    TrcSetState(0);
    MsgFree(rsp);
    EXPECT_NE(trace_text().find("TcpCliWrtMsg: retrying send\n"), std::string::npos);
  }
  {
    Peer peer("count 1");
    TcpSetCliPort(peer.port);
    // With 1000 refusals no piece gets through before the retry limit is reached, so the exchange
    // ends after five retries in a row.
    refusals_per_piece = 1000;
    refused = 0;
    // The first block's trace also holds retry lines. Removing the file leaves only those of this
    // exchange to be counted.
    std::remove(trace_.c_str());
    TrcSetState(TRC_COMM);
    KFS_MBUF* rsp = nullptr;
    EXPECT_EQ(exchange("PEER", rsp), KFS_RC_TCPNONFATAL);
    TrcSetState(0);
    const std::string trace = trace_text();
    std::size_t n = 0;
    for (std::size_t at = trace.find("retrying send"); at != std::string::npos;
         at = trace.find("retrying send", at + 1))
      ++n;
    EXPECT_EQ(n, 5u);
  }
}

TEST_F(Tcp, NamesThatDoNotResolve) {
  Peer peer("count 1");
  TcpSetCliPort(peer.port);
  KFS_MBUF* rsp = nullptr;
  std::string err;
  // A name missing from the table is a caller's error, KFS_RC_INVALIDINPUT, while a listed name
  // whose host cannot be looked up is a nonfatal TCP error.
  EXPECT_EQ(exchange("NOPE", rsp, &err), KFS_RC_INVALIDINPUT);
  EXPECT_NE(err.find("KFS: KFS name [NOPE] not found in file system table\n"), std::string::npos);
  EXPECT_EQ(exchange("NOHOST", rsp, &err), KFS_RC_TCPNONFATAL);
  EXPECT_NE(err.find("KFS: TCP/IP error getting host address\n"), std::string::npos);
  // Neither reached the peer.
  EXPECT_EQ(peer.finish(), "0\n");
  char host[KFS_HOSTMAX + 1];
  int32_t port = 0;
  TcpSetCliPort(9321);
  testing::internal::CaptureStderr();
  // An unknown service is not a failure: the call returns 0 with the client default port and says
  // so in two lines. The entry with service "default" resolves below without a message.
  EXPECT_EQ(KfsResolve("NOSVC", host, port), 0);
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(port, 9321);
  EXPECT_STREQ(host, "127.0.0.1");
  EXPECT_EQ(err,
            "KFS: Service name [nosuchsvc] not found in network database\n"
            "KFS: Using default port number 9321\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(KfsResolve("PEER", host, port), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(Tcp, CloseWithoutAConnection) {
  struct sigaction before {}, after {};
  // A null new action makes sigaction only read the current one. The comparison shows that a
  // refused close leaves the SIGPIPE handler as it was.
  sigaction(SIGPIPE, nullptr, &before);
  EXPECT_EQ(TcpCliClose(), KFS_RC_INVALIDSTATE);
  EXPECT_EQ(TcpSrvClose(), KFS_RC_INVALIDSTATE);
  sigaction(SIGPIPE, nullptr, &after);
  EXPECT_EQ(before.sa_handler, after.sa_handler);
}

TEST_F(Tcp, ServerReceivesAndAnswersAndGoesOnAfterASilentClient) {
  const std::string address = host_address();
  const int port = free_port(address);
  TcpSetSrvPort(port);
  TcpSetSrvWait(1);
  testing::internal::CaptureStdout();
  ASSERT_EQ(SrvInit(), 0);
  const int listening = kfs_tcpca.listensock;
  // A second SrvInit succeeds and keeps the same listening socket, yet prints the state again,
  // which is why the heading is found twice in the output.
  EXPECT_EQ(SrvInit(), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(kfs_tcpca.listensock, listening);
  EXPECT_EQ(out.find("TCP state:\n"), 0u);
  EXPECT_NE(out.find("TCP state:\n", 1), std::string::npos);
  {
    // A client that connects and sends nothing: the server's waits end.
    Peer silent("client " + address + " " + std::to_string(port) + " nothing", false);
    KFS_MBUF* req = nullptr;
    KFS_SRVTIMING t{};
    testing::internal::CaptureStderr();
    EXPECT_EQ(KfsSrvReceive(req, t), KFS_RC_TCPTIMEOUT);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(req, nullptr);
    // A failed receive leaves the connection open, so the server has to close it before it can
    // take the next client. The return of 0 proves that there was one to close.
    EXPECT_EQ(TcpSrvClose(), 0);
  }
  {
    // A client whose length word cannot be a message.
    Peer bad("client " + address + " " + std::to_string(port) + " badlen", false);
    KFS_MBUF* req = nullptr;
    KFS_SRVTIMING t{};
    EXPECT_EQ(KfsSrvReceive(req, t), KFS_RC_INVALIDOBJID);
    EXPECT_EQ(req, nullptr);
    EXPECT_EQ(TcpSrvClose(), 0);
  }
  Peer client("client " + address + " " + std::to_string(port) + " request", false);
  KFS_MBUF* req = nullptr;
  KFS_SRVTIMING t{};
  // The listening socket opened at the start still serves here, after one client that timed out
  // and one that sent a bad length.
  ASSERT_EQ(KfsSrvReceive(req, t), 0);
  ASSERT_NE(req, nullptr);
  const auto m = members(MsgData(req));
  ASSERT_EQ(m.size(), 3u);
  int32_t v = 0;
  ObjGetInt(m[0], v);
  EXPECT_EQ(v, 41);
  int32_t words[3];
  std::memcpy(words, ObjData(m[1]), 12);
  EXPECT_EQ(words[1], 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(ObjData(m[2])), 7), "abcdefg");
  // The entries of m point into req, so every check on them has to come before this line.
  MsgFree(req);
  KFS_MBUF* rsp = MsgNew(oidSERVER_RESPONSE);
  const int32_t code = 5;
  ObjAddField(oidRSP_RETURNCODE, &code, 4, rsp);
  EXPECT_EQ(KfsSrvSend(rsp, t), 0);
  MsgFree(rsp);
  // KfsSrvSend ends the connection itself once the answer is out; after a successful answer no
  // TcpSrvClose is needed.
  EXPECT_EQ(kfs_tcpca.connected, 0);
  // The peer prints what it decoded as nested pairs of object id and content: the response object
  // around the return code object, which holds the 5 sent above.
  EXPECT_EQ(client.finish(), "[(2, [(12, [5, b''])])]\n");
  EXPECT_EQ(TcpSrvTerm(), 0);
  EXPECT_EQ(kfs_tcpca.srvinit, 0);
}

TEST_F(Tcp, AServerKfsNameResolvesThroughTheTable) {
  const std::string address = host_address();
  const int port = free_port(address);
  // The table gives PEER the service "default", which resolves to the client default port. Setting
  // that port therefore decides where a server named PEER listens.
  TcpSetCliPort(port);
  TcpSetSrvName("PEER");
  EXPECT_EQ(kfs_tcpca.srvport, -1);
  testing::internal::CaptureStdout();
  ASSERT_EQ(SrvInit(), 0);
  testing::internal::GetCapturedStdout();
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  // Asks the socket for the port it is really bound to, rather than trusting the state block. The
  // port comes back in network byte order, hence ntohs.
  getsockname(kfs_tcpca.listensock, reinterpret_cast<sockaddr*>(&sa), &len);
  EXPECT_EQ(ntohs(sa.sin_port), port);
  EXPECT_EQ(TcpSrvTerm(), 0);
  TcpSetSrvName("UNKNOWN");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(SrvInit(), KFS_RC_TCPFATAL);
  testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("KFS: TCP/IP error resolving server KFS name\n"), std::string::npos) << err;
  EXPECT_EQ(kfs_tcpca.srvinit, 0);
}

TEST_F(Tcp, StateDumpAndSetters) {
  TcpSetCliRetries(7);
  TcpSetCliWait(4);
  TcpSetSrvRetries(2);
  TcpSetSrvWait(6);
  TcpSetQueueDepth(3);
  TcpSetSrvName("MAIN");
  TcpSetCliPort(9300);
  EXPECT_EQ(TcpGetCliPort(), 9300);
  // One wait value per side feeds both its read and its write line. Setting a server name leaves
  // the port at -1; the check after the dump shows the reverse, that setting a port clears the
  // name.
  EXPECT_EQ(Written(TcpStateDump),
            "TCP state:\n"
            "  server initialized:      0\n"
            "  server listening socket: -1\n"
            "  connected:               0\n"
            "  client/server connection socket: -1\n"
            "  Server:\n"
            "    main  wait time:            0 seconds (zero = infinity)\n"
            "    read  wait time:            6 seconds\n"
            "    write wait time:            6 seconds\n"
            "    server port ID:            -1\n"
            "    queue depth:                3\n"
            "    max retries:                2\n"
            "    KFS name:        MAIN\n"
            "  Client:\n"
            "    client default port ID:          9300\n"
            "    read  wait time:            4 seconds\n"
            "    write wait time:            4 seconds\n"
            "    max retries:                7\n");
  TcpSetSrvPort(9201);
  EXPECT_STREQ(kfs_tcpca.srvname, "");
  EXPECT_EQ(kfs_tcpca.srvport, 9201);
}

TEST_F(Tcp, ErrorLines) {
  testing::internal::CaptureStderr();
  // EINPROGRESS yields only the heading line. Any text for it would appear in the captured output,
  // which must hold a system message for ECONNREFUSED alone.
  TcpError(EINPROGRESS, "connecting to server");
  TcpError(ECONNREFUSED, "connecting to server");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string("KFS: TCP/IP error connecting to server\nKFS: ") + std::strerror(ECONNREFUSED) +
                "\n");
}

}  // namespace
