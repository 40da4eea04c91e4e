#include "base/arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TAVRIN_POISON(p, n) __asan_poison_memory_region((p), (n))
#define TAVRIN_UNPOISON(p, n) __asan_unpoison_memory_region((p), (n))
#else
#define TAVRIN_POISON(p, n) ((void)(p), (void)(n))
#define TAVRIN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr std::size_t kReserve = arena_reserve_bytes;
constexpr std::size_t kAlign = 16;
constexpr std::size_t kFirst = 64;  // offsets below this are never handed out
constexpr std::size_t kPoisonStep = std::size_t{1} << 22;

std::size_t round_up(std::size_t n) {
  return (n + kAlign - 1) & ~(kAlign - 1);
}

struct Block {
  uint32_t size;   // rounded size owned
  uint32_t asked;  // bytes asked for
};

// Live blocks by address value: an open-addressing table with linear probing and
// backward-shift deletion, so allocation and release take no heap node of their own.
// Address value 0 is never a block and marks an empty slot.
class LiveTable {
 public:
  struct Slot {
    addr32 key;
    Block block;
  };

  Block* find(addr32 a) {
    if (a == 0 || slots_.empty()) return nullptr;
    for (std::size_t i = home(a);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.key == a) return &s.block;
      if (s.key == 0) return nullptr;
    }
  }
  const Block* find(addr32 a) const { return const_cast<LiveTable*>(this)->find(a); }

  // a is not in the table.
  void emplace(addr32 a, Block b) {
    if ((count_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 1024 : 2 * slots_.size());
    std::size_t i = home(a);
    while (slots_[i].key != 0) i = (i + 1) & mask_;
    slots_[i] = Slot{a, b};
    ++count_;
  }

  void erase(addr32 a) {
    if (a == 0 || slots_.empty()) return;
    std::size_t i = home(a);
    while (slots_[i].key != a) {
      if (slots_[i].key == 0) return;
      i = (i + 1) & mask_;
    }
    // Close the gap: move back every later entry of the run that may live at i.
    for (std::size_t j = (i + 1) & mask_; slots_[j].key != 0; j = (j + 1) & mask_) {
      std::size_t h = home(slots_[j].key);
      bool movable = i <= j ? (h <= i || h > j) : (h <= i && h > j);
      if (movable) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = Slot{0, Block{0, 0}};
    --count_;
  }

  std::size_t size() const { return count_; }

  template <typename F>
  void for_each(F f) const {
    for (const Slot& s : slots_)
      if (s.key != 0) f(s.key, s.block);
  }

  void clear() {
    std::fill(slots_.begin(), slots_.end(), Slot{0, Block{0, 0}});
    count_ = 0;
  }

 private:
  std::size_t home(addr32 a) const {
    // Blocks are 16-byte aligned; Fibonacci hashing of the block number.
    return static_cast<std::size_t>(((uint64_t{a} >> 4) * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
  }

  void rehash(std::size_t n) {
    std::vector<Slot> old(n, Slot{0, Block{0, 0}});
    old.swap(slots_);
    mask_ = n - 1;
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(n));
    count_ = 0;
    for (const Slot& s : old)
      if (s.key != 0) emplace(s.key, s.block);
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  std::size_t mask_ = 0;
  unsigned shift_ = 64;
};

// Nodes of the free-run trees come from a free list of their own: runs are entered and
// removed on nearly every allocation and release, and a heap call per node cost more than
// the tree work. Nodes given back are kept for the next run (the arena is never destroyed).
template <class T>
struct NodePool {
  using value_type = T;
  NodePool() = default;
  template <class U>
  explicit NodePool(const NodePool<U>&) {}

  T* allocate(std::size_t n) {
    static_assert(sizeof(T) >= sizeof(Spare) && alignof(T) >= alignof(Spare));
    if (n == 1 && spare() != nullptr) {
      Spare* s = spare();
      spare() = s->next;
      return reinterpret_cast<T*>(s);
    }
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) {
    if (n != 1) {
      ::operator delete(p);
      return;
    }
    auto* s = reinterpret_cast<Spare*>(p);
    s->next = spare();
    spare() = s;
  }
  template <class U>
  bool operator==(const NodePool<U>&) const {
    return true;
  }

 private:
  struct Spare {
    Spare* next;
  };
  static Spare*& spare() {
    static Spare* head = nullptr;
    return head;
  }
};

using FreeRuns =
    std::map<addr32, uint32_t, std::less<addr32>, NodePool<std::pair<const addr32, uint32_t>>>;
using RunsBySize = std::set<std::pair<uint32_t, addr32>, std::less<std::pair<uint32_t, addr32>>,
                            NodePool<std::pair<uint32_t, addr32>>>;

class Arena {
 public:
  Arena() {
    void* p = mmap(nullptr, kReserve, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) {
      std::fputs("engine arena: cannot reserve address space\n", stderr);
      std::abort();
    }
    // Large pages where the system offers them: a model of 10^6 elements spans hundreds of
    // megabytes, and a walk in element order then misses the translation cache far less.
    madvise(p, kReserve, MADV_HUGEPAGE);
    base_ = static_cast<unsigned char*>(p);
    top_ = kFirst;
    limit_ = kReserve;
    poisoned_to_ = 0;
    poison_ahead();
  }

  unsigned char* base() const { return base_; }

  addr32 alloc(std::size_t n) {
    if (injected_failure()) return 0;
    return take(n);
  }

  void release(addr32 a) {
    Block* it = used_.find(a);
    if (it == nullptr) return;
    std::size_t size = it->size;
    in_use_ -= size;
    used_.erase(a);
    TAVRIN_POISON(base_ + a, size);
    add_free(a, size);
  }

  addr32 grow(addr32 a, std::size_t n) {
    if (a == 0) return alloc(n);
    Block* it = used_.find(a);
    if (it == nullptr) return 0;
    if (injected_failure()) return 0;
    if (n == 0) n = 1;
    std::size_t want = round_up(n);
    std::size_t have = it->size;
    if (want > UINT32_MAX) return 0;
    const Fit fit = fit_of(a, *it, want);
    if (fit == Fit::kShrink) {
      // Shrink in place; the tail goes back to the free space.
      if (have - want >= kAlign) {
        it->size = static_cast<uint32_t>(want);
        in_use_ -= have - want;
        TAVRIN_POISON(base_ + a + want, have - want);
        add_free(a + static_cast<addr32>(want), have - want);
      }
      set_asked(a, *it, n);
      return a;
    }
    std::size_t end = a + have;
    std::size_t extra = want - have;
    if (fit == Fit::kTop) {
      top_ += extra;
      poison_ahead();
      it->size = static_cast<uint32_t>(want);
      in_use_ += extra;
      set_asked(a, *it, n);
      return a;
    }
    if (fit == Fit::kNextRun) {
      auto f = free_.find(static_cast<addr32>(end));
      std::size_t fsize = f->second;
      remove_free(f);
      if (fsize > extra) add_free(static_cast<addr32>(end + extra), fsize - extra);
      it->size = static_cast<uint32_t>(want);
      in_use_ += extra;
      set_asked(a, *it, n);
      return a;
    }
    std::size_t old_asked = it->asked;
    addr32 b = take(n);
    if (b == 0) return 0;
    std::memcpy(base_ + b, base_ + a, old_asked < n ? old_asked : n);
    release(a);
    return b;
  }

  bool grows_in_place(addr32 a, std::size_t n) const {
    const Block* it = used_.find(a);
    if (it == nullptr) return false;
    std::size_t want = round_up(n == 0 ? 1 : n);
    return want <= UINT32_MAX && fit_of(a, *it, want) != Fit::kMove;
  }

  std::size_t size_of(addr32 a) const {
    const Block* it = used_.find(a);
    return it == nullptr ? 0 : it->asked;
  }

  ArenaStats stats() const {
    return ArenaStats{kReserve, limit_, top_, in_use_, used_.size(), free_.size()};
  }

  void set_limit(std::size_t bytes) {
    limit_ = (bytes == 0 || bytes > kReserve) ? kReserve : bytes;
  }

  void fail_after(int n) { fail_countdown_ = n; }

  void reset() {
    used_.for_each([this](addr32 a, const Block& b) { TAVRIN_POISON(base_ + a, b.size); });
    used_.clear();
    free_.clear();
    by_size_.clear();
    // Give the touched pages back so the next test starts from zero-filled memory.
    TAVRIN_UNPOISON(base_, poisoned_to_);
    std::size_t touched = (poisoned_to_ + 4095) & ~std::size_t{4095};
    madvise(base_, touched, MADV_DONTNEED);
    top_ = kFirst;
    in_use_ = 0;
    poisoned_to_ = 0;
    limit_ = kReserve;
    fail_countdown_ = -1;
    poison_ahead();
  }

 private:
  // Where a live block resized to want (rounded) bytes goes: it shrinks or keeps its size,
  // grows into the untouched space at the top, grows into the free run after it, or moves.
  enum class Fit { kShrink, kTop, kNextRun, kMove };
  Fit fit_of(addr32 a, const Block& b, std::size_t want) const {
    if (want <= b.size) return Fit::kShrink;
    std::size_t end = a + b.size;
    std::size_t extra = want - b.size;
    if (end == top_) return top_ + extra <= limit_ ? Fit::kTop : Fit::kMove;
    auto f = free_.find(static_cast<addr32>(end));
    return f != free_.end() && f->second >= extra ? Fit::kNextRun : Fit::kMove;
  }

  bool injected_failure() {
    if (fail_countdown_ < 0) return false;
    if (fail_countdown_ == 0) {
      fail_countdown_ = -1;
      return true;
    }
    --fail_countdown_;
    return false;
  }

  addr32 take(std::size_t n) {
    if (n == 0) n = 1;
    std::size_t want = round_up(n);
    if (want > UINT32_MAX) return 0;
    auto fit = by_size_.lower_bound({static_cast<uint32_t>(want), 0});
    addr32 a;
    if (fit != by_size_.end()) {
      a = fit->second;
      std::size_t fsize = fit->first;
      auto run = free_.find(a);
      by_size_.erase(fit);
      if (fsize > want) {
        // The rest of the run stays free in the same order: it lies between the block just
        // taken and what followed the run (neither free nor the top, as runs are joined and
        // the top takes back the run below it), so it joins nothing.
        auto after = std::next(run);
        auto node = free_.extract(run);
        node.key() = static_cast<addr32>(a + want);
        node.mapped() = static_cast<uint32_t>(fsize - want);
        free_.insert(after, std::move(node));
        by_size_.insert({static_cast<uint32_t>(fsize - want), static_cast<addr32>(a + want)});
      } else {
        free_.erase(run);
      }
    } else {
      if (top_ + want > limit_) return 0;
      a = static_cast<addr32>(top_);
      top_ += want;
      poison_ahead();
    }
    Block b{static_cast<uint32_t>(want), 0};
    set_asked(a, b, n);
    used_.emplace(a, b);
    in_use_ += want;
    return a;
  }

  void set_asked(addr32 a, Block& b, std::size_t n) {
    b.asked = static_cast<uint32_t>(n);
    TAVRIN_POISON(base_ + a, b.size);
    TAVRIN_UNPOISON(base_ + a, n);
  }

  void add_free(addr32 a, std::size_t size) {
    // Coalesce with the neighbours: the first run above a is the one that may follow it,
    // the run before that the one that may end at a.
    auto next = free_.lower_bound(a);
    auto prev = next == free_.begin() ? free_.end() : std::prev(next);
    if (next != free_.end() && next->first == a + size) {
      size += next->second;
      next = remove_free(next);
    }
    if (prev != free_.end() && prev->first + prev->second == a) {
      a = prev->first;
      size += prev->second;
      if (a + size == top_) {
        remove_free(prev);
        top_ = a;  // the run at the top goes back to untouched space
        return;
      }
      // The run before keeps its place and takes the new size.
      by_size_.erase({prev->second, prev->first});
      prev->second = static_cast<uint32_t>(size);
      by_size_.insert({static_cast<uint32_t>(size), a});
      return;
    }
    if (a + size == top_) {
      top_ = a;
      return;
    }
    free_.emplace_hint(next, a, static_cast<uint32_t>(size));
    by_size_.insert({static_cast<uint32_t>(size), a});
  }

  // Removes a run; the run after it in address order.
  FreeRuns::iterator remove_free(FreeRuns::iterator it) {
    by_size_.erase({it->second, it->first});
    return free_.erase(it);
  }

  void poison_ahead() {
    // Space between the top and the poison mark is poisoned, so a stray access just past
    // the last block is caught.
    while (poisoned_to_ < top_ + kPoisonStep && poisoned_to_ < kReserve) {
      std::size_t from = poisoned_to_ < top_ ? top_ : poisoned_to_;
      std::size_t to = from + kPoisonStep;
      if (to > kReserve) to = kReserve;
      TAVRIN_POISON(base_ + from, to - from);
      poisoned_to_ = to;
    }
  }

  unsigned char* base_ = nullptr;
  std::size_t top_ = 0;
  std::size_t limit_ = 0;
  std::size_t in_use_ = 0;
  std::size_t poisoned_to_ = 0;
  int fail_countdown_ = -1;
  LiveTable used_;
  FreeRuns free_;
  RunsBySize by_size_;
};

Arena& arena() {
  static Arena* a = new Arena();  // never destroyed: blocks may be released during exit
  return *a;
}

}  // namespace

addr32 arena_alloc(std::size_t n) {
  return arena().alloc(n);
}

addr32 arena_calloc(std::size_t n) {
  addr32 a = arena().alloc(n);
  if (a != 0) std::memset(arena().base() + a, 0, n);
  return a;
}

void arena_free(addr32 a) {
  if (a != 0) arena().release(a);
}

addr32 arena_grow(addr32 a, std::size_t n) {
  return arena().grow(a, n);
}

bool arena_grows_in_place(addr32 a, std::size_t n) {
  return arena().grows_in_place(a, n);
}

std::size_t arena_block_size(addr32 a) {
  return arena().size_of(a);
}

unsigned char* arena_base_cached = nullptr;

unsigned char* arena_base_init() {
  arena_base_cached = arena().base();
  return arena_base_cached;
}

ArenaStats arena_stats() {
  return arena().stats();
}
void arena_set_limit(std::size_t bytes) {
  arena().set_limit(bytes);
}
void arena_fail_after(int n) {
  arena().fail_after(n);
}
void arena_reset_for_tests() {
  arena().reset();
}
