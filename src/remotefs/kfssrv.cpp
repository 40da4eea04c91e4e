/*
 * Runs the server's transaction cycle: receive a request, import it, serve it, finish the
 * response, export it and send it, until a fatal TCP code ends the loop. A response starts with a
 * placeholder results object, which RspFinish overwrites with the outcome once the request has
 * been handled. The outcome travels through one global error report, which RspSkeleton clears for
 * each transaction and the loop fills when a step fails. A separate shared flag tells other code
 * whether a TCP client's request is being handled.
 */
#include "remotefs/kfssrv.h"

#include <cstring>

#include "remotefs/kfsmem.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfsstats.h"
#include "remotefs/kfstcp.h"
#include "remotefs/kfstext.h"
#include "remotefs/kfstrace.h"

KFS_ERRRPT kfs_errrpt;

namespace {

bool serving_tcp = false;

// Bytes of a results object: its header and three integer objects.
constexpr int32_t kResultsLen = 8 + 3 * 12;

// Copying with memcpy means the target needs no alignment; the bytes keep the host's order.
void put_word(unsigned char* at, int32_t offset, int32_t value) {
  std::memcpy(at + offset, &value, 4);
}

// Ties the flag to a scope, so it is cleared however that scope is left.
struct ServingTcp {
  ServingTcp() { serving_tcp = true; }
  ~ServingTcp() { serving_tcp = false; }
};

// The id of the first member of the message's top object; 0 when it has none.
int32_t first_member_id(const KFS_MBUF* msg) {
  // The top header and one member header take 8 bytes each, so both the bytes in use and the
  // object's own length must reach 16 before a member's id is read.
  const KFS_MSG* top = MsgData(msg);
  if (top == nullptr || MsgBufUsed(msg) < 16 || ObjLen(top) < 16) return 0;
  return ObjId(ObjFirstMember(top));
}

int32_t run(int32_t slot, KFS_MBUF* message, KFS_MBUF*& out) {
  out = nullptr;
  KFS_MCTX ctx;
  ctx.top = MsgData(message);
  ctx.msg = message;
  const int32_t rc = ObjCallMethod(slot, ctx.top, &ctx, nullptr);
  // The method may leave a different message in ctx.msg, so out can be a new message or the one
  // passed in; after a failure it stays null.
  if (rc == 0) out = ctx.msg;
  return rc;
}

}  // namespace

void kfs_srvstart() {
  kfs_errrpt = {};
  serving_tcp = false;
}

bool KfsServingTcp() {
  return serving_tcp;
}

void kfs_setservingtcp(bool on) {
  serving_tcp = on;
}

void ErrRptBegin(int32_t reqoid) {
  kfs_errrpt = {reqoid, 0, 0};
}

void ErrRptGet(int32_t& reqoid, int32_t& retcode, int32_t& reason) {
  reqoid = kfs_errrpt.reqoid;
  retcode = kfs_errrpt.retcode;
  reason = kfs_errrpt.reason;
}

void ErrRptSetCode(int32_t code) {
  kfs_errrpt.retcode = code;
}

void ErrRptSetReason(int32_t code) {
  kfs_errrpt.reason = code;
}

int32_t ErrRptCode() {
  return kfs_errrpt.retcode;
}

int32_t ErrRptReason() {
  return kfs_errrpt.reason;
}

KFS_MBUF* ErrRptObject() {
  KFS_MBUF* msg = MsgNew(oidRSP_RESULTS);
  if (msg == nullptr) return nullptr;
  const int32_t values[3][2] = {{oidRSP_REQOID, kfs_errrpt.reqoid},
                                {oidRSP_RETURNCODE, kfs_errrpt.retcode},
                                {oidRSP_REASONCODE, kfs_errrpt.reason}};
  for (const auto& v : values) {
    KFS_MSG* obj = ObjNew(v[0], &v[1], 4);
    if (obj == nullptr || MsgAppendObj(msg, obj) != 0) {
      // An object that was not appended is still owned here, so it is freed apart from the
      // message.
      ObjFree(obj);
      MsgFree(msg);
      return nullptr;
    }
  }
  return msg;
}

void ErrRptDump(std::FILE* stream) {
  if (stream == nullptr) return;
  std::fputs("Current error report\n", stream);
  std::fprintf(stream, "  request object ID:   %s\n", ObjClassName(kfs_errrpt.reqoid));
  std::fprintf(stream, "  return code:         %s\n", KfsRcName(kfs_errrpt.retcode));
  std::fprintf(stream, "  reason code:         %s\n", KfsRcName(kfs_errrpt.reason));
}

int32_t RspSkeleton(KFS_MBUF*& response, int32_t& offset) {
  response = nullptr;
  offset = 0;
  ErrRptBegin(0);
  KFS_MBUF* results = ErrRptObject();
  if (results == nullptr) return KFS_RC_NOMEMORY;
  KFS_MBUF* rsp = MsgNew(oidSERVER_RESPONSE);
  // The -2 stands for a failed MsgNew, so the one test below covers both failures.
  const int32_t at = rsp != nullptr ? MsgAppendAt(rsp, results) : -2;
  if (at < 1) {
    // The append takes the results message over only when it succeeds.
    MsgFree(rsp);
    MsgFree(results);
    return KFS_RC_NOMEMORY;
  }
  response = rsp;
  offset = at;
  return 0;
}

int32_t RspFinish(KFS_MBUF* response, int32_t offset) {
  // The results object of ErrRptObject, laid out on the stack: every transaction
  // finishes its response, and this needs no allocation that could fail.
  unsigned char image[kResultsLen];
  put_word(image, 0, kResultsLen);
  put_word(image, 4, oidRSP_RESULTS);
  const int32_t values[3][2] = {{oidRSP_REQOID, kfs_errrpt.reqoid},
                                {oidRSP_RETURNCODE, kfs_errrpt.retcode},
                                {oidRSP_REASONCODE, kfs_errrpt.reason}};
  // Members start at 8, 20 and 32; for i = 1 the length, id and value go to 20, 24 and 28. The 44
  // bytes match the placeholder's layout, which lets them replace it in place.
  for (int i = 0; i < 3; ++i) {
    put_word(image, 8 + 12 * i, 12);
    put_word(image, 12 + 12 * i, values[i][0]);
    put_word(image, 16 + 12 * i, values[i][1]);
  }
  return MsgBufOverwrite(response, offset, image, kResultsLen);
}

int32_t KfsImport(KFS_MBUF* message, KFS_MBUF*& imported) {
  return run(KFS_MIMPORT, message, imported);
}

int32_t KfsExport(KFS_MBUF* message, KFS_MBUF*& exported) {
  return run(KFS_MEXPORT, message, exported);
}

// A ctx.msg changed by the method is not handed back, so handlers must extend the response they
// are given.
int32_t KfsServe(KFS_MBUF* request, KFS_MBUF* response) {
  KFS_MCTX ctx;
  ctx.top = MsgData(request);
  ctx.msg = response;
  return ObjCallMethod(KFS_MREQUEST, ctx.top, &ctx, nullptr);
}

int32_t ReqWalkMembers(int32_t slot, KFS_MSG* composite, KFS_MCTX* ctx) {
  return ObjWalkMembers(slot, composite, ctx);
}

int32_t KfsServerLoop() {
  int32_t code = 0;
  do {
    KFS_SRVTIMING timing;
    SrvTimesClear(timing);
    KFS_MBUF* request = nullptr;
    KFS_MBUF* imported = nullptr;
    KFS_MBUF* response = nullptr;
    KFS_MBUF* exported = nullptr;
    int32_t offset = 0;
    code = RspSkeleton(response, offset);
    if (code != 0) {
      KfsTrace("Not enough memory for server to proceed\n");
      MemStats("Server memory statistics at termination");
      // Nothing needs freeing here: RspSkeleton leaves response null when it fails, and the other
      // messages do not exist yet.
      return code;
    }
    const ServingTcp serving;
    // A message the transport refused (a length that cannot be one, a short read) is
    // one not received: its bytes are never processed.
    code = KfsSrvReceive(request, timing);
    if (code == 0) {
      const KFS_MSG* top = MsgData(request);
      if (ObjDataLen(top) > 0) {
        if (TrcTest(TRC_TRANSACTIONS) != 0) TrcRequest("Incoming request to     ", "", request);
        ErrRptBegin(first_member_id(request));
        double t = KfsNow();
        code = KfsImport(request, imported);
        timing.importing = KfsElapsed(t);
        if (code != 0) {
          // The reason keeps the step's own code, while the return code tells which stage failed.
          ErrRptSetReason(code);
          ErrRptSetCode(KFS_RC_INVALIDREQUEST);
        } else {
          if (TrcTest(6) == 6)
            TrcMessage(MsgData(imported), "Server trace - request from client", "");
          t = KfsNow();
          code = KfsServe(imported, response);
          timing.servicing = KfsElapsed(t);
          if (code != 0) {
            ErrRptSetReason(code);
            ErrRptSetCode(KFS_RC_UNABLETOPERFORM);
          }
        }
      } else {
        code = KFS_RC_NOREQUEST;
        ErrRptSetReason(code);
        ErrRptSetCode(KFS_RC_INVALIDREQUEST);
      }
    } else {
      ErrRptSetReason(code);
      ErrRptSetCode(KFS_RC_UNABLETORECEIVE);
    }
    if (code != KFS_RC_TCPFATAL) {
      // Overwriting code here drops a failed import or service as a loop result: the client learns
      // of it from the response, and the server goes on.
      code = RspFinish(response, offset);
      if (TrcTest(10) == 10)
        TrcMessage(MsgData(response), "Server trace - response to client", "");
      const double t = KfsNow();
      const int32_t ex = code == 0 ? KfsExport(response, exported) : code;
      timing.exporting = KfsElapsed(t);
      if (ex == 0) {
        code = KfsSrvSend(exported, timing);
      } else {
        code = ex;
        KfsTrace("Server error exporting response");
        KfsTrace(KfsRcText(code));
        KfsTrace("Unable to return a response to client");
        TcpSrvClose();
      }
    }
    SrvTxnAccount(kfs_srvstats, timing);
    if (TrcTest(TRC_STATS) != 0) SrvTxnReport(timing, kfs_srvstats.count);
    if (TrcTest(TRC_TRANSACTIONS) != 0) {
      const int32_t words[3] = {kfs_errrpt.reqoid, kfs_errrpt.retcode, kfs_errrpt.reason};
      TrcResult("Outgoing response from ", "", code, words);
    }
    // Import and export may hand back the message they were given; comparing the pointers keeps it
    // from being freed twice.
    if (imported != request) MsgFree(imported);
    MsgFree(request);
    if (exported != response) MsgFree(exported);
    MsgFree(response);
    int32_t stats[5];
    MemStatsGet(stats);
    if (stats[0] > 2) KfsTrace("Memory leak detected\n");
    if (TrcTest(TRC_MEMORY) != 0) MemStats("Memory state after transaction");
  } while (code != KFS_RC_TCPFATAL);
  return code;
}
