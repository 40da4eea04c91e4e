// The protocol's return codes: each code's name, short text (14 characters, blank-padded)
// and long text (64 characters, blank-padded), and the two truth values.
#pragma once

#include <cstdint>

enum : int32_t {
  KFS_RC_SUCCESS = 0,
  KFS_RC_UNABLETOSEND = 1,
  KFS_RC_UNABLETORECEIVE = 2,
  KFS_RC_UNABLETOPERFORM = 3,
  KFS_RC_INVALIDREQUEST = 4,
  KFS_RC_NOMEMORY = 101,
  KFS_RC_INVALIDOBJID = 102,
  KFS_RC_INVALIDSTATE = 103,
  KFS_RC_FOREIGNOBJECT = 104,
  KFS_RC_INVALIDINPUT = 105,
  KFS_RC_IOERROR = 106,
  KFS_RC_NOREQUEST = 107,
  KFS_RC_INCOMPLETEMSG = 108,
  KFS_RC_SEQUENCEERROR = 109,
  KFS_RC_CMDFILEERROR = 110,
  KFS_RC_TCPFATAL = 200,
  KFS_RC_TCPNONFATAL = 201,
  KFS_RC_TCPSHORTREAD = 202,
  KFS_RC_TCPLONGREAD = 203,
  KFS_RC_TCPTIMEOUT = 204,
  KFS_RC_OPCMDQUIT = 300,
  KFS_RC_OPCMDNEXT = 301,
  KFS_RC_EOF = -1,
  KFS_RC_MSGBUFFERFULL = -2,
};

// Name, short text, long text of a code; an unknown code is its number in one static text
// that the next call of any of the three overwrites.
const char* KfsRcName(int32_t code);
const char* KfsRcShort(int32_t code);
const char* KfsRcText(int32_t code);
// The code whose name equals the text exactly, else the text read as a decimal number.
int32_t KfsRcCode(const char* text);
// "FALSE" for 0, "TRUE" for -1, else "(Unknown)".
const char* KfsBoolName(int32_t value);
// 0 for "FALSE", -1 for "TRUE", else the text read as a decimal number.
int32_t KfsBoolValue(const char* text);
