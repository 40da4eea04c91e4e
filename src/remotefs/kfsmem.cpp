#include "remotefs/kfsmem.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "remotefs/kfstext.h"
#include "remotefs/kfstrace.h"

KFS_MEMSTATE kfs_memstate;

namespace {

// What the manager knows of a caller address, so that a check never reads memory it gave
// back or never owned: live blocks with their header values, released ones with their
// negated number until the address is handed out again.
struct BlockInfo {
  int32_t blksize;
  int32_t serial;
  int32_t usersize;
  int32_t check;
};

// The entries by caller address, in pages made on first use: a caller address lies 16
// bytes into a 16-byte aligned arena block, so address / 16 indexes the entries directly.
// An entry with number 0 is no entry (numbers start at 1 and are only ever negated).
class Registry {
 public:
  BlockInfo* find(addr32 a) {
    if (a % 16 != 0) return nullptr;
    const std::size_t page = (a / 16) >> kPageBits;
    if (page >= pages_.size() || pages_[page] == nullptr) return nullptr;
    BlockInfo& e = pages_[page][(a / 16) & kPageMask];
    return e.serial != 0 ? &e : nullptr;
  }

  // Enters or overwrites the entry of a (a caller address).
  void put(addr32 a, const BlockInfo& b) {
    const std::size_t page = (a / 16) >> kPageBits;
    if (page >= pages_.size()) pages_.resize(page + 1);
    if (pages_[page] == nullptr) pages_[page] = std::make_unique<BlockInfo[]>(kPageSize);
    pages_[page][(a / 16) & kPageMask] = b;
  }

  void clear() { pages_.clear(); }

 private:
  static constexpr unsigned kPageBits = 12;
  static constexpr std::size_t kPageSize = std::size_t{1} << kPageBits;
  static constexpr std::size_t kPageMask = kPageSize - 1;
  std::vector<std::unique_ptr<BlockInfo[]>> pages_;
};

Registry& registry() {
  static Registry r;
  return r;
}

// An error goes to the error output and, under MEMORY, into the trace as well.
void report(const std::string& text) {
  KfsTrace(text.c_str());
  if (TrcTest(TRC_MEMORY) != 0) TrcWrite(text.c_str());
}

void trace(const std::string& text) {
  if (TrcTest(TRC_MEMORY) != 0) TrcWrite(text.c_str());
}

int32_t blocksize(int32_t size) {
  return (size + KFS_MEMHDR + KFS_MEMINCR - 1) / KFS_MEMINCR * KFS_MEMINCR;
}

void put_header(addr32 hdr, const BlockInfo& b) {
  int32_t w[4] = {b.blksize, b.serial, b.usersize, b.check};
  std::memcpy(arena_ptr(hdr), w, sizeof w);
}

int32_t header_check(addr32 hdr) {
  int32_t w = 0;
  std::memcpy(&w, static_cast<unsigned char*>(arena_ptr(hdr)) + 12, 4);
  return w;
}

void add_user(int32_t d) {
  kfs_memstate.usermem += d;
  if (kfs_memstate.usermem > kfs_memstate.userhigh) kfs_memstate.userhigh = kfs_memstate.usermem;
}

void add_total(int32_t d) {
  kfs_memstate.totalmem += d;
  if (kfs_memstate.totalmem > kfs_memstate.totalhigh)
    kfs_memstate.totalhigh = kfs_memstate.totalmem;
}

// A check word that is unlikely to stand by chance before a foreign block.
int32_t choose_authword() {
  const auto t = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  uint64_t x = t ^ (static_cast<uint64_t>(getpid()) << 32) ^ 0x9e3779b97f4a7c15ull;
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  auto w = static_cast<int32_t>(static_cast<uint32_t>(x));
  if (w == -1 || w == 0) w = 0x4b465321;
  return w;
}

// The registry entry of a caller address, or null for an address it never gave out.
BlockInfo* lookup(const void* block) {
  return registry().find(arena_addr(block));
}

// Clears a block's bytes after its header (at most the first `written` of them) and gives
// the block back: nothing a block held (a password, a model) stays in free memory.
void release(addr32 hdr, std::size_t written = SIZE_MAX) {
  const std::size_t size = arena_block_size(hdr);
  if (size > static_cast<std::size_t>(KFS_MEMHDR))
    explicit_bzero(static_cast<unsigned char*>(arena_ptr(hdr)) + KFS_MEMHDR,
                   std::min(size - KFS_MEMHDR, written));
  int32_t z = 0;
  rlvmem(&z, static_cast<int32_t>(hdr));
}

}  // namespace

void kfs_memstart() {
  kfs_memstate = KFS_MEMSTATE{-1, 0, 0, 0, 0, 0, 0};
  registry().clear();
}

int32_t GetMem(int32_t size) {
  if (kfs_memstate.authword == -1) kfs_memstate.authword = choose_authword();
  if (size < 1 || size > KFS_MEMMAX) {
    report(kfs_fmt("memory request error - invalid length value: %ld bytes\n",
                   static_cast<long>(size)));
    return 0;
  }
  const int32_t blk = blocksize(size);
  if (TrcTest(TRC_MEMORY) != 0)
    trace(kfs_fmt("GetMem,     #%ld, size %ld, user size %ld\n",
                  static_cast<long>(kfs_memstate.highserial) + 1, static_cast<long>(blk),
                  static_cast<long>(size)));
  int32_t st = 0;
  const auto hdr = static_cast<addr32>(ut_getmem(0, blk, &st));
  if (hdr == 0) {
    report(kfs_fmt("memory error - unable to allocate %ld bytes\n", static_cast<long>(blk)));
    return 0;
  }
  const BlockInfo b{blk, ++kfs_memstate.highserial, size, kfs_memstate.authword};
  put_header(hdr, b);
  registry().put(hdr + KFS_MEMHDR, b);
  ++kfs_memstate.blocks;
  add_user(size);
  add_total(blk);
  return static_cast<int32_t>(hdr + KFS_MEMHDR);
}

void* kfs_getblock(int32_t size) {
  return arena_ptr(static_cast<addr32>(GetMem(size)));
}

void* ReallocMem(void* block, int32_t size) {
  if (block == nullptr) {
    report("memory request error - null pointer passed to ReallocMem\n");
    return nullptr;
  }
  if (size < 1 || size > KFS_MEMMAX) {
    report(kfs_fmt("memory request error - invalid realloc length value: %ld bytes\n",
                   static_cast<long>(size)));
    return nullptr;
  }
  BlockInfo* b = lookup(block);
  const addr32 user = arena_addr(block);
  if (b == nullptr || (b->serial > 0 && header_check(user - KFS_MEMHDR) != kfs_memstate.authword) ||
      b->check != kfs_memstate.authword) {
    report("memory error - attempt to reallocate memory not acquired by GetMem\n");
    return nullptr;
  }
  if (b->serial <= 0) {
    report(kfs_fmt(
        "memory error - attempt to reallocate memory block #%ld previously freed by FreeMem\n",
        -static_cast<long>(b->serial)));
    return nullptr;
  }
  const int32_t blk = blocksize(size);
  if (TrcTest(TRC_MEMORY) != 0) {
    trace(kfs_fmt("ReallocMem, #%ld, from size %ld, user size %ld\n", static_cast<long>(b->serial),
                  static_cast<long>(b->blksize), static_cast<long>(b->usersize)));
    trace(kfs_fmt("       to:            size %ld, user size %ld\n", static_cast<long>(blk),
                  static_cast<long>(size)));
  }
  addr32 hdr = user - KFS_MEMHDR;
  if (blk > b->blksize && arena_grows_in_place(hdr, static_cast<std::size_t>(blk))) {
    // Growing where it stands leaves nothing behind.
    int32_t st = 0;
    if (ut_growtab(0, static_cast<int32_t>(hdr), blk, &st) == 0) {
      report(kfs_fmt("memory error - unable to reallocate %ld bytes\n", static_cast<long>(blk)));
      return nullptr;
    }
  } else if (blk > b->blksize) {
    // A block that must move is a new one: the bytes are copied and the old place is
    // cleared before it is given back, so that what it held (a request's password) is not
    // left behind in free memory.
    int32_t st = 0;
    const auto moved = static_cast<addr32>(ut_getmem(0, blk, &st));
    if (moved == 0) {
      report(kfs_fmt("memory error - unable to reallocate %ld bytes\n", static_cast<long>(blk)));
      return nullptr;
    }
    std::memcpy(arena_ptr(moved), arena_ptr(hdr), static_cast<std::size_t>(b->blksize));
    release(hdr);
    hdr = moved;
  }
  BlockInfo nb = *b;
  add_user(size - nb.usersize);
  add_total(blk - nb.blksize);
  nb.blksize = blk;
  nb.usersize = size;
  put_header(hdr, nb);
  if (hdr + KFS_MEMHDR != user) {
    // The old address was given back by the move.
    b->serial = -b->serial;
  }
  registry().put(hdr + KFS_MEMHDR, nb);
  return arena_ptr(hdr + KFS_MEMHDR);
}

namespace {

void free_block(const void* block, std::size_t written) {
  if (block == nullptr) return;
  BlockInfo* b = lookup(block);
  const addr32 user = arena_addr(block);
  if (b == nullptr || b->check != kfs_memstate.authword ||
      (b->serial > 0 && header_check(user - KFS_MEMHDR) != kfs_memstate.authword)) {
    report("memory error - attempt to free memory not acquiredby GetMem\n");
    return;
  }
  if (b->serial <= 0) {
    report(kfs_fmt("memory error - attempt to free memory block #%ld previously freed by FreeMem\n",
                   -static_cast<long>(b->serial)));
    return;
  }
  if (TrcTest(TRC_MEMORY) != 0)
    trace(kfs_fmt("FreeMem,    #%ld, size %ld, user size %ld\n", static_cast<long>(b->serial),
                  static_cast<long>(b->blksize), static_cast<long>(b->usersize)));
  b->serial = -b->serial;
  put_header(user - KFS_MEMHDR, *b);
  release(user - KFS_MEMHDR, written);
  --kfs_memstate.blocks;
  kfs_memstate.usermem -= b->usersize;
  kfs_memstate.totalmem -= b->blksize;
}

}  // namespace

void FreeMem(const void* block) {
  free_block(block, SIZE_MAX);
}

void kfs_freewritten(const void* block, int32_t written) {
  free_block(block, written < 0 ? 0 : static_cast<std::size_t>(written));
}

void MemStatsGet(int32_t out[5]) {
  out[0] = kfs_memstate.blocks;
  out[1] = kfs_memstate.usermem;
  out[2] = kfs_memstate.userhigh;
  out[3] = kfs_memstate.totalmem;
  out[4] = kfs_memstate.totalhigh;
}

namespace {

// The five counter lines, each formatted from a fixed format.
std::string counter_lines() {
  const KFS_MEMSTATE& s = kfs_memstate;
  return kfs_fmt("    Blocks allocated:       %ld\n", static_cast<long>(s.blocks)) +
         kfs_fmt("    User memory allocated:  %ld\n", static_cast<long>(s.usermem)) +
         kfs_fmt("    User high-water mark:   %ld\n", static_cast<long>(s.userhigh)) +
         kfs_fmt("    Total memory allocated: %ld\n", static_cast<long>(s.totalmem)) +
         kfs_fmt("    Total high-water mark:  %ld\n", static_cast<long>(s.totalhigh));
}

}  // namespace

void MemStats(const char* title) {
  TrcWrite(kfs_fmt("Memory Stats: %s\n", title == nullptr ? "" : title).c_str());
  const std::string lines = counter_lines();
  std::size_t at = 0;
  while (at < lines.size()) {
    const std::size_t nl = lines.find('\n', at);
    TrcWrite(lines.substr(at, nl + 1 - at).c_str());
    at = nl + 1;
  }
}

void MemDump(std::FILE* stream) {
  std::FILE* f = stream == nullptr ? stdout : stream;
  std::string s = "KFS Memory Management\n" + counter_lines();
  s += kfs_fmt("    Authentication word:    %08X\n", static_cast<unsigned>(kfs_memstate.authword));
  s += kfs_fmt("    Highest serial number:  %ld\n", static_cast<long>(kfs_memstate.highserial));
  s += kfs_fmt("    Allocation increment:   %d bytes\n", KFS_MEMINCR);
  std::fwrite(s.data(), 1, s.size(), f);
  std::fflush(f);
}
