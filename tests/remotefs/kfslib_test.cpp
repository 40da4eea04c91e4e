// The library request classes end to end: against the in-process server with its
// simulated data management, against crafted responses of the independent peer, and
// against the engine's own server loop in a forked child.
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "base/instroot.h"
#include "base/memory.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmreq.h"
#include "remotefs/kfs_objfixture.h"
#include "remotefs/kfs_tcpfixture.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfssamp.h"
#include "remotefs/kfssrv.h"
#include "remotefs/kfstcp.h"
#include "remotefs/kfstrace.h"
#include "remotefs/kfstxn.h"
#include "support/kfs_wire.h"
#include "support/tempdir.h"

namespace {

using namespace kfstcp;

// s must not be longer than w: the unsigned difference would wrap and the string constructor would
// throw.
std::string pad(const std::string& s, std::size_t w) {
  return s + std::string(w - s.size(), ' ');
}

// The head lines every simulated routine prints for the standard fields.
std::string head(const char* routine) {
  // Fits only calls made with ALICE, GRP and SUB; tests using other names search for single lines
  // instead. The password line is 24 asterisks whatever the password's length.
  return std::string("In ") + routine + " (simulated DM routine),\n" + "  logName:    [" +
         pad("ALICE", 24) + "]\n" + "  passName:   [" + std::string(24, '*') + "]\n" +
         "  grpName:    [" + pad("GRP", 16) + "]\n" + "  subName:    [" + pad("SUB", 16) +
         "]\n";
}
// The label takes 7 characters from offset 2, which goldens() relies on when it swaps in another
// label of the same length.
std::string model_line(const char* m = "MODEL") {
  return "  modName:    [" + pad(m, 20) + "]\n";
}

// One call of a family and what it gave.
struct Outcome {
  // The -99 marks values the call did not store. data starts at 0 instead, because release() takes
  // 0 as no block.
  int32_t code = -99;
  int32_t rc = -99;
  int32_t count = -99;
  int32_t data = 0;
  std::string out;
};

enum Family { GM, PM, GL, DM, QM, CR, SF };

// Makes one call with fixed arguments and catches what the routine prints in this process. Only GM
// and GL store count and data; the other families leave -99 and 0. The caller owns the block in
// data and must release it. The arguments here and the texts in goldens() have to change together.
Outcome call(Family f, const char* kfs) {
  Outcome o;
  static unsigned char model[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  testing::internal::CaptureStdout();
  switch (f) {
    case GM: o.code = dm_rfmreq(kfs, "ALICE", "SECRET", "GRP", "SUB", "MODEL", o.count, o.data, o.rc); break;
    case PM: o.code = dm_rpmreq(kfs, "ALICE", "SECRET", "GRP", "SUB", "MODEL", 12, model, o.rc); break;
    case GL: o.code = dm_rglreq(kfs, "ALICE", "SECRET", "GRP", "SUB", o.count, o.data, o.rc); break;
    case DM: o.code = dm_rdmreq(kfs, "ALICE", "SECRET", "GRP", "SUB", "MODEL", o.rc); break;
    case QM: o.code = dm_rqmreq(kfs, "ALICE", "SECRET", "GRP", "SUB", "MODEL", o.rc); break;
    case CR: o.code = dm_rcrreq(kfs, "ALICE", "SECRET", "GRP", "SUB", "GRP2", "SUB2", "MODEL", "NEWNAME", o.rc); break;
    case SF: o.code = dm_rsfreq(kfs, "ALICE", "SECRET", "GRP", "SUB", "MODEL", 30, o.rc); break;
  }
  std::fflush(stdout);
  o.out = testing::internal::GetCapturedStdout();
  return o;
}

// Gives an arena block back. Address 0 is skipped and the variable is zeroed afterwards, so a
// second release, or one after a failed call, does nothing.
void release(int32_t& addr) {
  if (addr == 0) return;
  int32_t zone = 0;
  rlvmem(&zone, addr);
  addr = 0;
}

class Lib : public KfsObjTest {
 protected:
  void SetUp() override {
    KfsObjTest::SetUp();
    // Both parts are needed by *LOCAL* requests, which run through client and server code within
    // this one process.
    kfs_txnstart();
    kfs_srvstart();
  }
};

// rc is the return code of the simulated routine, which travels in the response. It is separate
// from the code of the call itself, which is 0 for every family here.
struct Golden {
  Family family;
  int32_t rc;
  std::string out;
};

// One row per family, for the arguments that call() uses. The last CR line is a model line whose
// label is exchanged: replace(2, 7, ...) turns "modName" into "qmodNam" and leaves the columns as
// they are.
std::vector<Golden> goldens() {
  const std::string pm_bytes =
      "Data=x'000000  01020304 05060708 090A0B0C           *............    *'\n";
  return {
      {GM, 0, head("dmGM") + model_line()},
      {PM, 0, head("dmPM") + model_line() + "  countModel: 12\n" + pm_bytes},
      {GL, 0, head("dmGL")},
      {DM, 17, head("dmDM") + model_line()},
      {QM, 17, head("dmQM") + model_line()},
      {CR, 17, head("dmCR") + "  qgrpNam:    [" + pad("GRP2", 16) + "]\n" + "  qsubNam:    [" +
                   pad("SUB2", 16) + "]\n" + model_line() + model_line("NEWNAME").replace(2, 7, "qmodNam")},
      {SF, 17, head("dmSF") + model_line() + "  request:    [30]\n"},
  };
}

TEST_F(Lib, EachFamilyAgainstTheLocalServer) {
  for (const Golden& g : goldens()) {
    SCOPED_TRACE(g.family);
    Outcome o = call(g.family, "*LOCAL*");
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.rc, g.rc);
    // PM output is compared only up to "Data="; for the bytes it is enough that the three words
    // appear in order.
    if (g.family == PM) {
      // The byte line's exact layout belongs to the dump; the fields come first.
      EXPECT_EQ(o.out.substr(0, g.out.find("Data=")), g.out.substr(0, g.out.find("Data=")));
      EXPECT_NE(o.out.find("01020304 05060708 090A0B0C"), std::string::npos) << o.out;
    } else {
      EXPECT_EQ(o.out, g.out);
    }
    // Safe to call for each family, as those without a block still have 0 here.
    release(o.data);
  }
  expect_baseline();
}

TEST_F(Lib, GetListDecodesTheSampleEntries) {
  Outcome o = call(GL, "*LOCAL*");
  ASSERT_EQ(o.code, 0);
  ASSERT_EQ(o.count, 3);
  ASSERT_NE(o.data, 0);
  // Addresses are handed over as int32_t and must be turned into an arena pointer before use.
  const auto* e = arena_as<MDL_ENT>(static_cast<addr32>(o.data));
  EXPECT_EQ(std::string(e[0].name, 20), "12345678901234567890");
  EXPECT_EQ(std::string(e[1].name, 20), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(std::string(e[2].name, 20), "Twenty-char mdl name");
  // The name field is wider than its 20 characters, and the 4 bytes after them are zeroed.
  EXPECT_EQ(std::string(e[2].name + 20, 4), std::string(4, '\0'));
  EXPECT_EQ(e[0].pflag, 0);
  EXPECT_EQ(e[0].user, 4);
  EXPECT_EQ(e[1].user, 1);
  EXPECT_EQ(e[2].pflag, -1);
  EXPECT_EQ(e[2].user, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(e[i].kind, 1);
  release(o.data);
  expect_baseline();
}

TEST_F(Lib, GetModelBringsTheSampleWords) {
  Outcome o = call(GM, "*LOCAL*");
  ASSERT_EQ(o.code, 0);
  // The count is in bytes: 400 bytes are 100 words, so the last index is 99.
  ASSERT_EQ(o.count, 400);
  ASSERT_NE(o.data, 0);
  const auto* w = arena_as<int32_t>(static_cast<addr32>(o.data));
  EXPECT_EQ(w[0], 0);
  EXPECT_EQ(w[99], 99);
  EXPECT_GE(arena_block_size(static_cast<addr32>(o.data)), 400u);
  release(o.data);
  expect_baseline();
}

TEST_F(Lib, PutModelPrintsItsDataWithinTheLimit) {
  // Of the 1000 bytes, 256 are dumped at 16 a line, which makes 16 lines; the remaining 1000 - 256
  // = 744 are given as a number. Another limit or length changes both figures.
  TrcSetMaxData(256);
  std::vector<unsigned char> bytes(1000, 'A');
  int32_t rc = -1;
  testing::internal::CaptureStdout();
  // A count of 0 goes with a null model pointer, and the routine then prints no data line at all.
  EXPECT_EQ(dm_rpmreq("*LOCAL*", "ALICE", "SECRET", "GRP", "SUB", "MODEL", 0, nullptr, rc), 0);
  std::fflush(stdout);
  const std::string none = testing::internal::GetCapturedStdout();
  EXPECT_EQ(none, head("dmPM") + model_line() + "  countModel: 0\n");
  EXPECT_EQ(rc, 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(dm_rpmreq("*LOCAL*", "ALICE", "SECRET", "GRP", "SUB", "MODEL", 1000, bytes.data(), rc), 0);
  std::fflush(stdout);
  const std::string out = testing::internal::GetCapturedStdout();
  std::size_t lines = 0;
  // Each dumped line holds one x' mark, so counting the marks counts the lines.
  for (std::size_t at = out.find("x'"); at != std::string::npos; at = out.find("x'", at + 1))
    ++lines;
  EXPECT_EQ(lines, 16u) << out;
  EXPECT_NE(out.find("744"), std::string::npos) << out;
  expect_baseline();
}

TEST_F(Lib, CopyMoveRenameSendsWhatDiffers) {
  int32_t rc = -1;
  testing::internal::CaptureStdout();
  // Source and target agree in group, subgroup and model, so there is nothing to do: the call
  // succeeds, no routine prints and rc becomes 0 rather than the routine's 17.
  EXPECT_EQ(dm_rcrreq("*LOCAL*", "A", "P", "GRP", "SUB", "GRP", "SUB", "M", "M", rc), 0);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(rc, 0);
  // A rename carries the target model; a move under the same name does not (its target
  // model buffer stays blank).
  testing::internal::CaptureStdout();
  EXPECT_EQ(dm_rcrreq("*LOCAL*", "A", "P", "GRP", "SUB", "GRP", "SUB", "M", "N", rc), 0);
  std::fflush(stdout);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("  qmodNam:    [" + pad("N", 20) + "]\n"), std::string::npos) << out;
  EXPECT_EQ(rc, 17);
  testing::internal::CaptureStdout();
  EXPECT_EQ(dm_rcrreq("*LOCAL*", "A", "P", "GRP", "SUB", "GRP", "SUB2", "M", "M", rc), 0);
  std::fflush(stdout);
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("  qmodNam:    [" + std::string(20, ' ') + "]\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  qsubNam:    [" + pad("SUB2", 16) + "]\n"), std::string::npos) << out;
  expect_baseline();
}

TEST_F(Lib, SetPermissionPrintsTheCodeUnchanged) {
  int32_t rc = -1;
  // The top bit makes the value negative as an int32_t, -2147483618, and it has to be printed in
  // that signed form without being masked.
  const int32_t code = static_cast<int32_t>(0x8000001Eu);
  testing::internal::CaptureStdout();
  EXPECT_EQ(dm_rsfreq("*LOCAL*", "A", "P", "G", "S", "M", code, rc), 0);
  std::fflush(stdout);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("  request:    [" + std::to_string(code) + "]\n"), std::string::npos) << out;
  EXPECT_EQ(rc, 17);
}

TEST_F(Lib, APutWhoseCountIsNotItsDataIsRefused) {
  // COUNT 10 with 4 bytes of MODEL: the handler stops at the field, nothing is printed.
  KFS_MBUF* req = MsgNewRequest();
  // Put together by hand, because dm_rpmreq takes one count for both the field and the data and so
  // cannot produce the mismatch.
  KFS_MBUF* pm = MsgNew(oidREQ_PM);
  const int32_t ten = 10;
  ASSERT_EQ(ObjAddField(oidREQ_PM_LOGNAME, "A", 1, pm), 0);
  ASSERT_EQ(ObjAddField(oidREQ_PM_COUNT, &ten, 4, pm), 0);
  ASSERT_EQ(ObjAddField(oidREQ_PM_MODEL, "abcd", 4, pm), 0);
  ASSERT_EQ(MsgAppend(req, pm), 0);
  int32_t rc = -1;
  // Ties the caller's rc to the request class, so that the response handler can store the return
  // code. Here it stays -1, since no answer of the class arrives.
  DM_RCBLK user{oidREQ_PM, &rc};
  KFS_RESULT r{};
  r.user = &user;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The transaction reports the general code, and the handler's own code comes back in r.reason.
  EXPECT_EQ(KfsTransact("*LOCAL*", req, &r), KFS_RC_UNABLETOPERFORM);
  testing::internal::GetCapturedStderr();
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(r.reason, KFS_RC_INVALIDINPUT);
  EXPECT_EQ(rc, -1);
  // pm was appended to req and is not freed separately; the baseline check would show it if this
  // call did not cover it.
  MsgFree(req);
  expect_baseline();
}

TEST_F(Lib, SampleModelListKeepsToTheCapacity) {
  // One record more than the capacity passed below, left at zero to show a write past the third.
  KFS_MATTR recs[4] = {};
  int32_t count = -1, rc = -1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(SampModelList("*LOCAL*", "GROUPNAMEX", "SUBGRP", 3, count, recs, rc), 0);
  std::fflush(stdout);
  const std::string out = testing::internal::GetCapturedStdout();
  // The group name is cut to 8 characters. The routine offers 5 models, but the caller gets the 3
  // it has room for, and that is no error.
  EXPECT_EQ(out,
            "dmML: simulated server data mgmt routine\n"
            "dmML:  group name    [GROUPNAM]\n"
            "dmML:  subgroup name [SUBGRP]\n"
            "dmML:  5 models returned to KFS method\n");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(std::string(recs[0].name, 20), "Model number one    ");
  EXPECT_EQ(std::string(recs[2].name, 20), "Model number three  ");
  EXPECT_EQ(recs[2].attr1, 3);
  EXPECT_EQ(recs[2].attr2, 259);
  EXPECT_EQ(recs[3].attr1, 0) << "nothing beyond the capacity";
  expect_baseline();
}

TEST_F(Lib, RecordsDumpAndParseBack) {
  KFS_MATTR recs[2] = {};
  std::memcpy(recs[0].name, "Model number one    ", 20);
  recs[0].attr1 = 1;
  recs[0].attr2 = -257;
  // The double blank inside the name and the blank at its end must survive the text form, as must
  // a negative number and the largest int32_t.
  std::memcpy(recs[1].name, "Another  model name ", 20);
  recs[1].attr1 = 2147483647;
  recs[1].attr2 = 0;
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  MattrsDump(f, recs, 2, 1);
  // The stream must be repositioned between writing and reading.
  std::rewind(f);
  KFS_MATTR back[3] = {};
  EXPECT_EQ(MattrsParse(f, back, 3), 2);
  std::fclose(f);
  // A byte comparison is possible because both arrays started out zeroed.
  EXPECT_EQ(std::memcmp(back, recs, sizeof recs), 0);
}

// Against the peer and the engine's own server loop.
class LibTcp : public Lib {
 protected:
  // The root is pointed at a fresh directory before the cached root and file-system table are
  // dropped, so that the next lookup reads the table written below. PEER leads to the loopback
  // address, where a scripted peer answers; SRV leads to this host's address, where the forked
  // server listens.
  void SetUp() override {
    Lib::SetUp();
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
    // The check matters: kill with -1 would signal every process it may reach. The server loop is
    // ended by force and then waited for, so that no zombie remains.
    if (child > 0) {
      kill(child, SIGKILL);
      int status = 0;
      waitpid(child, &status, 0);
    }
    // The same state is reset again while the temporary root still exists; the members that remove
    // it and restore ZLD_ROOT are destroyed after this method.
    kfs_tcpstart();
    rdm_fsfree();
    rootcache_start();
    Lib::TearDown();
  }
  void start_server() { start_server_with(nullptr); }
  // The server loop in a child process; a handler given answers SIGUSR1 there.
  void start_server_with(void (*on_usr1)(int)) {
    // The order is essential. SrvInit opens the listening socket before the fork, so a client can
    // connect at once without waiting for the child to get ready. Client and server share the port
    // number.
    const int port = free_port(address);
    TcpSetSrvPort(port);
    TcpSetCliPort(port);
    testing::internal::CaptureStdout();
    ASSERT_EQ(SrvInit(), 0);
    testing::internal::GetCapturedStdout();
    // Text still buffered at the fork would otherwise be written by both processes.
    std::fflush(nullptr);
    child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it runs neither the remaining tests nor the fixture's
    // end. Its status is 9 when redirection fails, 2 after KFS_RC_TCPFATAL and 1 otherwise, all
    // different from the 0 and 3 of scan_and_exit.
    if (child == 0) {
      if (std::freopen((root / "server.err").c_str(), "w", stderr) == nullptr ||
          std::freopen((root / "server.out").c_str(), "w", stdout) == nullptr)
        _exit(9);
      if (on_usr1 != nullptr) signal(SIGUSR1, on_usr1);
      const int32_t rc = KfsServerLoop();
      std::fflush(nullptr);
      _exit(rc == KFS_RC_TCPFATAL ? 2 : 1);
    }
    // The parent gives up its copy of the listening socket and its server state; from here on it
    // is a client, and the child alone accepts connections.
    close(kfs_tcpca.listensock);
    kfs_tcpca.listensock = -1;
    kfs_tcpca.srvinit = 0;
  }
  EnvGuard root_env{"ZLD_ROOT"};
  TempDir root;
  std::string address;
  // Stays -1 while there is no child to end. A test that waits for the child itself must set it
  // back.
  pid_t child = -1;
};

using kfswire::be;
using kfswire::hex;
using kfswire::wire;
// The results part of a response: the request class it answers, then a return code and a reason
// code of 0. The family data is therefore the only thing that can make a crafted answer fail.
std::string results(int32_t id) {
  return wire(oidRSP_RESULTS, wire(oidRSP_REQOID, be(id)) + wire(oidRSP_RETURNCODE, be(0)) +
                                  wire(oidRSP_REASONCODE, be(0)));
}
std::string response(int32_t reqid, const std::string& family) {
  return wire(oidSERVER_RESPONSE, results(reqid) + family);
}

TEST_F(LibTcp, SetPermissionCodeTravelsBigEndian) {
  // The peer is told to record, so that finish() can return the bytes it received as well as
  // answering with 17.
  Peer peer("record " + hex(response(oidREQ_SF, wire(oidRSP_SF, wire(oidRSP_SF_RETCD, be(17))))));
  TcpSetCliPort(peer.port);
  int32_t rc = -1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(dm_rsfreq("PEER", "A", "P", "G", "S", "M", static_cast<int32_t>(0x8000001Eu), rc), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, 17);
  const std::string seen = peer.finish();
  // The REQUEST field is the last of the request: its header, then the code.
  EXPECT_NE(seen.find(hex(wire(oidREQ_SF_REQUEST, std::string("\x80\x00\x00\x1e", 4)))),
            std::string::npos)
      << seen;
  expect_baseline();
}

TEST_F(LibTcp, CraftedListAndModelResponsesAreBounded) {
  // The count field holds two words, the total in bytes and the length of one entry: 44 and 22
  // mean two entries.
  const auto pair = [](int32_t total, int32_t len) { return be(total) + be(len); };
  // count is compared for successful calls; -7 stands for a count left unset. data says whether a
  // block must come back, and a blocksize of 0 skips the block checks.
  struct Case {
    const char* what;
    bool gl;
    std::string members;
    int32_t code, count;
    bool data;
    int32_t blocksize;
  };
  // The number of entries follows from the bytes that really arrived: a total of 2200 at 22 each
  // claims 100, but a list of 44 bytes gives 2. An entry length of 0 gives none and must not be
  // divided by, and a negative total gives none either. For a model the count must equal the bytes
  // sent, so 10 with 12 bytes is refused.
  const Case cases[] = {
      {"entry length 0", true,
       wire(oidRSP_GL_RETCD, be(0)) + wire(oidRSP_GL_COUNT, pair(44, 0)) +
           wire(oidRSP_GL_LIST, std::string(44, 'x')),
       0, 0, false, 0},
      {"entry length 10", true,
       wire(oidRSP_GL_RETCD, be(0)) + wire(oidRSP_GL_COUNT, pair(40, 10)) +
           wire(oidRSP_GL_LIST, std::string(40, 'x')),
       KFS_RC_UNABLETORECEIVE, -7, false, 0},
      {"count beyond the list", true,
       wire(oidRSP_GL_RETCD, be(0)) + wire(oidRSP_GL_COUNT, pair(2200, 22)) +
           wire(oidRSP_GL_LIST, std::string(44, 'x')),
       0, 2, true, 0},
      {"a count without its list", true,
       wire(oidRSP_GL_RETCD, be(0)) + wire(oidRSP_GL_COUNT, pair(66, 22)), 0, 0, false, 0},
      {"negative total", true,
       wire(oidRSP_GL_RETCD, be(0)) + wire(oidRSP_GL_COUNT, pair(-44, 22)) +
           wire(oidRSP_GL_LIST, std::string(44, 'x')),
       0, 0, false, 0},
      {"count 10 with 12 bytes", false,
       wire(oidRSP_GM_RETCD, be(0)) + wire(oidRSP_GM_COUNT, be(10)) +
           wire(oidRSP_GM_MODEL, std::string(12, 'm')),
       KFS_RC_UNABLETORECEIVE, -7, false, 0},
      {"count 0 without model", false, wire(oidRSP_GM_RETCD, be(0)) + wire(oidRSP_GM_COUNT, be(0)),
       0, 0, false, 0},
      {"a 10-byte model", false,
       wire(oidRSP_GM_RETCD, be(0)) + wire(oidRSP_GM_COUNT, be(10)) +
           wire(oidRSP_GM_MODEL, std::string(10, 'm')),
       0, 10, true, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t reqid = c.gl ? oidREQ_GL : oidREQ_GM;
    Peer peer("reply " + hex(response(reqid, wire(c.gl ? oidRSP_GL : oidRSP_GM, c.members))));
    // A new peer listens for each case, so the client port has to be set again each time.
    TcpSetCliPort(peer.port);
    int32_t count = -7, data = 0, rc = -1;
    testing::internal::CaptureStderr();
    const int32_t code = c.gl ? dm_rglreq("PEER", "A", "P", "G", "S", count, data, rc)
                              : dm_rfmreq("PEER", "A", "P", "G", "S", "M", count, data, rc);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.code);
    if (c.code == 0) {
      EXPECT_EQ(count, c.count);
    }
    // Checked for models only; for a refused list this test leaves the count open.
    if (!c.gl && c.code != 0) {
      EXPECT_EQ(count, -7) << "the count stays unset";
    }
    EXPECT_EQ(data != 0, c.data);
    // A 10-byte model gets a block of at least 12 bytes, and the two bytes that fill up the last
    // word must be zero. The indexes 10 and 11 belong to that one case.
    if (c.blocksize > 0 && data != 0) {
      ASSERT_GE(arena_block_size(static_cast<addr32>(data)), static_cast<std::size_t>(c.blocksize));
      const auto* b = arena_as<unsigned char>(static_cast<addr32>(data));
      EXPECT_EQ(b[10], 0);
      EXPECT_EQ(b[11], 0);
    }
    release(data);
  }
  expect_baseline();
}

TEST_F(LibTcp, AnAnswerOfAnotherClassIsRefused) {
  // A get-model answer to a delete, and a sample-list answer to a get-list: the caller's
  // block of the one class is never taken for the other's.
  struct Case {
    int32_t reqid;
    std::string family;
  };
  // The results part names the right request class in both cases; the family part alone belongs to
  // another. Its return code 5 would show in rc if it were taken.
  const Case cases[] = {
      {oidREQ_DM, wire(oidRSP_GM, wire(oidRSP_GM_RETCD, be(5)) + wire(oidRSP_GM_COUNT, be(4)) +
                                      wire(oidRSP_GM_MODEL, "abcd"))},
      {oidREQ_GL, wire(oidRSP_SAMP_ML, wire(oidRSP_SAMP_ML_RETCD, be(5)) +
                                           wire(oidRSP_SAMP_ML_COUNT, be(9)))},
  };
  for (const Case& c : cases) {
    Peer peer("reply " + hex(response(c.reqid, c.family)));
    TcpSetCliPort(peer.port);
    int32_t rc = -1, count = -1, list = 0;
    testing::internal::CaptureStderr();
    const int32_t code = c.reqid == oidREQ_DM
                             ? dm_rdmreq("PEER", "A", "P", "G", "S", "M", rc)
                             : dm_rglreq("PEER", "A", "P", "G", "S", count, list, rc);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, KFS_RC_UNABLETORECEIVE);
    // All of the caller's variables keep their starting values, not just the one of the request's
    // own class.
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(list, 0);
  }
  expect_baseline();
}

// The answers of another family that reached through the caller's block: the caller's
// variables lie among guard words, so that a store through a block of the wrong shape
// lands in them and is seen.
TEST_F(LibTcp, AnAnswerOfAnotherFamilyWritesNothingOfTheCaller) {
  // Only 32-bit integers and 8 characters, so there is no padding and the whole struct can be
  // compared with memcmp. The arrays at both ends catch stores outside the variables in the
  // middle.
  struct Vars {
    int32_t first[4];
    int32_t count, list, rc;
    char buffer[8];
    int32_t after[64];
  };
  const auto fresh = [] {
    Vars v;
    std::memset(&v, 0x5A, sizeof v);
    return v;
  };
  // Forty characters, far more than the 8-byte buffer holds, so an unchecked copy would run into
  // the guard words.
  const std::string text(40, 'V');
  {
    // A delete answered with a version text.
    Peer peer("reply " + hex(response(oidREQ_DM, wire(oidRSP_VERSION, text))));
    TcpSetCliPort(peer.port);
    Vars v = fresh();
    const Vars before = v;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dm_rdmreq("PEER", "A", "P", "G", "S", "M", v.rc), KFS_RC_UNABLETORECEIVE);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::memcmp(&v, &before, sizeof v), 0);
  }
  {
    // A list answered with echo data.
    Peer peer("reply " + hex(response(oidREQ_GL, wire(oidRSP_ECHOTEST, be(1) + be(2)))));
    TcpSetCliPort(peer.port);
    Vars v = fresh();
    v.count = -1;
    v.list = 0;
    // The picture is taken after count and list have their starting values and before the call, so
    // the comparison covers those two as well.
    const Vars before = v;
    // The block count shows whether the refused answer left memory behind that nobody holds an
    // address for.
    const std::size_t blocks = arena_stats().blocks;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dm_rglreq("PEER", "A", "P", "G", "S", v.count, v.list, v.rc), KFS_RC_UNABLETORECEIVE);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::memcmp(&v, &before, sizeof v), 0);
    EXPECT_EQ(v.list, 0) << "no address for the caller to free";
    EXPECT_EQ(arena_stats().blocks, blocks);
  }
  {
    // A version request with an 8-byte buffer answered with a trace value, then a text
    // longer than the buffer.
    Peer peer("reply " + hex(response(oidREQ_VERSION,
                                      wire(oidRSP_TRACE, be(4096)) + wire(oidRSP_VERSION, text))));
    TcpSetCliPort(peer.port);
    Vars v = fresh();
    const Vars before = v;
    testing::internal::CaptureStderr();
    // The foreign trace value makes the whole transaction fail. The version text that follows it
    // must not be stored either, so the buffer stays as it was.
    EXPECT_EQ(KfsVersion("PEER", sizeof v.buffer, v.buffer), KFS_RC_UNABLETORECEIVE);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::memcmp(&v, &before, sizeof v), 0);
  }
  {
    // The version's own answer still arrives, clipped to the buffer.
    Peer peer("reply " + hex(response(oidREQ_VERSION, wire(oidRSP_VERSION, text))));
    TcpSetCliPort(peer.port);
    Vars v = fresh();
    EXPECT_EQ(KfsVersion("PEER", sizeof v.buffer, v.buffer), 0);
    // An 8-byte buffer takes 7 characters and the terminating zero. The guard word after it keeps
    // its 0x5A bytes.
    EXPECT_EQ(std::string(v.buffer), text.substr(0, 7));
    EXPECT_EQ(v.after[0], 0x5A5A5A5A);
  }
  expect_baseline();
}

TEST_F(LibTcp, ASecondListOrModelInOneResponseIsRefused) {
  // Two entries of 22 bytes, matching the total of 44 in gl_count.
  const std::string list = std::string(22, 'a') + std::string(22, 'b');
  const std::string gl_count = wire(oidRSP_GL_COUNT, be(44) + be(22));
  struct Case {
    const char* what;
    bool gl;
    std::string members;
  };
  // Each case starts with a complete, valid answer and then repeats a part of it. By then a block
  // may already exist for the first list or model, so the refusal must also give that block back.
  const Case cases[] = {
      {"two lists", true,
       wire(oidRSP_GL_RETCD, be(0)) + gl_count + wire(oidRSP_GL_LIST, list) +
           wire(oidRSP_GL_LIST, list)},
      {"a count after the list", true,
       wire(oidRSP_GL_RETCD, be(0)) + gl_count + wire(oidRSP_GL_LIST, list) +
           wire(oidRSP_GL_COUNT, be(2200) + be(22))},
      {"two models", false,
       wire(oidRSP_GM_RETCD, be(0)) + wire(oidRSP_GM_COUNT, be(8)) +
           wire(oidRSP_GM_MODEL, "12345678") + wire(oidRSP_GM_MODEL, "abcdefgh")},
      {"a count after the model", false,
       wire(oidRSP_GM_RETCD, be(0)) + wire(oidRSP_GM_COUNT, be(8)) +
           wire(oidRSP_GM_MODEL, "12345678") + wire(oidRSP_GM_COUNT, be(800))},
  };
  {
    // One list alone is taken (the file-system table is read on the way).
    Peer peer("reply " +
              hex(response(oidREQ_GL, wire(oidRSP_GL, wire(oidRSP_GL_RETCD, be(0)) + gl_count +
                                                          wire(oidRSP_GL_LIST, list)))));
    TcpSetCliPort(peer.port);
    int32_t count = -7, data = 0, rc = -1;
    EXPECT_EQ(dm_rglreq("PEER", "A", "P", "G", "S", count, data, rc), 0);
    EXPECT_EQ(count, 2);
    EXPECT_NE(data, 0);
    release(data);
  }
  // Counted after the good answer above: reading the file-system table may allocate memory that
  // stays, which would otherwise look like a leak of the first case.
  const std::size_t blocks = arena_stats().blocks;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t reqid = c.gl ? oidREQ_GL : oidREQ_GM;
    Peer peer("reply " + hex(response(reqid, wire(c.gl ? oidRSP_GL : oidRSP_GM, c.members))));
    TcpSetCliPort(peer.port);
    int32_t count = -7, data = 0, rc = -1;
    testing::internal::CaptureStderr();
    const int32_t code = c.gl ? dm_rglreq("PEER", "A", "P", "G", "S", count, data, rc)
                              : dm_rfmreq("PEER", "A", "P", "G", "S", "M", count, data, rc);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, KFS_RC_UNABLETORECEIVE);
    EXPECT_EQ(data, 0) << "a failed transaction hands no block over";
    // Compared with the count before the loop, so a block lost in one case also shows in the later
    // ones.
    EXPECT_EQ(arena_stats().blocks, blocks) << "a block is left behind";
    release(data);
  }
  expect_baseline();
}

// True when a run of `run` bytes of the secret stands anywhere in the pages of the engine
// arena that were ever touched, free space included (which the sanitizer build poisons:
// this reader is not instrumented). It allocates nothing, as it also runs in a signal
// handler.
__attribute__((no_sanitize_address)) bool arena_holds(const char* secret, std::size_t run) {
  // One byte per page, static because nothing may be allocated and the array is too large for a
  // stack. With 4096-byte pages its 1048576 entries cover 4 GiB.
  static unsigned char resident[std::size_t{1} << 20];
  unsigned char* base = arena_base();
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t reserved = arena_stats().reserved;
  const std::size_t pages = (reserved + page - 1) / page;
  // When the arena cannot be examined the answer is true, so the test fails instead of passing
  // without a search.
  if (pages > sizeof resident || mincore(base, reserved, resident) != 0) return true;
  const std::size_t n = std::strlen(secret);
  for (std::size_t p = 0; p < pages; ++p) {
    // Bit 0 of each mincore byte tells whether the page is resident. Skipping the others also
    // avoids bringing untouched pages into memory.
    if ((resident[p] & 1) == 0) continue;
    // A run may cross into the next page when that one is resident too.
    const std::size_t end =
        p + 1 < pages && (resident[p + 1] & 1) != 0 ? (p + 1) * page + run - 1 : (p + 1) * page;
    // With a resident next page the range reaches run - 1 bytes into it. For a run of 6 that is 5
    // bytes, just enough for a run starting on this page's last byte; later starts belong to the
    // next page's turn.
    for (std::size_t at = p * page; at + run <= end && at + run <= reserved; ++at)
      for (std::size_t k = 0; k + run <= n; ++k) {
        std::size_t i = 0;
        while (i < run && base[at + i] == static_cast<unsigned char>(secret[k + i])) ++i;
        if (i == run) return true;
      }
  }
  return false;
}

constexpr const char* kSecret = "Zq8#Tv!Lp3@Wx5%";
// Six characters are enough for a hit, so a copy that was only partly overwritten is found too.
// The text itself is a literal outside the arena and does not match itself.
constexpr std::size_t kRun = 6;

// The server child's answer to SIGUSR1: 0 when its arena holds no run of the password, 3
// when it does.
void scan_and_exit(int) {
  _exit(arena_holds(kSecret, kRun) ? 3 : 0);
}

TEST_F(LibTcp, NoCopyOfThePasswordStaysInTheArena) {
  // A hit before any request was made would say nothing about the requests, so the test stops
  // here.
  ASSERT_FALSE(arena_holds(kSecret, kRun)) << "the test's start";
  start_server_with(scan_and_exit);
  unsigned char model[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // The first round runs client and server code in this process, the second sends to the child.
  // The scan in the loop covers this process's arena; the child's is scanned by its signal handler
  // below.
  for (const char* kfs : {"*LOCAL*", "SRV"}) {
    SCOPED_TRACE(kfs);
    int32_t rc = -1, count = 0, list = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(dm_rdmreq(kfs, "ALICE", kSecret, "GRP", "SUB", "MODEL", rc), 0);
    EXPECT_EQ(dm_rglreq(kfs, "ALICE", kSecret, "GRP", "SUB", count, list, rc), 0);
    EXPECT_EQ(dm_rpmreq(kfs, "ALICE", kSecret, "GRP", "SUB", "MODEL", 12, model, rc), 0);
    std::fflush(stdout);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(count, 3);
    // The list block is the caller's, so it is released here to let the baseline check hold.
    release(list);
    EXPECT_FALSE(arena_holds(kSecret, kRun));
  }
  // The server has released the requests before it takes the next one.
  char version[8] = {};
  EXPECT_EQ(KfsVersion("SRV", sizeof version, version), 0);
  ASSERT_EQ(kill(child, SIGUSR1), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The child has been waited for, so its number may be reused; TearDown must not signal it.
  child = -1;
  // WEXITSTATUS has a meaning only after a normal exit, so a child ended by a signal stops the
  // test here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the server's arena holds the password";
  expect_baseline();
}

// The local answers serve as the reference for those that crossed the connection. The printed text
// is not compared, because the remote routines print in the child, whose output goes to
// server.out.
TEST_F(LibTcp, TheServerLoopAnswersAsTheLocalServer) {
  start_server();
  for (const Golden& g : goldens()) {
    SCOPED_TRACE(g.family);
    Outcome local = call(g.family, "*LOCAL*");
    Outcome remote = call(g.family, "SRV");
    EXPECT_EQ(remote.code, local.code);
    EXPECT_EQ(remote.rc, local.rc);
    EXPECT_EQ(remote.count, local.count);
    if (g.family == GM) {
      // Asserted first, since the comparison below reads through this address.
      ASSERT_NE(remote.data, 0);
      EXPECT_EQ(std::memcmp(arena_ptr(static_cast<addr32>(remote.data)),
                            arena_ptr(static_cast<addr32>(local.data)), 400), 0);
    }
    // The sample list has 3 entries of 64 bytes in the caller's block. Local and remote blocks
    // must agree in all 192 bytes, including the filler after the names.
    if (g.family == GL) {
      ASSERT_NE(remote.data, 0);
      EXPECT_EQ(std::memcmp(arena_ptr(static_cast<addr32>(remote.data)),
                            arena_ptr(static_cast<addr32>(local.data)), 3 * 64), 0);
    }
    // Each call returned its own block, so both are released in every round.
    release(local.data);
    release(remote.data);
  }
  expect_baseline();
}

}  // namespace
