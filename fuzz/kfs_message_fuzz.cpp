// A received protocol message from outside: the input bytes, held exactly, are converted
// from wire to host order and, when that succeeds, walked with every method slot; then
// converted back, which must give the input again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/blkall.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfssrv.h"
#include "remotefs/kfsswap.h"
#include "remotefs/kfstrace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    blkall();
    // Command lines inside the input are taken as a TCP client's: only markers and dumps
    // run, never a script, a listener, an echo test or a trace change.
    kfs_setservingtcp(true);
    return ObjRegisterAll() == 0;
  }();
  if (!ready) std::abort();
  if (size > (1u << 20)) return 0;
  std::unique_ptr<unsigned char[]> buf(new unsigned char[size == 0 ? 1 : size]);
  if (size > 0) std::memcpy(buf.get(), data, size);
  auto* top = reinterpret_cast<KFS_MSG*>(buf.get());
  const auto n = static_cast<int32_t>(size);
  if (TcpSwapMsg(KFS_WIRETOHOST, top, n) != 0) return 0;
  // The failure reports and printed lines of the walks go to a sink (the streams only: the
  // sanitizers write to the descriptor and stay heard).
  static std::FILE* const sink = std::fopen("/dev/null", "w");
  std::FILE* const saved = stderr;
  std::FILE* const savedout = stdout;
  if (sink != nullptr) stderr = stdout = sink;
  for (int32_t slot = 0; slot <= KFS_MSLOTS; ++slot) {
    KFS_MCTX ctx;
    ctx.top = top;
    (void)ObjWalkMembers(slot, top, &ctx);
  }
  stderr = saved;
  stdout = savedout;
  // A trace request in the input sets the trace state: back to none for the next input.
  kfs_trcstate.state = 0;
  // The walks change nothing here (the request methods append to the context's response,
  // which is none here, and the echo request, the one method that writes into its object,
  // refuses to run without a response),
  // so the way back must give the input bytes.
  if (TcpSwapMsg(KFS_HOSTTOWIRE, top, n) != 0) std::abort();
  if (size > 0 && std::memcmp(buf.get(), data, size) != 0) std::abort();
  return 0;
}
