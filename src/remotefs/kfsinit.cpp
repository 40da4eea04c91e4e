#include "remotefs/kfsinit.h"

#include <cstring>

#include "remotefs/kfsmem.h"
#include "remotefs/kfsmsg.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfsscript.h"
#include "remotefs/kfssrv.h"
#include "remotefs/kfsstats.h"
#include "remotefs/kfstcp.h"
#include "remotefs/kfstext.h"
#include "remotefs/kfstrace.h"
#include "remotefs/kfstxn.h"

KFSCA kfs_ca;

void kfs_castart() {
  std::memset(&kfs_ca, 0, sizeof kfs_ca);
  std::strcpy(kfs_ca.initfile, "kfs.ini");
}

void KfsSetInitFile(const char* path) {
  if (path == nullptr) return;
  KfsStrCopy(kfs_ca.initfile, path, KFS_INITFILEMAX);
}

int32_t KfsInit() {
  TrcOpen();
  ErrRptBegin(0);
  int32_t rc = ObjRegisterAll();
  if (rc == 0) {
    kfs_ca.initialised = -1;
    KfsStatsInit();
    SrvStatsBegin();
    if (TrcTest(TRC_MEMORY) != 0) MemStats("Memory state after initialization");
    if (kfs_ca.initfile[0] != '\0') rc = ScrRunFile(kfs_ca.initfile);
  }
  if (rc != 0) {
    ErrRptSetCode(KFS_RC_UNABLETOPERFORM);
    ErrRptSetReason(rc);
  } else {
    ErrRptSetCode(0);
  }
  return rc;
}

int32_t KfsTerm() {
  if (kfs_ca.initialised == 0) return 0;
  const int32_t mode = KfsGetMode();
  if (mode == KFS_MODECLIENT) {
    KfsStatsReport();
  } else if (mode == KFS_MODESERVER) {
    SrvStatsReport();
    KfsStatsReport();
  }
  if (TrcTest(TRC_MEMORY) != 0) MemStats("Memory state at termination");
  const int32_t code = ErrRptCode();
  const int32_t reason = ErrRptReason();
  KfsPrint("\n");
  KfsPrint("KFS session end:\n");
  KfsPrint(kfs_fmt("%s\n", KfsRcText(code)).c_str());
  if (code != 0 && reason != 0) {
    KfsPrint("reason:\n");
    KfsPrint(kfs_fmt("%s\n", KfsRcText(reason)).c_str());
  }
  return code;
}

void KfsInitDump(std::FILE* stream) {
  if (stream == nullptr) return;
  std::fputs("Initialization/Termination module\n", stream);
  std::fprintf(stream, "  Initialized:  %ld\n", static_cast<long>(kfs_ca.initialised));
  std::fprintf(stream, "  Initial command file:  %s\n", kfs_ca.initfile);
}

void KfsDarDump(char* title) {
  std::FILE* out = stdout;
  std::fputs("\n================ DAR Dump ================\n", out);
  std::fputs("         Koltrane File System state\n", out);
  if (title != nullptr) {
    std::fputs(KfsTrimRight(title), out);
    std::fputs("\n", out);
  }
  void (*const dumps[])(std::FILE*) = {KfsInitDump,  KfsModeDump,      MemDump,       MsgBufSubsysDump,
                                       TrcDump,      TcpStateDump,     SrvStatsDump,  KfsStatsDump,
                                       ErrRptDump,   ScrStateDump,     ObjHandlerDump};
  for (const auto dump : dumps) {
    std::fputs("\n", out);
    dump(out);
  }
  std::fputs("\n============ End of DAR Dump =============\n\n", out);
  std::fflush(out);
}

namespace {

void put_word(unsigned char* at, uint32_t value) {
  std::memcpy(at, &value, 4);
}

uint32_t get_word(const unsigned char* at) {
  uint32_t v = 0;
  std::memcpy(&v, at, 4);
  return v;
}

}  // namespace

int32_t KfsEchoTest(const char* kfsname, int32_t iterations, int32_t size) {
  const char* name = kfsname != nullptr ? kfsname : "";
  int32_t code = KFS_RC_NOMEMORY;
  if (size < 1 || size > KFS_MEMMAX - 3) return code;
  const int32_t n = (size + 3) / 4 * 4;
  auto* block = static_cast<unsigned char*>(kfs_getblock(n));
  if (block == nullptr) return code;
  for (int32_t w = 0; w < n / 4; ++w) put_word(block + 4 * w, static_cast<uint32_t>(w));
  KfsPrint(kfs_fmt("Echo testing KFS %s, %ld iterations, %ld bytes\n", name, static_cast<long>(iterations),
                   static_cast<long>(n))
               .c_str());
  int32_t received = 0;
  KFS_ECHOBLK blk{oidREQ_ECHOTEST, n, block, &received};
  for (int32_t i = 1; i <= iterations; ++i) {
    KFS_MBUF* req = MsgNewRequest();
    if (req == nullptr) continue;
    const int32_t added = ObjAddField(oidREQ_ECHOTEST, block, n, req);
    if (added != 0) {
      code = added;
      MsgFree(req);
      continue;
    }
    KfsPrint(kfs_fmt("Echo test %ld\n", static_cast<long>(i)).c_str());
    // A response without an echo object copies nothing back: it counts as 0 bytes.
    received = 0;
    KFS_RESULT result{};
    result.user = &blk;
    code = KfsTransact(name, req, &result);
    if (code != 0) {
      KfsTrace(kfs_fmt("Echo test - failure at iteration %ld\n", static_cast<long>(i)).c_str());
      MsgFree(req);
      break;
    }
    const auto word = static_cast<int32_t>(get_word(block));
    if (word != i)
      KfsTrace(kfs_fmt("Echo test - at iteration %ld,server returned iteration count %ld\n,",
                       static_cast<long>(i), static_cast<long>(word))
                   .c_str());
    if (received != n)
      KfsTrace(kfs_fmt("Echo test - at iteration %ld, server returned %ld bytes  instead of expected %ld\n",
                       static_cast<long>(i), static_cast<long>(received), static_cast<long>(n))
                   .c_str());
    MsgFree(req);
  }
  FreeMem(block);
  return code;
}

int32_t EchoRequest(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  const int32_t len = ObjDataLen(obj);
  if (ctx == nullptr || ctx->msg == nullptr || len < 4) return KFS_RC_INVALIDINPUT;
  unsigned char* data = ObjData(obj);
  put_word(data, get_word(data) + 1U);
  return ObjAddField(oidRSP_ECHOTEST, data, len, ctx->msg);
}

int32_t EchoResponse(int32_t, KFS_MSG* obj, KFS_MCTX* ctx) {
  if (ctx == nullptr) return KFS_RC_INVALIDINPUT;
  void* user = nullptr;
  const int32_t own = KfsUserBlock(ctx, oidREQ_ECHOTEST, user);
  if (own != 0 || user == nullptr) return own;
  const auto* blk = static_cast<const KFS_ECHOBLK*>(user);
  const int32_t len = ObjDataLen(obj);
  int32_t copy = len;
  int32_t rc = 0;
  if (len != blk->expected) {
    KfsTrace(kfs_fmt("Echo test - returned size %ld does not match expected size %ld\n", static_cast<long>(len),
                     static_cast<long>(blk->expected))
                 .c_str());
    copy = len < blk->expected ? len : blk->expected;
    rc = KFS_RC_INVALIDSTATE;
  }
  if (copy > 0) std::memcpy(blk->block, ObjData(obj), static_cast<size_t>(copy));
  if (blk->received != nullptr) *blk->received = copy;
  return rc;
}
