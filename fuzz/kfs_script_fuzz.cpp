// A message written in a command script, from outside: the input is read as script lines
// with the formatted-read methods, the way the script command reads a message; a message
// that reads is dumped again. Every run ends with a code and gives back all it took.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/blkall.h"
#include "fuzz_support.h"
#include "remotefs/kfsmem.h"
#include "remotefs/kfsmsg.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfsparse.h"
#include "remotefs/kfstrace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzz_quiet();
    blkall();
    return ObjRegisterAll() == 0;
  }();
  if (!ready) std::abort();
  if (size == 0 || size > (1u << 16)) return 0;
  std::string script(reinterpret_cast<const char*>(data), size);
  std::FILE* in = fmemopen(script.data(), script.size(), "r");
  if (in == nullptr) return 0;
  static std::FILE* const sink = std::fopen("/dev/null", "w");
  std::FILE* const saved = stderr;
  if (sink != nullptr) stderr = sink;
  int32_t before[5];
  MemStatsGet(before);
  KFS_MSG header{};
  if (ParseHeader(in, header) == 0) {
    KFS_MBUF* msg = MsgBufNew();
    if (msg == nullptr) std::abort();
    KFS_MCTX ctx;
    ctx.stream = in;
    ctx.length = ObjLen(&header);
    ctx.objid = ObjId(&header);
    ctx.target = msg;
    if (ObjCallMethod(KFS_MREAD, &header, &ctx, nullptr) == 0) {
      // What was read is a well-formed tree that dumps whole.
      if (msg->used < 8 || ObjLen(MsgData(msg)) != msg->used) std::abort();
      KFS_MCTX out;
      out.top = MsgData(msg);
      out.stream = sink;
      (void)ObjCallMethod(KFS_MDUMP, MsgData(msg), &out, nullptr);
    }
    MsgFree(msg);
  }
  int32_t after[5];
  MemStatsGet(after);
  if (after[0] != before[0]) std::abort();
  stderr = saved;
  std::fclose(in);
  return 0;
}
