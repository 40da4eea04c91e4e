#include "remotefs/kfstxn.h"

#include <cstring>

#include "remotefs/kfsmem.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfsscript.h"
#include "remotefs/kfssrv.h"
#include "remotefs/kfstcp.h"
#include "remotefs/kfstext.h"
#include "remotefs/kfstrace.h"

KFS_SESSSTATS kfs_clistats;
KFS_SESSSTATS kfs_lclstats;
KFS_TIMING kfs_clitiming;

namespace {

// The last transaction's request object id, return code and reason code.
int32_t last_reqoid = 0;
int32_t last_retcode = 0;
int32_t last_reason = 0;
int32_t session_mode = KFS_MODECLIENT;
// Set by KfsRoute when a message came back but its import failed: the response was
// received and is reported as one that could not be processed.
bool import_failed = false;
// In-process server transactions under way. One that runs inside another (a command of
// the outer request sending a request of its own) keeps its own error report and gives
// the outer one back when it ends.
int32_t local_depth = 0;

// Both bits of a message-trace pair set.
bool traced(int32_t bits) {
  return TrcTest(bits) == bits;
}

const KFS_MSG* first_member(const KFS_MBUF* msg) {
  const KFS_MSG* top = MsgData(msg);
  if (top == nullptr || MsgBufUsed(msg) < 16 || ObjLen(top) < 16) return nullptr;
  return ObjFirstMember(top);
}

void unable(const char* kfsname, int32_t code) {
  KfsTrace(kfs_fmt("Unable to accomplish request sent to KFS %s\n", kfsname).c_str());
  KfsTrace(kfs_fmt("reason: %s\n", KfsRcText(code)).c_str());
}

void processing_failed(const char* kfsname, int32_t code) {
  KfsTrace(kfs_fmt("Error processing response message from KFS %s\n", kfsname).c_str());
  KfsTrace(kfs_fmt("reason: %s\n", KfsRcText(code)).c_str());
}

// A request of one family object; null when memory is short.
KFS_MBUF* family_request(int32_t id, const void* data, int32_t datalen) {
  KFS_MBUF* req = MsgNewRequest();
  if (req == nullptr) return nullptr;
  if (ObjAddField(id, data, datalen, req) != 0) {
    MsgFree(req);
    return nullptr;
  }
  return req;
}

int32_t transact_family(const char* kfsname, KFS_MBUF* req, void* user) {
  if (req == nullptr) return KFS_RC_NOMEMORY;
  KFS_RESULT result{};
  result.user = user;
  const int32_t rc = KfsTransact(kfsname, req, &result);
  MsgFree(req);
  return rc;
}

}  // namespace

void kfs_txnstart() {
  kfs_clistats = {};
  kfs_lclstats = {};
  kfs_clitiming = {};
  last_reqoid = last_retcode = last_reason = 0;
  session_mode = KFS_MODECLIENT;
  local_depth = 0;
}

bool KfsIsLocal(const char* kfsname) {
  if (kfsname == nullptr) return false;
  std::size_t n = std::strlen(kfsname);
  while (n > 0 && kfsname[n - 1] == ' ') --n;
  return n == 7 && std::memcmp(kfsname, "*LOCAL*", 7) == 0;
}

int32_t KfsTransact(const char* kfsname, KFS_MBUF* request, KFS_RESULT* result) {
  return KfsRequest(kfsname, request, result, false);
}

int32_t KfsSendMessage(const char* kfsname, KFS_MBUF* message) {
  KFS_RESULT result{};
  return KfsRequest(kfsname, message, &result, true);
}

int32_t KfsRequest(const char* kfsname, KFS_MBUF* request, KFS_RESULT* result, bool wrap) {
  KFS_RESULT own{};
  KFS_RESULT* r = result != nullptr ? result : &own;
  const char* name = kfsname != nullptr ? kfsname : "";
  CliTimesClear(kfs_clitiming);
  r->retcode = 0;
  r->reason = 0;
  if (TrcTest(TRC_TRANSACTIONS) != 0) TrcRequest("Request to   ", name, request);
  const KFS_MSG* first = first_member(request);
  r->reqoid = first != nullptr ? ObjId(first) : 0;
  int32_t code = 0;
  KFS_MBUF* response = nullptr;
  KFS_MBUF* wrapped = nullptr;
  const int32_t status = KfsRoute(name, request, response);
  if (status != 0 && import_failed) {
    processing_failed(name, status);
    r->reason = status;
    r->retcode = code = KFS_RC_UNABLETORECEIVE;
  } else if (status != 0) {
    unable(name, status);
    r->reason = status;
    r->retcode = code = KFS_RC_UNABLETOSEND;
  } else if (response == nullptr) {
    r->reason = KFS_RC_NOMEMORY;
    r->retcode = code = KFS_RC_UNABLETORECEIVE;
  } else {
    KFS_MBUF* processed = response;
    bool ok = true;
    if (wrap) {
      // Only the results object, the response's first member, is processed. A response
      // without members has none to take.
      const KFS_MSG* results = first_member(response);
      if (results == nullptr) {
        processing_failed(name, KFS_RC_INVALIDOBJID);
        r->reason = KFS_RC_INVALIDOBJID;
        r->retcode = code = KFS_RC_UNABLETORECEIVE;
        ok = false;
      } else {
        wrapped = MsgNew(oidSERVER_RESPONSE);
        const int32_t rc = wrapped != nullptr ? MsgCopyObj(wrapped, results) : KFS_RC_NOMEMORY;
        if (rc != 0) {
          unable(name, rc);
          r->reason = rc;
          r->retcode = code = KFS_RC_UNABLETOPERFORM;
          ok = false;
        }
        processed = wrapped;
      }
    }
    if (ok) {
      const double t = KfsNow();
      const int32_t rc = KfsProcessResponse(request, processed, r);
      kfs_clitiming.servicing = KfsElapsed(t);
      if (rc != 0) {
        processing_failed(name, rc);
        r->reason = rc;
        r->retcode = code = KFS_RC_UNABLETORECEIVE;
      } else {
        code = r->retcode;
      }
    }
    CliTxnAccount(kfs_clistats, kfs_clitiming);
    if (TrcTest(TRC_STATS) != 0) CliTxnReport(kfs_clitiming, kfs_clistats.count);
  }
  if (TrcTest(TRC_TRANSACTIONS) != 0) {
    const int32_t words[3] = {r->reqoid, r->retcode, r->reason};
    TrcResult("Response from", name, code, words);
  }
  MsgFree(response);
  MsgFree(wrapped);
  r->top = nullptr;
  last_reqoid = r->reqoid;
  last_retcode = r->retcode;
  last_reason = r->reason;
  return code;
}

int32_t KfsRoute(const char* kfsname, KFS_MBUF* request, KFS_MBUF*& response) {
  response = nullptr;
  import_failed = false;
  const char* name = kfsname != nullptr ? kfsname : "";
  if (traced(5)) TrcMessage(MsgData(request), "Client trace - message to server", name);
  int32_t status = 0;
  if (KfsIsLocal(name)) {
    const double t = KfsNow();
    status = KfsLocalServer(name, request, response);
    kfs_clitiming.waiting = KfsElapsed(t);
  } else {
    double t = KfsNow();
    KFS_MBUF* exported = nullptr;
    status = KfsExport(request, exported);
    kfs_clitiming.exporting = KfsElapsed(t);
    if (status != 0) {
      kfs_clitiming.sending = kfs_clitiming.waiting = kfs_clitiming.receiving =
          kfs_clitiming.importing = 0.0;
    } else {
      KFS_MBUF* received = nullptr;
      status = KfsCliExchange(name, exported, received, kfs_clitiming);
      t = KfsNow();
      if (received != nullptr) {
        KFS_MBUF* imported = nullptr;
        status = KfsImport(received, imported);
        import_failed = status != 0;
        response = imported;
        if (received != imported) MsgFree(received);
      }
      kfs_clitiming.importing = KfsElapsed(t);
      if (exported != request) MsgFree(exported);
    }
  }
  if (response != nullptr && traced(9))
    TrcMessage(MsgData(response), "Client trace - response from server", name);
  return status;
}

int32_t KfsProcessResponse(KFS_MBUF*, KFS_MBUF* response, KFS_RESULT* result) {
  if (result == nullptr) return KFS_RC_INVALIDINPUT;
  result->top = MsgData(response);
  KFS_MCTX ctx;
  ctx.top = result->top;
  ctx.reqoid = result->reqoid;
  ctx.retcode = result->retcode;
  ctx.reason = result->reason;
  ctx.user = result->user;
  const int32_t rc = ObjCallMethod(KFS_MRESPONSE, result->top, &ctx, nullptr);
  result->reqoid = ctx.reqoid;
  result->retcode = ctx.retcode;
  result->reason = ctx.reason;
  return rc;
}

int32_t KfsLocalServer(const char*, KFS_MBUF* request, KFS_MBUF*& response) {
  response = nullptr;
  const bool nested = local_depth > 0 || KfsServingTcp();
  const KFS_ERRRPT outer = kfs_errrpt;
  ++local_depth;
  KFS_SRVTIMING timing;
  SrvTimesClear(timing);
  if (traced(6)) TrcMessage(MsgData(request), "Server trace - message from client", "");
  KFS_MBUF* rsp = nullptr;
  int32_t offset = 0;
  int32_t status = RspSkeleton(rsp, offset);
  if (status != 0) {
    KfsTrace("Not enough memory for local server to proceed\n");
    MemStats("Local server memory statistics");
  } else {
    KFS_MSG* top = MsgData(request);
    if (ObjDataLen(top) <= 0) {
      ErrRptSetReason(KFS_RC_NOREQUEST);
      ErrRptSetCode(KFS_RC_INVALIDREQUEST);
    } else {
      if (TrcTest(TRC_TRANSACTIONS) != 0) TrcRequest("Incoming request to   ", "", request);
      const KFS_MSG* first = first_member(request);
      ErrRptBegin(first != nullptr ? ObjId(first) : 0);
      const double t = KfsNow();
      const int32_t rc = KfsServe(request, rsp);
      timing.servicing = KfsElapsed(t);
      if (rc != 0) {
        ErrRptSetReason(rc);
        ErrRptSetCode(KFS_RC_UNABLETOPERFORM);
      }
    }
    status = RspFinish(rsp, offset);
    if (traced(10)) TrcMessage(MsgData(rsp), "Server trace - response to client", "");
  }
  SrvTxnAccount(kfs_lclstats, timing);
  if (TrcTest(TRC_STATS) != 0) SrvTxnReport(timing, kfs_lclstats.count);
  if (TrcTest(TRC_TRANSACTIONS) != 0) {
    int32_t words[3];
    ErrRptGet(words[0], words[1], words[2]);
    TrcResult("Outgoing response from", "", status, words);
  }
  --local_depth;
  if (nested) kfs_errrpt = outer;
  response = rsp;
  return status;
}

int32_t KfsLastReason() {
  return last_reason;
}

void KfsStatsInit() {
  StatsBegin(kfs_clistats);
  StatsBegin(kfs_lclstats);
}

void KfsStatsReport() {
  KfsPrint("Client session statistics\n");
  StatsReport(kfs_clistats);
  if (kfs_lclstats.count > 0) {
    KfsPrint("Client local server session statistics\n");
    StatsReport(kfs_lclstats);
  }
}

void KfsStatsDump(std::FILE* stream) {
  if (stream == nullptr) return;
  std::fputs("Client session statistics\n", stream);
  StatsDump(stream, kfs_clistats);
  std::fputs("\n", stream);
  std::fputs("Client local server session statistics\n", stream);
  StatsDump(stream, kfs_lclstats);
}

void KfsSetMode(int32_t mode) {
  session_mode = mode;
}

int32_t KfsGetMode() {
  return session_mode;
}

void KfsModeDump(std::FILE* stream) {
  if (stream == nullptr) return;
  std::fputs("Session mode:\n", stream);
  if (session_mode == KFS_MODECLIENT)
    std::fputs("  Client mode\n", stream);
  else if (session_mode == KFS_MODESERVER)
    std::fputs("  Server mode\n", stream);
  else
    std::fprintf(stream, "  unknown: %08X\n", static_cast<unsigned>(session_mode));
}

int32_t KfsVersion(const char* kfsname, int32_t size, char* buffer) {
  KFS_VERSIONBLK blk{oidREQ_VERSION, size, buffer};
  return transact_family(kfsname, family_request(oidREQ_VERSION, nullptr, 0), &blk);
}

int32_t KfsSendCommand(const char* kfsname, const char* line) {
  char cut[73];
  KfsStrCopy(cut, line != nullptr ? line : "", 72);
  KFS_MBUF* req = MsgNewRequest();
  if (req != nullptr && ObjAddPaddedText(oidREQ_CMDPR, cut, req) != 0) {
    MsgFree(req);
    req = nullptr;
  }
  return transact_family(kfsname, req, nullptr);
}

int32_t KfsRemoteTrace(const char* kfsname, int32_t state, int32_t& old) {
  KFS_TRACEBLK blk{oidREQ_TRACE, &old};
  return transact_family(kfsname, family_request(oidREQ_TRACE, &state, 4), &blk);
}

int32_t KfsUserBlock(const KFS_MCTX* ctx, int32_t family, void*& block) {
  block = nullptr;
  if (ctx == nullptr || ctx->user == nullptr) return 0;
  int32_t word = 0;
  std::memcpy(&word, ctx->user, 4);
  if (family == 0 || word != family) return KFS_RC_INVALIDOBJID;
  block = ctx->user;
  return 0;
}

int32_t ReqOidResponse(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  if (ctx == nullptr) return KFS_RC_INVALIDINPUT;
  return ObjGetInt(obj, ctx->reqoid);
}

int32_t RetCodeResponse(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  if (ctx == nullptr) return KFS_RC_INVALIDINPUT;
  return ObjGetInt(obj, ctx->retcode);
}

int32_t ReasonResponse(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  if (ctx == nullptr) return KFS_RC_INVALIDINPUT;
  return ObjGetInt(obj, ctx->reason);
}

int32_t NoopRequest(int32_t, KFS_MSG*, KFS_MCTX*) {
  return 0;
}

int32_t VersionRequest(int32_t, KFS_MSG*, KFS_MCTX* ctx) {
  if (ctx == nullptr) return KFS_RC_INVALIDINPUT;
  return ObjAddPaddedText(oidRSP_VERSION, "1.11", ctx->msg);
}

int32_t VersionResponse(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  if (ctx == nullptr) return KFS_RC_INVALIDINPUT;
  void* user = nullptr;
  const int32_t rc = KfsUserBlock(ctx, oidREQ_VERSION, user);
  if (rc != 0 || user == nullptr) return rc;
  const auto* blk = static_cast<const KFS_VERSIONBLK*>(user);
  return ObjGetText(obj, blk->buffer, blk->size);
}

int32_t CmdprRequest(int32_t, KFS_MSG* obj, KFS_MCTX*) {
  char line[121];
  ObjGetText(obj, line, sizeof line);
  KfsPrint("Command received from client:\n");
  KfsPrint(line);
  return ScrDispatchClient(line);
}

int32_t TraceRequest(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  // A TCP client may not switch on the trace of the server that serves it: every option
  // on would write a line for each socket step until the disk is full.
  if (KfsServingTcp()) return KFS_RC_INVALIDREQUEST;
  if (ctx == nullptr) return KFS_RC_INVALIDINPUT;
  int32_t state = 0;
  ObjGetInt(obj, state);
  const int32_t old = TrcSetState(state);
  return ObjAddField(oidRSP_TRACE, &old, 4, ctx->msg);
}

int32_t TraceResponse(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  if (ctx == nullptr) return KFS_RC_INVALIDINPUT;
  void* user = nullptr;
  const int32_t rc = KfsUserBlock(ctx, oidREQ_TRACE, user);
  if (rc != 0 || user == nullptr) return rc;
  int32_t* old = static_cast<KFS_TRACEBLK*>(user)->old;
  return old != nullptr ? ObjGetInt(obj, *old) : 0;
}
