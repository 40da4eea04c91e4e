// The engine arena: one contiguous reserved range that holds every block whose
// address the engine keeps in a 32-bit word. An address value is the offset of a
// place from the arena's base; 0 means no block (the first bytes are never handed out).
#pragma once

#include <cstddef>
#include <cstdint>

// Address value of a place in the arena. Stored in int32_t words throughout the engine.
using addr32 = uint32_t;

// Allocates a block of n bytes (16-byte aligned). Result 0 when the arena is exhausted
// (or a failure was injected). The contents are unspecified.
addr32 arena_alloc(std::size_t n);

// As arena_alloc, with the block cleared to zero.
addr32 arena_calloc(std::size_t n);

// Releases a block. 0 does nothing. An address that is not a live block is ignored.
void arena_free(addr32 a);

// Resizes a block, keeping its contents up to the smaller size. Grows in place when the
// block is the last one or the space after it is free, else moves. Result the new address,
// or 0 with the old block untouched. a == 0 allocates.
addr32 arena_grow(addr32 a, std::size_t n);

// True when arena_grow(a, n) would keep the live block a where it is (a failure it may
// have injected aside); false for an address that is not a live block.
bool arena_grows_in_place(addr32 a, std::size_t n);

// Size in bytes the block was last asked for; 0 for an unknown address.
std::size_t arena_block_size(addr32 a);

// The arena's base (reserved on first use).
extern unsigned char* arena_base_cached;
unsigned char* arena_base_init();
inline unsigned char* arena_base() {
  return arena_base_cached != nullptr ? arena_base_cached : arena_base_init();
}

// The two conversions between address values and pointers. Nothing else converts.
inline void* arena_ptr(addr32 a) {
  return a == 0 ? nullptr : arena_base() + a;
}
// The address space the arena reserves, untouched until used.
inline constexpr std::size_t arena_reserve_bytes = std::size_t{1} << 31;  // 2 GiB
inline bool arena_contains(const void* p) {
  if (p == nullptr) return false;
  const unsigned char* base = arena_base();
  auto* c = static_cast<const unsigned char*>(p);
  return c >= base && c < base + arena_reserve_bytes;
}
// 0 when p is null or outside the arena.
inline addr32 arena_addr(const void* p) {
  if (!arena_contains(p)) return 0;
  return static_cast<addr32>(static_cast<const unsigned char*>(p) - arena_base());
}

template <typename T>
inline T* arena_as(addr32 a) {
  return static_cast<T*>(arena_ptr(a));
}

// Engine word at an address value plus a 32-bit byte displacement, with 32-bit wrap-around.
inline int32_t* arena_word(addr32 base, uint32_t byte_disp) {
  return static_cast<int32_t*>(arena_ptr(static_cast<addr32>(base + byte_disp)));
}

// Statistics and test hooks.
struct ArenaStats {
  std::size_t reserved;   // bytes reserved
  std::size_t limit;      // bytes that may be handed out (top never passes it)
  std::size_t top;        // end of the highest block ever handed out and still in use
  std::size_t in_use;     // bytes in live blocks (rounded sizes)
  std::size_t blocks;     // live blocks
  std::size_t free_runs;  // free runs below top
};
ArenaStats arena_stats();

// Caps the part of the arena that may be used (bytes from the base); 0 restores the full range.
void arena_set_limit(std::size_t bytes);

// Makes the (n+1)-th next allocation or growth fail (n = 0: the very next one); -1 switches off.
void arena_fail_after(int n);

// Releases every block (tests only: nothing may still hold an address value).
void arena_reset_for_tests();
