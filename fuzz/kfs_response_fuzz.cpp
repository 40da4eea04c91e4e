// A get-list or get-model response from outside: the first input byte chooses the family,
// the rest are the members of the family object (wire order) of a successful response,
// which is converted to host order and run through the process-response methods into a
// result block whose user block holds the caller's variables. Nothing may be read or
// written outside the input and the blocks made.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/blkall.h"
#include "base/memory.h"
#include "datamgmt/dmreq.h"
#include "remotefs/kfsmsg.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfsswap.h"
#include "remotefs/kfstxn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    blkall();
    return ObjRegisterAll() == 0;
  }();
  if (!ready) std::abort();
  if (size < 1 || size > (1u << 20)) return 0;
  const bool gl = (data[0] & 1) != 0;
  // SERVER_RESPONSE { RESULTS { REQOID, RETURNCODE 0, REASONCODE 0 }, family { input } }.
  const auto body = static_cast<int32_t>(size - 1);
  const int32_t family = gl ? oidRSP_GL : oidRSP_GM;
  const int32_t reqid = gl ? oidREQ_GL : oidREQ_GM;
  const int32_t head[] = {8 + 44 + 8 + body, oidSERVER_RESPONSE, 44, oidRSP_RESULTS,
                          12, oidRSP_REQOID, reqid, 12, oidRSP_RETURNCODE, 0,
                          12, oidRSP_REASONCODE, 0, 8 + body, family};
  KFS_MBUF* msg = MsgBufNewSized(static_cast<int32_t>(sizeof head) + body);
  if (msg == nullptr) return 0;
  unsigned char wirehead[sizeof head];
  for (std::size_t i = 0; i < sizeof head / 4; ++i) {
    const auto u = static_cast<uint32_t>(head[i]);
    wirehead[4 * i] = static_cast<unsigned char>(u >> 24);
    wirehead[4 * i + 1] = static_cast<unsigned char>(u >> 16);
    wirehead[4 * i + 2] = static_cast<unsigned char>(u >> 8);
    wirehead[4 * i + 3] = static_cast<unsigned char>(u);
  }
  // A sized buffer is all in use: the response is written into it.
  std::memcpy(msg->data, wirehead, sizeof wirehead);
  if (body > 0) std::memcpy(msg->data + sizeof wirehead, data + 1, static_cast<std::size_t>(body));
  if (TcpSwapMsg(KFS_WIRETOHOST, MsgData(msg), MsgBufUsed(msg)) != 0) {
    MsgFree(msg);
    return 0;
  }
  static std::FILE* const sink = std::fopen("/dev/null", "w");
  std::FILE* const saved = stderr;
  if (sink != nullptr) stderr = sink;
  int32_t count = 0, addr = 0, rc = 0;
  DM_GLBLK glb{oidREQ_GL, 0, &count, &addr, &rc, false};
  DM_GMBLK gmb{oidREQ_GM, &count, &addr, &rc, 0, false};
  KFS_RESULT result{};
  result.reqoid = reqid;
  result.user = gl ? static_cast<void*>(&glb) : static_cast<void*>(&gmb);
  (void)KfsProcessResponse(nullptr, msg, &result);
  stderr = saved;
  if (addr != 0) {
    // Every byte of the block the methods made is readable.
    const auto* b = arena_as<unsigned char>(static_cast<addr32>(addr));
    const int32_t n = gl ? count * 64 : gmb.received;
    unsigned sum = 0;
    for (int32_t i = 0; i < n; ++i) sum += b[i];
    if (sum == 0xFFFFFFFFu) std::abort();
    int32_t zone = 0;
    rlvmem(&zone, addr);
  }
  MsgFree(msg);
  return 0;
}
