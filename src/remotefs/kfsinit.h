// The protocol session's start and end, and its two diagnostics: the DAR dump of every
// module's state and the echo test against a file server.
#pragma once

#include <cstdint>
#include <cstdio>

#include "remotefs/kfsobj.h"

constexpr int32_t KFS_INITFILEMAX = 256;

// The protocol session's own state.
struct KFSCA {
  int32_t initialised;                // -1 once KfsInit has built the object tables
  char initfile[KFS_INITFILEMAX + 1];  // the start-up script, terminated
};
extern KFSCA kfs_ca;

// Start values: not initialised, start-up script "kfs.ini".
void kfs_castart();

// Stores at most 256 characters of the path; a null path changes nothing.
void KfsSetInitFile(const char* path);
// Starts the trace, builds the object tables, starts the statistics and runs the start-up
// script. 0 or the failing step's code, which the error report also keeps as its reason
// (return code 3).
int32_t KfsInit();
// Reports the statistics and the session's outcome; the error report's return code (0 when
// the package was never initialised).
int32_t KfsTerm();
void KfsInitDump(std::FILE* stream);
// The state of every module of the package on standard output, under the title (trailing
// blanks removed in place) when one is given.
void KfsDarDump(char* title);

// The user block of an echo request: the family (oidREQ_ECHOTEST), the bytes expected
// back, the test block they are copied into, the word that receives the count copied.
struct KFS_ECHOBLK {
  int32_t family;
  int32_t expected;
  unsigned char* block;
  int32_t* received;
};

// Sends the numbered test block of size bytes (rounded up to a multiple of 4) to the
// server iterations times and reports every mismatch of what comes back. The code of the
// last transaction, or 101.
int32_t KfsEchoTest(const char* kfsname, int32_t iterations, int32_t size);
// Server side: the first word of the block plus one, and the block in the response. 105
// for a block shorter than a word or no response to answer into; nothing is changed then.
int32_t EchoRequest(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
// Client side: the returned block into the test block; 103 when its size is not the one
// expected (the smaller count is copied); 102 for a user block of another request.
int32_t EchoResponse(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
