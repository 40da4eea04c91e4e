/*
 * Translates return codes to names and texts and back, and does the same for the truth values 0
 * and -1. The three code lookups share one table search: a hit gives a pointer into the table or
 * into the padded copies, which are built on first use, and a miss falls back to the code's
 * decimal digits. The way back compares names first and then reads the text as a number, so a code
 * missing from the table survives the round trip: 999 becomes "999" and reads back as 999.
 */
#include "remotefs/kfsrc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct RcEntry {
  int32_t code;
  const char* name;
  const char* shorttext;
  const char* longtext;
};

// The texts stand here unpadded; Padded adds the blanks. The codes must stay distinct, since find
// stops at the first match.
const RcEntry kCodes[] = {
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
constexpr int kCount = static_cast<int>(sizeof kCodes / sizeof kCodes[0]);
constexpr int kShortWidth = 14;
constexpr int kLongWidth = 64;

// The padded texts, made once.
struct Padded {
  char shorttext[kCount][kShortWidth + 1];
  char longtext[kCount][kLongWidth + 1];
  Padded() {
    for (int i = 0; i < kCount; ++i) {
      // The format fills with blanks on the right, "success" getting 7 to reach 14, and the buffer
      // size cuts a text longer than the width.
      std::snprintf(shorttext[i], sizeof shorttext[i], "%-*s", kShortWidth, kCodes[i].shorttext);
      std::snprintf(longtext[i], sizeof longtext[i], "%-*s", kLongWidth, kCodes[i].longtext);
    }
  }
};

const Padded& padded() {
  // Built at the first call and kept until the program ends, which is why callers may hold
  // pointers into it.
  static const Padded p;
  return p;
}

int find(int32_t code) {
  for (int i = 0; i < kCount; ++i)
    if (kCodes[i].code == code) return i;
  return -1;
}

const char* number(int32_t code) {
  // One buffer serves all unknown codes, so two results used together in one print would both show
  // the later number.
  static char text[24];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(code));
  return text;
}

int32_t decimal(const char* text) {
  // Digits at the start count and the rest is ignored; text without a leading number gives 0, as
  // does null.
  return text == nullptr ? 0 : static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

}  // namespace

const char* KfsRcName(int32_t code) {
  const int i = find(code);
  return i < 0 ? number(code) : kCodes[i].name;
}

const char* KfsRcShort(int32_t code) {
  const int i = find(code);
  return i < 0 ? number(code) : padded().shorttext[i];
}

const char* KfsRcText(int32_t code) {
  const int i = find(code);
  return i < 0 ? number(code) : padded().longtext[i];
}

int32_t KfsRcCode(const char* text) {
  if (text != nullptr)
    for (const RcEntry& e : kCodes)
      if (std::strcmp(e.name, text) == 0) return e.code;
  // A text that is neither a known name nor a number comes out as 0, the same value as
  // KFS_RC_SUCCESS.
  return decimal(text);
}

const char* KfsBoolName(int32_t value) {
  if (value == 0) return "FALSE";
  // Truth is -1 here, not 1: the value 1 gives "(Unknown)", and that text reads back as 0.
  if (value == -1) return "TRUE";
  return "(Unknown)";
}

int32_t KfsBoolValue(const char* text) {
  if (text != nullptr && std::strcmp(text, "FALSE") == 0) return 0;
  if (text != nullptr && std::strcmp(text, "TRUE") == 0) return -1;
  return decimal(text);
}
