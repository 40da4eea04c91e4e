// Client transactions of the protocol: a request is routed to the in-process server for
// the file system "*LOCAL*" or through the TCP transport otherwise, the response is run
// through the process-response methods into a result block, failures are reported on the
// error output, and timings and session statistics are kept. Also the session mode and
// the protocol's own request families: no-op, version, command and remote trace.
#pragma once

#include <cstdint>
#include <cstdio>

#include "remotefs/kfsobj.h"
#include "remotefs/kfsstats.h"

// The result block of a transaction: the process-response form of the method context.
struct KFS_RESULT {
  KFS_MSG* top;     // word 0: top object of the response being processed
  int32_t spare1;   // words 1 and 2: not used
  int32_t spare2;
  int32_t reqoid;   // word 3: request object id
  int32_t retcode;  // word 4: return code
  int32_t reason;   // word 5: reason code
  void* user;       // word 6: the request family's own block (null: none)
};

// Every user block begins with the object id of its request family (oidREQ_VERSION,
// oidREQ_GL, ...): a response method stores nothing into a block of another family.
// The user block of a version request: the family, the buffer's size, then the buffer.
struct KFS_VERSIONBLK {
  int32_t family;
  int32_t size;
  char* buffer;
};
// The user block of a trace request: the family, the word that receives the old state.
struct KFS_TRACEBLK {
  int32_t family;
  int32_t* old;
};

// The context's user block for a response method of the family: 0 with block set to it
// (null when the caller gave none), or 102 for a block of another family, block null.
int32_t KfsUserBlock(const KFS_MCTX* ctx, int32_t family, void*& block);

// Session modes.
enum : int32_t {
  KFS_MODECLIENT = 1,
  KFS_MODESERVER = 2,
};

// The client and the local-server session statistics, the timings of the last client
// transaction.
extern KFS_SESSSTATS kfs_clistats;
extern KFS_SESSSTATS kfs_lclstats;
extern KFS_TIMING kfs_clitiming;

// Start values: statistics cleared, last codes 0, client mode.
void kfs_txnstart();

// True for "*LOCAL*" followed by nothing but blanks.
bool KfsIsLocal(const char* kfsname);

int32_t KfsTransact(const char* kfsname, KFS_MBUF* request, KFS_RESULT* result);
int32_t KfsSendMessage(const char* kfsname, KFS_MBUF* message);
int32_t KfsRequest(const char* kfsname, KFS_MBUF* request, KFS_RESULT* result, bool wrap);
int32_t KfsRoute(const char* kfsname, KFS_MBUF* request, KFS_MBUF*& response);
int32_t KfsProcessResponse(KFS_MBUF* request, KFS_MBUF* response, KFS_RESULT* result);
// The in-process server. One that runs inside another transaction (a command of the
// outer request that sends a request of its own) leaves the outer error report as it
// found it.
int32_t KfsLocalServer(const char* kfsname, KFS_MBUF* request, KFS_MBUF*& response);
int32_t KfsLastReason();

void KfsStatsInit();
void KfsStatsReport();
void KfsStatsDump(std::FILE* stream);
void KfsSetMode(int32_t mode);
int32_t KfsGetMode();
void KfsModeDump(std::FILE* stream);

// The server's version text into buffer (at most size - 1 characters, terminated).
int32_t KfsVersion(const char* kfsname, int32_t size, char* buffer);
// Runs the command line (cut to 72 characters) as a script command on the server.
int32_t KfsSendCommand(const char* kfsname, const char* line);
// Sets the server's trace state; its old state into old.
int32_t KfsRemoteTrace(const char* kfsname, int32_t state, int32_t& old);

// Methods entered in the class table. A response method given a user block of another
// request family refuses it with 102 and stores nothing.
int32_t ReqOidResponse(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t RetCodeResponse(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t ReasonResponse(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t NoopRequest(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t VersionRequest(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t VersionResponse(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t CmdprRequest(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
// Refused (4) while the server loop serves a TCP client.
int32_t TraceRequest(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);
int32_t TraceResponse(int32_t slot, KFS_MSG* obj, KFS_MCTX* ctx);

