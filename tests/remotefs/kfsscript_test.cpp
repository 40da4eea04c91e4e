/*
 * Runs the script commands and the script file reader and compares return code, console output,
 * trace text and the global state they leave behind. Most tests call a ScrCmd function directly
 * with a whole command line; the ones on files go through ScrRunFile, which reads lines and hands
 * them on to the commands. Script position, trace options and TCP client settings are globals, so
 * the table tests set them to known values before each row. Standard output and error are captured
 * around each call, and a capture must be fetched before the same stream is captured again.
 */
#include "remotefs/kfsscript.h"

#include <cstring>
#include <string>
#include <vector>

#include "kfs_fixture.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfsscr.h"
#include "remotefs/kfstcp.h"
#include "remotefs/kfstrace.h"

namespace {

// Starts each test with the script state set up and tracing off. TearDown also puts the trace data
// limit back to 256, so that a test changing it does not affect later ones.
class Script : public KfsTest {
 protected:
  void SetUp() override {
    KfsTest::SetUp();
    kfs_scrstart();
    kfs_trcstate.state = 0;
  }
  void TearDown() override {
    kfs_trcstate.state = 0;
    TrcSetMaxData(256);
    KfsTest::TearDown();
  }
};

TEST_F(Script, NameTablesFindFirstEntryByNameAndByCode) {
  // Starts at a value other than the expected one, so the check on 13 proves that the call wrote
  // it.
  int32_t code = 99;
  EXPECT_TRUE(KfsFindName(kfs_trcopttab, "CLIENT_SIDE_MESSAGES", &code));
  EXPECT_EQ(code, 13);
  // Option names are matched with case, while ScrCmdCode further down ignores case and takes no
  // longer word such as "CALLX".
  EXPECT_FALSE(KfsFindName(kfs_trcopttab, "client_side_messages", &code));
  const char* name = nullptr;
  EXPECT_TRUE(KfsFindCode(kfs_trcopttab, -1, &name));
  EXPECT_STREQ(name, "ALL");
  EXPECT_FALSE(KfsFindCode(kfs_trcopttab, 12345, &name));
  EXPECT_EQ(ScrCmdCode("echotest"), ScrCmdCode("ECHOTEST"));
  EXPECT_NE(ScrCmdCode("CALL"), 0);
  EXPECT_EQ(ScrCmdCode("CALLX"), 0);
}

// A token needs an equals sign with text on both sides; "P=1" is the shortest form. After a
// refusal the test expects nothing of the two buffers.
TEST_F(Script, KeyValueTokens) {
  struct Case { const char* token; bool ok; const char* key; const char* value; };
  const Case cases[] = {
      {"ab", false, "", ""},     {"=5", false, "", ""},   {"PORT=", false, "", ""},
      {"abc", false, "", ""},    {"P=1", true, "P", "1"}, {"PORT=9300", true, "PORT", "9300"},
  };
  for (const auto& c : cases) {
    char key[121] = "", value[121] = "";
    EXPECT_EQ(ScrKeyValue(c.token, key, value), c.ok) << c.token;
    if (c.ok) {
      EXPECT_STREQ(key, c.key);
      EXPECT_STREQ(value, c.value);
    }
  }
}

// Without options the state becomes -1, the code of "ALL". Otherwise the codes are combined: 13
// for the first option and 64 more through TIME make 77. A comma or a blank may separate them. One
// bad name refuses the whole line, so "STATS,NOSUCH" leaves the old state although STATS comes
// first.
TEST_F(Script, TraceCommandTable) {
  struct Case { const char* line; int32_t rc; int32_t state; };
  const Case cases[] = {
      {"!TRACE", 0, -1},
      {"!TRACE CLIENT_SIDE_MESSAGES,TIME", 0, 77},
      {"!trace client_side_messages time", 0, 77},
      {"!TRACE OFF", 0, 0},
      {"!TRACE NOSUCH", KFS_RC_CMDFILEERROR, 5},
      {"!TRACE STATS,NOSUCH", KFS_RC_CMDFILEERROR, 5},
  };
  for (const auto& c : cases) {
    // 5 is the result of no accepted row, so finding it afterwards means the command left the
    // state alone.
    kfs_trcstate.state = 5;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ScrCmdTrace(nullptr, c.line), c.rc) << c.line;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(TrcGetState(), c.state) << c.line;
    if (c.rc != 0) {
      EXPECT_NE(err.find("KFS: Script error - command [TRACE]\nKFS: Invalid trace option [NOSUCH]\n"),
                std::string::npos) << err;
    }
    kfs_trcstate.state = 0;
  }
}

// The limit starts at 32, and a refused line leaves it at 256. UNLIMITED counts only in upper
// case; in lower case it is treated as a bad number. 99999999999 does not fit in 32 bits and gets
// the same message as a value that is too small.
TEST_F(Script, MaxDataCommandTable) {
  struct Case { const char* line; int32_t rc; int32_t maxdata; const char* text; };
  const Case cases[] = {
      {"!MAXDATA 31", 110, 256, "Value must be larger than 31\n"},
      {"!MAXDATA 32", 0, 32, ""},
      {"!MAXDATA UNLIMITED", 0, 16777216, ""},
      {"!MAXDATA unlimited", 110, 256, "Value must be larger than 31\n"},
      {"!MAXDATA", 110, 256, "Expected value missing\n"},
      {"!MAXDATA 99999999999", 110, 256, "Value must be larger than 31\n"},
  };
  for (const auto& c : cases) {
    TrcSetMaxData(256);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ScrCmdMaxData(nullptr, c.line), c.rc) << c.line;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(TrcGetMaxData(), c.maxdata) << c.line;
    if (c.rc != 0) {
      EXPECT_EQ(err, std::string("KFS: Script error - command [MAXDATA]\nKFS: ") + c.text + "KFS: " +
                         c.line + "\n");
    }
  }
}

TEST_F(Script, DumpWritesMarkersWithTimeAndRestoresTrace) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(ScrCmdDump(nullptr, "!DUMP hello"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "DUMP Command received\nhello\n");
  // The trace was off before the command, yet its text is found in the trace below: the command
  // switches tracing on for its own lines and then restores the state.
  EXPECT_EQ(TrcGetState(), 0);
  const std::string t = trace_text();
  const size_t at = t.find("DUMP command received\n");
  // Stops the test if the marker is missing, since the next check indexes the text relative to it.
  ASSERT_NE(at, std::string::npos) << t;
  EXPECT_EQ(t[at - 1], ' ');  // the time stamp "hh:mm:ss " before it
  EXPECT_NE(t.find("hello\n", at), std::string::npos);
}

TEST_F(Script, MsgWithoutTextWritesEmptyLine) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(ScrCmdMsg(nullptr, "!MSG"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Message received:\n\n");
}

TEST_F(Script, RunFileLinesCommentsLongLinesAndLastLineWithoutNewline) {
  // The middle line is 5 + 145 = 150 characters long. One read takes 119 of them, "!MSG " and 114
  // times x, and the remaining 31 arrive as a line of their own. The last line also shows that
  // blanks before the exclamation mark are allowed.
  const std::string body = "* comment\n!MSG " + std::string(145, 'x') + "\n  !MSG last";
  const std::string path = script_file("a.scr", body);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ScrRunFile(path.c_str()), 0);
  // The long line is two lines, the second no command; the last line has no newline and
  // still runs.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Message received:\n" + std::string(114, 'x') + "\nMessage received:\nlast\n");
  // Level and line number must return to their values from before the run, or later error messages
  // would name a wrong place.
  EXPECT_EQ(kfs_scrstate.nesting, 0);
  EXPECT_EQ(kfs_scrstate.lineno, 0);
  // Under SCRIPT every line read is traced with its number: the long line counts twice.
  kfs_trcstate.state = TRC_SCRIPT;
  testing::internal::CaptureStdout();
  EXPECT_EQ(ScrRunFile(path.c_str()), 0);
  testing::internal::GetCapturedStdout();
  const std::string t = trace_text();
  EXPECT_NE(t.find("2: !MSG " + std::string(114, 'x')), std::string::npos);
  EXPECT_NE(t.find("3: " + std::string(31, 'x') + "\n"), std::string::npos);
  EXPECT_NE(t.find("4:   !MSG last"), std::string::npos);
}

// A missing file is accepted when the script is started from outside, with a note only under
// SCRIPT tracing. The same file named in a CALL command is an error. The line number reported is 0
// because no script is being read at that moment.
TEST_F(Script, MissingScriptSilentAtTopLevelAndReportedWhenCalled) {
  const std::string missing = dir_ + "/none.scr";
  testing::internal::CaptureStderr();
  EXPECT_EQ(ScrRunFile(missing.c_str()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  kfs_trcstate.state = TRC_SCRIPT;
  testing::internal::CaptureStdout();
  EXPECT_EQ(ScrRunFile(missing.c_str()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "KFS initialization script file " + missing + " not found\n");
  kfs_trcstate.state = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(ScrCmdCall(nullptr, ("!CALL " + missing).c_str()), KFS_RC_IOERROR);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("KFS: Unable to open script file:\nKFS: " + missing + "\nKFS: at line number 0"),
            std::string::npos) << err;
  // A failed CALL must not leave the level raised, as that would use up one of the sixteen levels.
  EXPECT_EQ(kfs_scrstate.nesting, 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ScrCmdCall(nullptr, "!CALL"), KFS_RC_CMDFILEERROR);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "KFS: Script error - command [CALL]\nKFS: File name missing\nKFS: !CALL\n");
}

TEST_F(Script, StateDump) {
  std::strcpy(kfs_scrstate.file, "x.scr");
  kfs_scrstate.lineno = 7;
  char buf[512] = "";
  std::FILE* f = fmemopen(buf, sizeof buf, "w");
  ScrStateDump(f);
  // Closing the stream flushes the text into buf and ends it with a null character, which the
  // string comparison relies on.
  std::fclose(f);
  EXPECT_STREQ(buf,
               "Command script subsystem\n"
               "  current (or last) script file:   x.scr\n"
               "  current (or last) line number:   7\n"
               "  current nesting level:           0\n");
}

}  // namespace

namespace {

// Sets the level by hand instead of nesting real scripts. At 16 even an existing file is refused
// with the message for an unopenable one; at 15 the same file still runs, as the sixteenth.
TEST_F(Script, CallBeyondSixteenOpenScriptsIsRefusedAsUnopenable) {
  const std::string path = script_file("b.scr", "!MSG x\n");
  std::strcpy(kfs_scrstate.file, "outer.scr");
  kfs_scrstate.lineno = 3;
  kfs_scrstate.nesting = 16;
  testing::internal::CaptureStderr();
  EXPECT_EQ(ScrRunFile(path.c_str()), KFS_RC_IOERROR);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "KFS: Unable to open script file:\nKFS: " + path +
                "\nKFS: at line number 3 in file:\nKFS: outer.scr\n");
  // The refused call leaves the counter as it was.
  EXPECT_EQ(kfs_scrstate.nesting, 16);
  kfs_scrstate.nesting = 15;
  testing::internal::CaptureStdout();
  EXPECT_EQ(ScrRunFile(path.c_str()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Message received:\nx\n");
  // The caller's file name and line number come back after the nested script.
  EXPECT_STREQ(kfs_scrstate.file, "outer.scr");
  EXPECT_EQ(kfs_scrstate.lineno, 3);
  EXPECT_EQ(kfs_scrstate.nesting, 15);
  // The level was set by hand, so no returning script brings it down again.
  kfs_scrstate.nesting = 0;
}

}  // namespace

namespace {

// Keywords take effect one by one from the left, and an error does not undo the earlier ones: in
// the first row the port is already 9300 when the timeout is refused, and with PORT given twice
// the first value, 1, stays. This differs from the TRACE command, which applies all or nothing.
TEST_F(Script, ClientCommandTable) {
  struct Case { const char* line; int32_t rc; int32_t port; int32_t retries; const char* text; };
  const Case cases[] = {
      {"!CLIENT PORT=9300,TIMEOUT=0", 110, 9300, 7, "timeout value must be positive\n"},
      {"!CLIENT PORT=1 PORT=2", 110, 1, 7, "Specify either KFS name or port ID but not both\n"},
      {"!CLIENT RETRIES=-1", 110, 5, 7, "max retries value must not be negative\n"},
      {"!CLIENT RETRIES=3", 0, 5, 3, ""},
      {"!CLIENT PORT=99999999999", 110, 5, 7, "port ID must be non-negative\n"},
      {"!CLIENT ab", 110, 5, 7, "Invalid keyword argument [ab]\n"},
      {"!CLIENT =5", 110, 5, 7, "Invalid keyword argument [=5]\n"},
      {"!CLIENT PORT=", 110, 5, 7, "Invalid keyword argument [PORT=]\n"},
      {"!CLIENT HOST=x", 110, 5, 7, "Unrecognized keyword [HOST]\n"},
  };
  for (const auto& c : cases) {
    // 5 and 7 mark an untouched port and retry count in the expected columns.
    TcpSetCliPort(5);
    TcpSetCliRetries(7);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ScrCmdClient(nullptr, c.line), c.rc) << c.line;
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(out.empty()) << "the TCP state is written also after errors: " << c.line;
    EXPECT_EQ(TcpGetCliPort(), c.port) << c.line;
    EXPECT_EQ(kfs_tcpca.cliretries, c.retries) << c.line;
    if (c.rc != 0) {
      EXPECT_EQ(err, std::string("KFS: Script error - command [CLIENT]\nKFS: ") + c.text + "KFS: " +
                         c.line + "\n");
    }
  }
  kfs_tcpstart();
}

}  // namespace
