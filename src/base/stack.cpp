/*
 * Keeps every item in one arena block whose header carries the queue links, so a push fills a
 * block and links it at the queue head, and a pop unlinks it, copies the data out and releases it.
 * STKCREATE comes first and yields the handle the other calls take. Push, pop, clear and delete go
 * through STKCHKQ, and removed elements through STKCHKEL; both report to stderr and end the
 * process rather than return a status. The dump routines skip those checks, which lets the checks
 * call them on a damaged stack.
 */
#include "base/stack.h"

#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "base/arena.h"
#include "base/memory.h"

namespace {

const char kHeader[] = "\n****** Fatal internal error ******\n";

uintptr_t pv(const void* p) {
  return reinterpret_cast<uintptr_t>(p);
}

[[noreturn]] void fatal_exit() {
  std::exit(3);
}

SLLQUE* anchor_of(int32_t handle) {
  return static_cast<SLLQUE*>(arena_ptr(static_cast<addr32>(handle)));
}

// Valid because qel is the first member of STKEL, so the queue element and the stack element start
// at the same address.
STKEL* stk_of(SLLQEL* q) {
  return reinterpret_cast<STKEL*>(q);
}

// Turns the pointer back into its arena address for rlvmem. The element must already be unlinked,
// and nothing may read it afterwards.
void release(void* block) {
  int32_t zone = 0;
  rlvmem(&zone, static_cast<int32_t>(arena_addr(block)));
}

bool is_label(const STKEL* el) {
  return std::strncmp(el->kind, "STKLBL", 8) == 0;
}

// A new element with room for size data bytes; null when memory is short.
STKEL* new_element(int32_t size, const char* kind) {
  // Summed in 64 bits, since a size near INT32_MAX plus the header would overflow 32 bits.
  int64_t total = static_cast<int64_t>(sizeof(STKEL)) + size;
  if (total > INT32_MAX) return nullptr;
  int32_t st = 0;
  int32_t a = ut_getmem(0, static_cast<int32_t>(total), &st);
  if (a == 0) return nullptr;
  auto* el = static_cast<STKEL*>(arena_ptr(static_cast<addr32>(a)));
  SLLINITEL(&el->qel);
  // Clearing first leaves the two bytes after the six letters NUL; is_label compares up to eight
  // characters and relies on that end.
  std::memset(el->kind, 0, sizeof el->kind);
  std::memcpy(el->kind, kind, 6);
  el->size = size;
  return el;
}

// Whether p designates a live engine block large enough for a stack element. The dump
// walks a stack whose anchor may be damaged; it stops at the first link that is not.
bool plausible_element(const SLLQEL* p) {
  if (p == nullptr || !arena_contains(p)) return false;
  return arena_block_size(arena_addr(p)) >= sizeof(STKEL);
}

}  // namespace

// The zero test runs whatever the switch says; the insignia is compared only while sll_chksw is 1.
void STKCHKQ(int32_t& handle) {
  if (handle == 0) {
    std::fputs(kHeader, stderr);
    std::fputs("SLLCHKQ - null queue anchor pointer\n", stderr);
    fatal_exit();
  }
  SLLQUE* a = anchor_of(handle);
  if (sll_chksw == 1 && std::strncmp(a->insig, "SLLQUE", 8) != 0) {
    std::fputs(kHeader, stderr);
    std::fputs("SLLCHKQ - invalid queue anchor pointer\n", stderr);
    std::fputs("          or invalid queue anchor content\n", stderr);
    int32_t st = 0;
    STKDUMP(handle, st);
    fatal_exit();
  }
}

void STKCHKEL(STKEL* element) {
  if (element == nullptr) {
    std::fputs(kHeader, stderr);
    std::fputs("SLLCHKEL - null stack element pointer\n", stderr);
    fatal_exit();
  }
  // Three letters are enough to accept both kinds, STKELM and STKLBL.
  if (sll_chksw == 1 && std::strncmp(element->kind, "STK", 3) != 0) {
    std::fputs(kHeader, stderr);
    std::fputs("SLLCHKEL - invalid stack element pointer\n", stderr);
    std::fputs("  or invalid stack element header content\n", stderr);
    STKDAREL(element);
    fatal_exit();
  }
}

void STKCREATE(int32_t& handle, int32_t& status) {
  int32_t st = 0;
  int32_t a = ut_getmem(0, static_cast<int32_t>(sizeof(SLLQUE)), &st);
  if (a == 0) {
    // A zero handle makes a later call that uses it stop in STKCHKQ instead of reaching a stray
    // address.
    handle = 0;
    status = 5;
    return;
  }
  auto* anchor = anchor_of(a);
  std::memset(anchor->insig, 0, sizeof anchor->insig);
  SLLINITQ(anchor);
  handle = a;
  status = 0;
}

void STKPUSH(int32_t& handle, const int32_t& size, const void* data, int32_t& status) {
  STKCHKQ(handle);
  if (size < 0) {
    status = 4;
    return;
  }
  STKEL* el = new_element(size, "STKELM");
  if (el == nullptr) {
    status = 5;
    return;
  }
  if (size > 0) std::memcpy(stk_data(el), data, static_cast<std::size_t>(size));
  // Linked last, once the data is in place, so the early returns above leave the stack as it was.
  SLLINSHD(anchor_of(handle), &el->qel);
  status = 0;
}

void STKPUSHLBL(int32_t& handle, const int32_t& label, int32_t& status) {
  STKCHKQ(handle);
  STKEL* el = new_element(0, "STKLBL");
  if (el == nullptr) {
    status = 5;
    return;
  }
  // Must follow new_element, which initialises the queue header. The same label may be pushed
  // twice; STKPOPLBL then finds the one nearest the top.
  el->qel.id = label;
  SLLINSHD(anchor_of(handle), &el->qel);
  status = 0;
}

void STKPOP(int32_t& handle, const int32_t& capacity, void* buffer, int32_t& size,
            int32_t& status) {
  STKCHKQ(handle);
  SLLQUE* anchor = anchor_of(handle);
  for (;;) {
    SLLQEL* q = SLLREMHD(anchor);
    if (q == nullptr) {
      size = 0;
      status = 1;
      return;
    }
    STKEL* el = stk_of(q);
    STKCHKEL(el);
    // Labels lying above the next data element are discarded on the way, so a plain pop can remove
    // marks as well.
    if (is_label(el)) {
      release(el);
      continue;
    }
    // A negative capacity counts as 0. An item of 10 bytes popped with capacity 4 gives 4 bytes,
    // size 4 and status 2; the element is released all the same, so the other 6 bytes are gone.
    int32_t n = std::min(el->size, std::max(capacity, 0));
    if (n < 0) n = 0;
    if (n > 0) std::memcpy(buffer, stk_data(el), static_cast<std::size_t>(n));
    size = n;
    status = n < el->size ? 2 : 0;
    release(el);
    return;
  }
}

// Removes elements from the top up to and including the label. With A, label 7, B, C pushed in
// that order, popping label 7 drops C, B and the label and leaves A. A label that is not there
// empties the whole stack before status 3 is returned.
void STKPOPLBL(int32_t& handle, const int32_t& label, int32_t& status) {
  STKCHKQ(handle);
  SLLQUE* anchor = anchor_of(handle);
  for (;;) {
    SLLQEL* q = SLLREMHD(anchor);
    if (q == nullptr) {
      status = 3;
      return;
    }
    STKEL* el = stk_of(q);
    STKCHKEL(el);
    // Evaluated before the release, because the element's block is given back on the next line.
    bool found = is_label(el) && el->qel.id == label;
    release(el);
    if (found) {
      status = 0;
      return;
    }
  }
}

void STKCLEAR(int32_t& handle, int32_t& status) {
  STKCHKQ(handle);
  SLLQUE* anchor = anchor_of(handle);
  while (SLLQEL* q = SLLREMHD(anchor)) {
    STKCHKEL(stk_of(q));
    release(q);
  }
  status = 0;
}

void STKDELETE(int32_t& handle, int32_t& status) {
  STKCLEAR(handle, status);
  int32_t zone = 0;
  rlvmem(&zone, handle);
  handle = 0;
}

void STKDUMP(int32_t& handle, int32_t& status) {
  std::fputs(" DARdump: Stack anchor\n", stderr);
  STKDUMPQ(handle, stderr);
  SLLQUE* anchor = anchor_of(handle);
  if (anchor != nullptr) {
    // Every element is a block of its own, so a walk longer than the live block count
    // has met a cycle.
    std::size_t bound = arena_stats().blocks;
    std::size_t seen = 0;
    for (SLLQEL* q = anchor->head; plausible_element(q) && seen < bound; q = q->next, ++seen) {
      std::fputs(" DARdump: Stack element header\n", stderr);
      STKDUMPEL(stk_of(q), stderr);
    }
  }
  std::fputs(" End of stack dump\n\n", stderr);
  status = 0;
}

void STKDAREL(const STKEL* element) {
  std::fputs(" DARdump: Stack element header\n", stderr);
  STKDUMPEL(element, stderr);
}

void STKDUMPQ(const int32_t& handle, std::FILE* stream) {
  const SLLQUE* anchor = anchor_of(handle);
  std::fputs("   STACK anchor dump\n", stream);
  std::fprintf(stream, "   stack handle: %016" PRIXPTR "\n", pv(&handle));
  std::fprintf(stream, "   stack id:     %016" PRIXPTR "\n", pv(anchor));
  SLLDUMPQ(anchor, stream);
  std::fputs("\n\n", stream);
}

void STKDUMPEL(const STKEL* element, std::FILE* stream) {
  std::fputs("   Stack element dump\n", stream);
  std::fprintf(stream, "   stack element ptr: %016" PRIXPTR "\n", pv(element));
  SLLDUMPEL(element != nullptr ? &element->qel : nullptr, stream);
  if (element != nullptr) {
    std::fprintf(stream, "   stack element insignia: %.8s\n", element->kind);
    std::fputs("   in hex  : ", stream);
    rec_dumphex(element->kind, stream);
    std::fputs("\n", stream);
    std::fprintf(stream, "   data size: %d\n", element->size);
    if (element->size > 0) {
      // A damaged size never reads past the element's own block.
      std::size_t n = static_cast<std::size_t>(element->size);
      if (arena_contains(element)) {
        std::size_t blk = arena_block_size(arena_addr(element));
        // A block too small for the header gives no data bytes, which also keeps the unsigned
        // subtraction from wrapping.
        n = blk >= sizeof(STKEL) ? std::min(n, blk - sizeof(STKEL)) : 0;
      }
      std::fputs("   data:\n", stream);
      const unsigned char* d = stk_data(element);
      for (std::size_t i = 0; i < n; ++i) {
        // Rows hold 24 bytes and start with the 1-based bit position of their first byte: 1, 193,
        // 385 and so on.
        if (i % 24 == 0) std::fprintf(stream, "\n% 8lld   ", static_cast<long long>(8 * i + 1));
        std::fprintf(stream, "%02X", static_cast<unsigned>(d[i]));
      }
      std::fputs("\n", stream);
      std::fputs("   End of data\n", stream);
    }
  }
  std::fputs("\n\n", stream);
}
