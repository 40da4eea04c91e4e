#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "remotefs/kfsrc.h"

namespace {

struct RcRow {
  int32_t code;
  const char* name;
  const char* shorttext;
  const char* longtext;
};

const RcRow kRows[] = {
    {0, "KFS_RC_SUCCESS", "success", "successful completion"},
    {1, "KFS_RC_UNABLETOSEND", "unable to send", "unable to send message to remote file system"},
    {2, "KFS_RC_UNABLETORECEIVE", "unable to recv",
     "unable to receive message from remote file system"},
    {3, "KFS_RC_UNABLETOPERFORM", "cannot perform", "unable to perform requested operation"},
    {4, "KFS_RC_INVALIDREQUEST", "inval. request", "invalid request from client"},
    {101, "KFS_RC_NOMEMORY", "no memory", "insufficient memory to perform required function"},
    {102, "KFS_RC_INVALIDOBJID", "invalid object",
     "invalid or unsupported object in message contents"},
    {103, "KFS_RC_INVALIDSTATE", "invalid state",
     "file system client or server is in improper state for function"},
    {104, "KFS_RC_FOREIGNOBJECT", "foreign object",
     "syntax error in message contents - unexpected submsg object ID"},
    {105, "KFS_RC_INVALIDINPUT", "invalid input", "invalid input parameter to internal routine"},
    {106, "KFS_RC_IOERROR", "I/O error", "I/O error while processing file"},
    {107, "KFS_RC_NOREQUEST", "empty request", "server received a message which had no contents"},
    {108, "KFS_RC_INCOMPLETEMSG", "incomplete msg",
     "syntax error in formatted script message - incomplete message"},
    {109, "KFS_RC_SEQUENCEERROR", "sequence error",
     "syntax error in formatted script message - unexpected sequence"},
    {110, "KFS_RC_CMDFILEERROR", "cmd file error",
     "invalid command syntax in script, or unsupported command"},
    {200, "KFS_RC_TCPFATAL", "fatal TCP err",
     "a fatal error occurred on comm. link or in support software"},
    {201, "KFS_RC_TCPNONFATAL", "nonfatal TCP",
     "a recoverable or nonfatal error occurred on communications link"},
    {202, "KFS_RC_TCPSHORTREAD", "short read",
     "client or server received an incomplete message over comm. link"},
    {203, "KFS_RC_TCPLONGREAD", "excess data",
     "client or server received a message with excess data appended"},
    {204, "KFS_RC_TCPTIMEOUT", "timeout",
     "communications timeout waiting for a send or receive to complete"},
    {300, "KFS_RC_OPCMDQUIT", "op cmd 'stop'",
     "the process has been terminated by the console operator"},
    {301, "KFS_RC_OPCMDNEXT", "op cmd 'next'",
     "the process is being restarted by the console operator"},
    {-1, "KFS_RC_EOF", "end of file", "end of file reached in input file"},
    {-2, "KFS_RC_MSGBUFFERFULL", "msg bfr full",
     "insufficient memory to expand internal message buffer"},
};

std::string pad(const char* s, std::size_t n) {
  std::string r(s);
  r.resize(n, ' ');
  return r;
}

TEST(KfsReturnCodes, EveryEntryWithItsPaddedTexts) {
  ASSERT_EQ(sizeof kRows / sizeof kRows[0], 24u);
  for (const RcRow& r : kRows) {
    SCOPED_TRACE(r.name);
    EXPECT_STREQ(KfsRcName(r.code), r.name);
    EXPECT_EQ(std::string(KfsRcShort(r.code)), pad(r.shorttext, 14));
    EXPECT_EQ(std::string(KfsRcText(r.code)), pad(r.longtext, 64));
    EXPECT_EQ(KfsRcCode(r.name), r.code);
  }
}

TEST(KfsReturnCodes, UnknownCodesAreTheirNumber) {
  EXPECT_STREQ(KfsRcText(999), "999");
  EXPECT_STREQ(KfsRcShort(-3), "-3");
  EXPECT_STREQ(KfsRcName(5), "5");
  EXPECT_STREQ(KfsRcName(-2), "KFS_RC_MSGBUFFERFULL");
}

TEST(KfsReturnCodes, CodeOfAText) {
  const struct {
    const char* text;
    int32_t code;
  } cases[] = {{"KFS_RC_EOF", -1}, {"12", 12}, {"-7", -7}, {"kfs_rc_eof", 0},
               {"KFS_RC_EOF ", 0}, {"", 0},    {"x", 0}};
  for (const auto& c : cases) EXPECT_EQ(KfsRcCode(c.text), c.code) << c.text;
  EXPECT_EQ(KfsRcCode(nullptr), 0);
}

TEST(KfsReturnCodes, TruthValues) {
  EXPECT_STREQ(KfsBoolName(0), "FALSE");
  EXPECT_STREQ(KfsBoolName(-1), "TRUE");
  EXPECT_STREQ(KfsBoolName(1), "(Unknown)");
  EXPECT_EQ(KfsBoolValue("TRUE"), -1);
  EXPECT_EQ(KfsBoolValue("FALSE"), 0);
  EXPECT_EQ(KfsBoolValue("1"), 1);
  EXPECT_EQ(KfsBoolValue("true"), 0);
  EXPECT_EQ(KfsBoolValue(nullptr), 0);
}

}  // namespace
