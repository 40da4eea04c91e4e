// The server side of the protocol: the current error report that every response carries
// in its results object, the building and finishing of a response, the three method runs
// of a server (import, process request, export) and the TCP server loop.
#pragma once

#include <cstdint>
#include <cstdio>

#include "remotefs/kfsobj.h"

// The current error report: the family object of the request being handled and the codes
// of the step that failed (all 0 at start).
struct KFS_ERRRPT {
  int32_t reqoid;
  int32_t retcode;
  int32_t reason;
};
extern KFS_ERRRPT kfs_errrpt;

// Start values: all 0; not serving a TCP client.
void kfs_srvstart();

void ErrRptBegin(int32_t reqoid);
void ErrRptGet(int32_t& reqoid, int32_t& retcode, int32_t& reason);
void ErrRptSetCode(int32_t code);
void ErrRptSetReason(int32_t code);
int32_t ErrRptCode();
int32_t ErrRptReason();
// A new message whose top object is the results object with the report's three values;
// null when memory is short.
KFS_MBUF* ErrRptObject();
void ErrRptDump(std::FILE* stream);

// A new response holding only the results object of a cleared report, and the byte
// offset of that object: 0, or 101 with nothing held.
int32_t RspSkeleton(KFS_MBUF*& response, int32_t& offset);
// The results object rebuilt from the report and written over the one at the offset:
// 0, or the overwrite's code (105 for an offset whose object does not fit).
int32_t RspFinish(KFS_MBUF* response, int32_t offset);

// The method runs; each hands back the message the method left (null after a failure).
int32_t KfsImport(KFS_MBUF* message, KFS_MBUF*& imported);
int32_t KfsExport(KFS_MBUF* message, KFS_MBUF*& exported);
// Processes the request; the family handlers append their answers to the response.
int32_t KfsServe(KFS_MBUF* request, KFS_MBUF* response);
// The process-request method of a client request: each member's own, in order.
int32_t ReqWalkMembers(int32_t slot, KFS_MSG* composite, KFS_MCTX* ctx);

// Serves one TCP request after another on the listening socket of SrvInit; the code that
// ended the loop (101 when a response cannot be started, 200 after a fatal TCP error).
int32_t KfsServerLoop();
// True while KfsServerLoop handles a request of a TCP client.
bool KfsServingTcp();
// Marks what the request methods run as a TCP client's request, as the server loop does
// while it serves one; for a fuzz target that feeds outside messages to those methods.
void kfs_setservingtcp(bool on);
