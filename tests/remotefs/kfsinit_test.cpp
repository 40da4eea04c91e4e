// The protocol session's start and end, the initialisation and DAR dumps, and the echo
// methods on both sides.
#include "remotefs/kfsinit.h"

#include <cstring>
#include <string>

#include "kfs_fixture.h"
#include "remotefs/kfsmsg.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfsscr.h"
#include "remotefs/kfsscript.h"
#include "remotefs/kfssrv.h"
#include "remotefs/kfsstats.h"
#include "remotefs/kfstcp.h"
#include "remotefs/kfstext.h"
#include "remotefs/kfstrace.h"
#include "remotefs/kfstxn.h"
#include "support/dump_text.h"

namespace {

// The clock never moves, so two readings differ by 0 and time-dependent dump text comes out the
// same each time it is written.
double fixed_clock() {
  return 1800000000.5;
}

class Init : public KfsTest {
 protected:
  void SetUp() override {
    KfsTest::SetUp();
    kfs_setclock(fixed_clock);
  }
  void TearDown() override {
    // Runs before the base fixture's own end. The trace state is cleared here too, because a
    // failed ASSERT leaves a test early and MemoryStatesAtStartAndEnd sets TRC_MEMORY without
    // resetting it.
    kfs_setclock(nullptr);
    kfs_trcstate.state = 0;
    KfsTest::TearDown();
  }
  struct Run {
    int32_t rc;
    std::string out, err;
  };
  // Runs f with both streams redirected. GoogleTest allows one capture per stream at a time, so f
  // must not start its own. f has to return something that converts to int32_t, which is why the
  // KfsDarDump calls below are wrapped with a return of 0.
  template <class F>
  static Run capture(F f) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int32_t rc = f();
    std::string err = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    return {rc, out, err};
  }
  // The last lines KfsTerm prints for a code without a reason. With a reason more lines follow,
  // and the test appends those itself.
  static std::string end_lines(int32_t code) {
    return std::string("\nKFS session end:\n") + KfsRcText(code) + "\n";
  }
};

TEST_F(Init, StartUpScriptPathAndInitDump) {
  EXPECT_EQ(kfs_ca.initialised, 0);
  EXPECT_STREQ(kfs_ca.initfile, "kfs.ini");
  KfsSetInitFile(nullptr);
  // A null name leaves the present one in place.
  EXPECT_STREQ(kfs_ca.initfile, "kfs.ini");
  const std::string longpath(300, 'p');
  // Of the 300 characters 256 are kept and the string still ends there, so the field has to hold
  // 257 bytes.
  KfsSetInitFile(longpath.c_str());
  EXPECT_EQ(std::string(kfs_ca.initfile), longpath.substr(0, 256));
  // A short name after the long one must replace it fully; leftover characters would show in the
  // dump line.
  KfsSetInitFile("a.ini");
  EXPECT_EQ(Written([](std::FILE* f) { KfsInitDump(f); }),
            "Initialization/Termination module\n  Initialized:  0\n  Initial command file:  a.ini\n");
}

TEST_F(Init, AMissingStartUpScriptIsACleanStart) {
  const std::string missing = dir_ + "/kfs.ini";
  KfsSetInitFile(missing.c_str());
  Run r = capture([] { return KfsInit(); });
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, "");
  // The started state is -1, not 1, and a missing script does not prevent it.
  EXPECT_EQ(kfs_ca.initialised, -1);
  EXPECT_GT(kfs_classtable.count, 0);
  EXPECT_EQ(ErrRptCode(), 0);
  // With SCRIPT set, a line on standard output says so.
  blkall();
  TrcSetFile(trace_.c_str());
  KfsSetInitFile(missing.c_str());
  kfs_trcstate.state = TRC_SCRIPT;
  r = capture([] { return KfsInit(); });
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, "KFS initialization script file " + missing + " not found\n");
  // A clean start ends with an empty line, the end line and the padded text of code 0.
  kfs_trcstate.state = 0;
  r = capture([] { return KfsTerm(); });
  EXPECT_EQ(r.rc, 0);
  const std::string tail = end_lines(0);
  // The size is asserted first: with a shorter output the unsigned subtraction below would wrap
  // and substr would throw.
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  // Pins the helper's text with a literal: 21 characters and 43 blanks make a field of 64.
  EXPECT_EQ(tail, "\nKFS session end:\nsuccessful completion" + std::string(43, ' ') + "\n");
  // rfind from position 0 can match at the very start alone, so 0 means that the statistics open
  // the output.
  EXPECT_EQ(r.out.rfind("Client session statistics\n", 0), 0u) << r.out;
  EXPECT_EQ(r.out.find("reason:"), std::string::npos);
}

TEST_F(Init, AFailingStartUpScriptLeavesThePackageInitialisedWithItsReason) {
  // The unknown second command stops the script: the first message is printed and the third line
  // is not reached.
  const std::string ini = script_file("kfs.ini", "!MSG first\n!FROB\n!MSG never\n");
  KfsSetInitFile(ini.c_str());
  Run r = capture([] { return KfsInit(); });
  EXPECT_EQ(r.rc, KFS_RC_CMDFILEERROR);
  EXPECT_EQ(r.out, "Message received:\nfirst\n");
  EXPECT_EQ(r.err, "KFS: Script error -\nKFS: Unrecognized command:\nKFS: !FROB\n");
  // The script's failure does not undo the start. KfsInit returned the specific code, while the
  // error report holds the general code with the specific one as its reason; KfsTerm below returns
  // the general one.
  EXPECT_EQ(kfs_ca.initialised, -1);
  EXPECT_EQ(ErrRptCode(), KFS_RC_UNABLETOPERFORM);
  EXPECT_EQ(ErrRptReason(), KFS_RC_CMDFILEERROR);
  // Termination shows the reason; in server mode the server's statistics come first.
  KfsSetMode(KFS_MODESERVER);
  r = capture([] { return KfsTerm(); });
  EXPECT_EQ(r.rc, KFS_RC_UNABLETOPERFORM);
  const std::string tail =
      end_lines(KFS_RC_UNABLETOPERFORM) + "reason:\n" + KfsRcText(KFS_RC_CMDFILEERROR) + "\n";
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out;
  const size_t srv = r.out.find("Server session statistics\n");
  EXPECT_EQ(srv, 0u) << r.out;
  EXPECT_NE(r.out.find("Client session statistics\n"), std::string::npos);
}

TEST_F(Init, ObjectTablesThatCannotBeBuiltLeaveThePackageUninitialised) {
  const std::string ini = script_file("kfs.ini", "!MSG ran\n");
  KfsSetInitFile(ini.c_str());
  // With 0 the start gets no memory, so it ends before the script and "ran" is not printed. The
  // limit is lifted straight after the call, ahead of the checks, so that it cannot disturb
  // anything later.
  arena_fail_after(0);
  const Run r = capture([] { return KfsInit(); });
  arena_fail_after(-1);
  EXPECT_EQ(r.rc, KFS_RC_NOMEMORY);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(kfs_ca.initialised, 0);
  EXPECT_EQ(ErrRptCode(), KFS_RC_UNABLETOPERFORM);
  EXPECT_EQ(ErrRptReason(), KFS_RC_NOMEMORY);
  // Never initialised: the end reports nothing.
  const Run t = capture([] { return KfsTerm(); });
  EXPECT_EQ(t.rc, 0);
  EXPECT_EQ(t.out, "");
}

TEST_F(Init, MemoryStatesAtStartAndEnd) {
  KfsSetInitFile("");
  kfs_trcstate.state = TRC_MEMORY;
  capture([] { return KfsInit(); });
  capture([] { return KfsTerm(); });
  // The return codes do not matter here. The trace is read once both steps have run, and the two
  // headings must stand in that order.
  const std::string t = trace_text();
  const size_t a = t.find("Memory state after initialization");
  const size_t b = t.find("Memory state at termination");
  ASSERT_NE(a, std::string::npos) << t;
  ASSERT_NE(b, std::string::npos) << t;
  EXPECT_LT(a, b);
}

TEST_F(Init, DarDumpSectionsInOrder) {
  ASSERT_EQ(ObjRegisterAll(), 0);
  std::strcpy(kfs_scrstate.file, "x.scr");
  // The expected body is built by calling the section dumps themselves, each after an empty line.
  // State must not change between here and the KfsDarDump calls, or the texts differ. A section
  // added to the DAR dump has to be added to this array at the same place.
  const std::string sections = Written([](std::FILE* f) {
    void (*const dumps[])(std::FILE*) = {KfsInitDump, KfsModeDump,  MemDump,     MsgBufSubsysDump,
                                         TrcDump,     TcpStateDump, SrvStatsDump, KfsStatsDump,
                                         ErrRptDump,  ScrStateDump, ObjHandlerDump};
    for (const auto d : dumps) {
      std::fputs("\n", f);
      d(f);
    }
  });
  const std::string head = "\n================ DAR Dump ================\n         Koltrane File System state\n";
  const std::string foot = "\n============ End of DAR Dump =============\n\n";
  Run r = capture([] {
    KfsDarDump(nullptr);
    return 0;
  });
  EXPECT_EQ(r.out, head + sections + foot);
  // A writable array, since the dump cuts the trailing blanks in the caller's own buffer: 16
  // characters become 13.
  char title[] = "nightly check   ";
  r = capture([&] {
    KfsDarDump(title);
    return 0;
  });
  EXPECT_EQ(r.out, head + "nightly check\n" + sections + foot);
  EXPECT_STREQ(title, "nightly check");
  // Every section is there, in order.
  const char* order[] = {"Initialization/Termination module", "Session mode:", "TCP state:",
                         "Server session statistics", "Client session statistics",
                         "Command script subsystem"};
  // Each search starts at the previous hit, so a section that stands too early is not found.
  size_t at = 0;
  for (const char* s : order) {
    const size_t p = r.out.find(s, at);
    EXPECT_NE(p, std::string::npos) << s;
    at = p;
  }
}

TEST_F(Init, EchoRequestAddsOneToTheFirstWordAndRefusesShortBlocks) {
  ASSERT_EQ(ObjRegisterAll(), 0);
  // The baseline is taken after registration, so the class tables do not count as memory left
  // behind.
  MemStatsGet(base_);
  // The first word wraps from 0xFFFFFFFF to 0; the 7 shows that no carry reaches the second word.
  const uint32_t words[2] = {0xFFFFFFFFu, 7};
  KFS_MSG* obj = ObjNew(oidREQ_ECHOTEST, words, 8);
  KFS_MBUF* rsp = MsgNewRequest();
  KFS_MCTX ctx;
  ctx.msg = rsp;
  EXPECT_EQ(ObjCallMethod(KFS_MREQUEST, obj, &ctx, nullptr), 0);
  uint32_t back[2];
  std::memcpy(back, ObjData(obj), 8);
  EXPECT_EQ(back[0], 0u);
  EXPECT_EQ(back[1], 7u);
  const KFS_MSG* echoed = ObjFirstMember(MsgData(rsp));
  EXPECT_EQ(ObjId(echoed), oidRSP_ECHOTEST);
  // The sum is made in the request's own data and the response carries the same bytes.
  EXPECT_EQ(std::memcmp(ObjData(echoed), back, 8), 0);
  ObjFree(obj);
  // Fewer than 4 data bytes, or no response: 105 and nothing written.
  const int32_t used = MsgBufUsed(rsp);
  const unsigned char three[3] = {1, 2, 3};
  obj = ObjNew(oidREQ_ECHOTEST, three, 3);
  EXPECT_EQ(ObjCallMethod(KFS_MREQUEST, obj, &ctx, nullptr), KFS_RC_INVALIDINPUT);
  EXPECT_EQ(std::memcmp(ObjData(obj), three, 3), 0);
  EXPECT_EQ(MsgBufUsed(rsp), used);
  ObjFree(obj);
  obj = ObjNew(oidREQ_ECHOTEST, words, 8);
  KFS_MCTX none;
  // The refusal must come before the addition, otherwise the first word would already have become
  // 0.
  EXPECT_EQ(ObjCallMethod(KFS_MREQUEST, obj, &none, nullptr), KFS_RC_INVALIDINPUT);
  EXPECT_EQ(std::memcmp(ObjData(obj), words, 8), 0);
  ObjFree(obj);
  MsgFree(rsp);
  expect_baseline();
}

TEST_F(Init, EchoResponseCopiesTheSmallerCount) {
  ASSERT_EQ(ObjRegisterAll(), 0);
  unsigned char block[8] = {};
  int32_t received = -1;
  // The caller's block: the expected size 8, where the data goes and where the copied count is
  // stored.
  KFS_ECHOBLK blk{oidREQ_ECHOTEST, 8, block, &received};
  KFS_MCTX ctx;
  ctx.user = &blk;
  const unsigned char twelve[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  struct Case {
    int32_t len, rc, received;
  };
  // The copied count is the smaller of the length and 8. Twelve bytes fill the block with 8 and
  // still give an error, as any length other than 8 does.
  const Case cases[] = {{8, 0, 8}, {4, KFS_RC_INVALIDSTATE, 4}, {12, KFS_RC_INVALIDSTATE, 8},
                        {0, KFS_RC_INVALIDSTATE, 0}};
  for (const auto& c : cases) {
    std::memset(block, 0xEE, sizeof block);
    KFS_MSG* obj = ObjNew(oidRSP_ECHOTEST, twelve, c.len);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ObjCallMethod(KFS_MRESPONSE, obj, &ctx, nullptr), c.rc) << c.len;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(received, c.received) << c.len;
    EXPECT_EQ(std::memcmp(block, twelve, static_cast<size_t>(c.received)), 0) << c.len;
    // The byte after the copied part must keep its 0xEE fill. With 8 copied there is no such byte
    // inside the block.
    if (c.received < 8) {
      EXPECT_EQ(block[c.received], 0xEE) << c.len;
    }
    const std::string want = c.rc == 0 ? "" : "KFS: Echo test - returned size " + std::to_string(c.len) +
                                                  " does not match expected size 8\n";
    EXPECT_EQ(err, want);
    ObjFree(obj);
  }
}

TEST_F(Init, EchoTestOfFiveBytesSendsTwoWordsAndPasses) {
  ASSERT_EQ(ObjRegisterAll(), 0);
  kfs_txnstart();
  kfs_srvstart();
  MemStatsGet(base_);
  kfs_trcstate.state = TRC_CLIENT_SIDE_MESSAGES;
  TrcSetMaxData(64);
  // Five bytes are rounded up to whole words, so 8 are sent, as the printed heading shows.
  const Run r = capture([] { return KfsEchoTest("*LOCAL*", 2, 5); });
  kfs_trcstate.state = 0;
  TrcSetMaxData(256);
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, "Echo testing KFS *LOCAL*, 2 iterations, 8 bytes\nEcho test 1\nEcho test 2\n");
  EXPECT_EQ(r.err, "");
  // The first request carried the words 0 and 1, the second 1 and 1 (host order).
  const std::string t = trace_text();
  // Each round sends the block the last one brought back: 0 plus one gives the 1 that opens the
  // second request. The byte order expected is that of a little-endian host.
  EXPECT_NE(t.find("Name=OIDREQ_ECHOTEST\nData=x'000000  00000000 01000000"), std::string::npos) << t;
  EXPECT_NE(t.find("Name=OIDREQ_ECHOTEST\nData=x'000000  01000000 01000000"), std::string::npos) << t;
  EXPECT_EQ(kfs_lclstats.count, 2);
  // Sizes that are no block.
  EXPECT_EQ(capture([] { return KfsEchoTest("*LOCAL*", 1, 0); }).rc, KFS_RC_NOMEMORY);
  EXPECT_EQ(capture([] { return KfsEchoTest("*LOCAL*", 1, KFS_MEMMAX); }).rc, KFS_RC_NOMEMORY);
  expect_baseline();
}

}  // namespace
