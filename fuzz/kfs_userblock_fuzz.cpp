// A response from outside against the user block of any request: the first input byte
// chooses the caller's block (that of one of the client's request families, or none),
// the second the request object id the transaction starts with; the rest are members of
// the response, each an id of the class table chosen by one byte (255: an id the table
// does not hold), a length byte (255: two more bytes give it) and that many data bytes (a
// composite's data is read as its members, in host order). The response runs through the
// process-response methods. Afterwards the caller's words other than the variables its
// block names, the block's family word, and every byte of the arena outside those
// variables and the blocks handed over are as they were; a block handed over is live and
// as large as its count says; no block of the protocol is left behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "base/memory.h"
#include "datamgmt/dmreq.h"
#include "remotefs/kfsinit.h"
#include "remotefs/kfsmem.h"
#include "remotefs/kfsmsg.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfssamp.h"
#include "remotefs/kfstxn.h"

namespace {

// The arena's readers: not instrumented, as they read free space too and run over every
// byte of the part in use for each input.
#define NO_ASAN __attribute__((no_sanitize("address", "coverage")))

const int32_t kBlocks[] = {0,         oidREQ_VERSION, oidREQ_TRACE, oidREQ_ECHOTEST, oidREQ_SAMP_ML,
                           oidREQ_GM, oidREQ_PM,      oidREQ_GL,    oidREQ_DM,       oidREQ_QM,
                           oidREQ_CR, oidREQ_SF,      oidREQ_NOOP,  oidREQ_CMDPR};
constexpr int32_t kBlockCount = sizeof kBlocks / sizeof kBlocks[0];

// The caller's variables of every family, in one arena block.
struct Vars {
  int32_t head[4];
  int32_t rc, count, data, list, old, received;
  char version[16];
  unsigned char echo[32];
  KFS_MATTR records[3];
  int32_t tail[4];
};
constexpr unsigned char kFill = 0xA5;

struct Range {
  std::size_t from, to;  // byte offsets from the arena base
};

// The bytes from one offset of the arena to another.
struct Snapshot {
  std::size_t from = 0;
  std::vector<unsigned char> bytes;
};

// Whole words are copied and compared (the ends are multiples of 8 bytes from an aligned
// base); a changed word is looked at byte by byte.
NO_ASAN void snapshot(std::size_t from, std::size_t to, Snapshot& out) {
  const auto* base = reinterpret_cast<const uint64_t*>(arena_base());
  out.from = from & ~std::size_t{7};
  out.bytes.resize(((to + 7) & ~std::size_t{7}) - out.from);
  auto* copy = reinterpret_cast<uint64_t*>(out.bytes.data());
  for (std::size_t w = 0; w < out.bytes.size() / 8; ++w) copy[w] = base[out.from / 8 + w];
}

// The first offset of the snapshot whose byte changed outside the ranges; -1 when none.
NO_ASAN long first_change(const Snapshot& before, const std::vector<Range>& allowed) {
  const unsigned char* base = arena_base();
  const auto* words = reinterpret_cast<const uint64_t*>(base);
  const auto* copy = reinterpret_cast<const uint64_t*>(before.bytes.data());
  for (std::size_t w = 0; w < before.bytes.size() / 8; ++w) {
    if (words[before.from / 8 + w] == copy[w]) continue;
    for (std::size_t i = before.from + 8 * w; i < before.from + 8 * w + 8; ++i) {
      if (base[i] == before.bytes[i - before.from]) continue;
      bool inside = false;
      for (const Range& r : allowed) inside = inside || (i >= r.from && i < r.to);
      if (!inside) return static_cast<long>(i);
    }
  }
  return -1;
}

Range field(const Vars* v, const void* p, std::size_t n) {
  const std::size_t at =
      arena_addr(v) + static_cast<std::size_t>(static_cast<const unsigned char*>(p) -
                                               reinterpret_cast<const unsigned char*>(v));
  return {at, at + n};
}

// The end of what the session's start placed in the arena: the protocol's blocks and the
// caller's variables lie above it.
std::size_t floor_of_protocol = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    blkall();
    floor_of_protocol = arena_stats().top;
    return ObjRegisterAll() == 0;
  }();
  if (!ready) std::abort();
  if (size < 2 || size > (1u << 18)) return 0;
  const int32_t family = kBlocks[data[0] % kBlockCount];
  const int32_t reqoid = kBlocks[data[1] % kBlockCount];

  // SERVER_RESPONSE { RESULTS { REQOID, RETURNCODE 0, REASONCODE 0 }, the members }.
  KFS_MBUF* msg = MsgNew(oidSERVER_RESPONSE);
  KFS_MBUF* results = MsgNew(oidRSP_RESULTS);
  const int32_t zero = 0;
  if (msg == nullptr || results == nullptr ||
      ObjAddField(oidRSP_REQOID, &reqoid, 4, results) != 0 ||
      ObjAddField(oidRSP_RETURNCODE, &zero, 4, results) != 0 ||
      ObjAddField(oidRSP_REASONCODE, &zero, 4, results) != 0 || MsgAppend(msg, results) != 0)
    std::abort();
  for (std::size_t at = 2; at + 2 <= size;) {
    const unsigned sel = data[at];
    std::size_t len = data[at + 1];
    at += 2;
    if (len == 255) {
      if (at + 2 > size) break;
      len = data[at] | (std::size_t{data[at + 1]} << 8);
      at += 2;
    }
    if (len > size - at) len = size - at;
    const int32_t id = sel == 255 ? 999 : kfs_classtable.entries[sel % kfs_classtable.count].id;
    if (ObjAddField(id, data + at, static_cast<int32_t>(len), msg) != 0) std::abort();
    at += len;
  }

  int32_t zone = 0, st = 0;
  const auto vaddr = static_cast<addr32>(ut_getmem(zone, sizeof(Vars), &st));
  if (vaddr == 0) std::abort();
  auto* v = arena_as<Vars>(vaddr);
  std::memset(v, kFill, sizeof(Vars));
  KFS_VERSIONBLK version{oidREQ_VERSION, sizeof v->version, v->version};
  KFS_TRACEBLK trace{oidREQ_TRACE, &v->old};
  KFS_ECHOBLK echo{oidREQ_ECHOTEST, sizeof v->echo, v->echo, &v->received};
  KFS_SAMPBLK samp{oidREQ_SAMP_ML, 3, &v->count, v->records, &v->rc};
  DM_GMBLK gm{oidREQ_GM, &v->count, &v->data, &v->rc, 0, false};
  DM_GLBLK gl{oidREQ_GL, 0, &v->count, &v->list, &v->rc, false};
  DM_RCBLK rc{family, &v->rc};
  void* user = nullptr;
  std::vector<Range> allowed;
  const auto words = [&](std::initializer_list<const int32_t*> ws) {
    for (const int32_t* w : ws) allowed.push_back(field(v, w, 4));
  };
  switch (family) {
    case oidREQ_VERSION:
      user = &version;
      allowed.push_back(field(v, v->version, sizeof v->version));
      break;
    case oidREQ_TRACE:
      user = &trace;
      words({&v->old});
      break;
    case oidREQ_ECHOTEST:
      user = &echo;
      allowed.push_back(field(v, v->echo, sizeof v->echo));
      words({&v->received});
      break;
    case oidREQ_SAMP_ML:
      user = &samp;
      allowed.push_back(field(v, v->records, sizeof v->records));
      words({&v->count, &v->rc});
      break;
    case oidREQ_GM:
      user = &gm;
      words({&v->count, &v->data, &v->rc});
      break;
    case oidREQ_GL:
      user = &gl;
      words({&v->count, &v->list, &v->rc});
      break;
    case oidREQ_PM:
    case oidREQ_DM:
    case oidREQ_QM:
    case oidREQ_CR:
    case oidREQ_SF:
      user = &rc;
      words({&v->rc});
      break;
    default:
      break;
  }
  const int32_t family_word = family;

  int32_t held[5];
  MemStatsGet(held);
  // The arena above the session's start areas and a stretch of the free space above it,
  // where new blocks go.
  static Snapshot before;
  const ArenaStats as = arena_stats();
  const std::size_t stretch = std::size_t{1} << 16;
  snapshot(floor_of_protocol, as.top + stretch < as.reserved ? as.top + stretch : as.reserved,
           before);

  static std::FILE* const sink = std::fopen("/dev/null", "w");
  std::FILE* const saved = stderr;
  if (sink != nullptr) stderr = sink;
  KFS_RESULT result{};
  result.reqoid = reqoid;
  result.user = user;
  (void)KfsProcessResponse(nullptr, msg, &result);
  stderr = saved;

  // The blocks handed over: live, as large as their counts, and theirs to change.
  std::vector<addr32> handed;
  if (family == oidREQ_GM && gm.have_model) {
    const auto a = static_cast<addr32>(v->data);
    if (arena_block_size(a) < static_cast<std::size_t>(gm.received)) std::abort();
    handed.push_back(a);
  }
  if (family == oidREQ_GL && gl.have_list) {
    const auto a = static_cast<addr32>(v->list);
    if (v->count < 0 || arena_block_size(a) < static_cast<std::size_t>(v->count) * 64) std::abort();
    handed.push_back(a);
  }
  for (const addr32 a : handed) allowed.push_back({a, a + arena_block_size(a)});
  if (first_change(before, allowed) >= 0) std::abort();
  // The words of the user block that hold the family.
  if (user != nullptr && std::memcmp(user, &family_word, 4) != 0) std::abort();
  int32_t now[5];
  MemStatsGet(now);
  if (now[0] != held[0] || now[1] != held[1]) std::abort();

  for (const addr32 a : handed) rlvmem(&zone, static_cast<int32_t>(a));
  rlvmem(&zone, static_cast<int32_t>(vaddr));
  MsgFree(msg);
  return 0;
}
