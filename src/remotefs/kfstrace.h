// The protocol's trace: its state (file name, option word, data bytes per object) and the
// one writer through which the transport, transactions, servers and memory manager write
// their trace lines.
#pragma once

#include <cstdint>
#include <cstdio>

struct KFS_MSG;
struct KFS_MBUF;

// Option bits of the trace state.
enum : int32_t {
  TRC_OFF = 0,
  TRC_ALL = -1,
  TRC_COMM = 256,
  TRC_MESSAGES = 15,
  TRC_MEMORY = 16,
  TRC_TRANSACTIONS = 128,
  TRC_SCRIPT = 512,
  TRC_STATS = 32,
  TRC_TIME = 64,
  TRC_CLIENT_SIDE_MESSAGES = 13,
  TRC_CLIENT_SIDE_ALL = -3,
  TRC_SERVER_SIDE_MESSAGES = 14,
  TRC_SERVER_SIDE_ALL = -2,
};

constexpr int KFS_TRCNAMEMAX = 256;

struct KFS_TRCSTATE {
  char file[KFS_TRCNAMEMAX + 1];  // terminated; empty: the trace goes to standard output
  int32_t state;                  // option bits
  int32_t maxdata;                // most data bytes the message trace writes per object
};
extern KFS_TRCSTATE kfs_trcstate;

// Start values: no file, state 0, 256 data bytes per object.
void kfs_trcstart();

// Appends one line: "hh:mm:ss " first under TIME, the text unchanged (never a format), a
// newline unless the text ends with one. The file is opened and closed for every line; a
// file that cannot be opened loses the line. A null text writes nothing.
void TrcWrite(const char* text);
// Stores a new option word and returns the old one, writing the disabled lines before a
// change to 0 and the enabled lines after a change from 0.
int32_t TrcSetState(int32_t state);
int32_t TrcGetState();
// The option word and mask.
int32_t TrcTest(int32_t mask);
// Sets the trace file name; a null name leaves it unchanged, as does a name longer than
// 256 characters.
void TrcSetFile(const char* name);
// Starts the trace: a set trace file is created empty; under any option the banner is
// written.
void TrcOpen();
// The most data characters or bytes the dumps show per object: 0, or 105 for a negative
// count, which is not stored.
int32_t TrcSetMaxData(int32_t n);
int32_t TrcGetMaxData();
// The tree of the top object in its text form, framed as a script: a "!Message" command
// line before a client request, a "*!Response" comment before a server response. The
// dump's code; 0 for a null object or a trace that cannot be opened.
int32_t TrcMessage(KFS_MSG* top, const char* title, const char* kfsname);
// The request line of a transaction: the class of the first member of the request.
void TrcRequest(const char* label, const char* kfsname, const KFS_MBUF* request);
// The result lines of a transaction; words: request object id, return code, reason code.
void TrcResult(const char* label, const char* kfsname, int32_t result, const int32_t words[3]);
// The trace state on the stream.
void TrcDump(std::FILE* stream);
