/*
 * Keeps a linked queue of items, addressed by their position from 1, each with a list of entries
 * made of up to two word arrays. Most calls work on the current item, which wl_select sets, and on
 * that item's current entry, which wl_qseek and wl_qnext move. Entries come from cell blocks owned
 * by the item and are found by their first array through a hash index. The index is filled late:
 * appended entries wait as pending until a lookup or removal runs sync. wl_qmoved corrects the
 * stored element references when elements change their offsets.
 */
#include "tasks/markup/wlqueue.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "base/memory.h"
#include "display/dpelem.h"
#include "model/elhdr.h"
#include "model/mdtab.h"
#include "model/propblk.h"
#include "tavrin.h"

WLQUEUE wl_queue;

namespace {

// The mark of a slot whose entry was removed: probing runs on over it.
constexpr uint32_t kTomb = 0xFFFFFFFFu;

// Index slots store 32-bit arena addresses instead of pointers, with 0 for a slot never filled and
// kTomb for a removed entry.
WL_ENTRY* entry_at(uint32_t a) {
  return arena_as<WL_ENTRY>(static_cast<addr32>(a));
}

template <typename T>
T* getblock(std::size_t bytes) {
  int32_t st = 0;
  const int32_t a = ut_getmem(0, static_cast<int32_t>(bytes), &st);
  if (st != 0 || a == 0) return nullptr;
  return static_cast<T*>(arena_ptr(static_cast<addr32>(a)));
}

void freeblock(const void* p) {
  if (p == nullptr) return;
  int32_t z = 0;
  rlvmem(&z, ut_addrof(p));
}

uint32_t hash_words(const int32_t* w, int32_t n) {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (int32_t i = 0; i < n; ++i) h = (h ^ static_cast<uint32_t>(w[i])) * 0xBF58476D1CE4E5B9ull;
  // Final mix, so that neighbouring element offsets spread over the whole table.
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return static_cast<uint32_t>(h);
}

// Rebuilds the index in a block of cap slots; false when the block cannot be had.
bool rehash(WL_ITEM& item, uint32_t cap) {
  // cap must be a power of two, since cap - 1 serves as the mask. Stored hashes are reused and
  // removal marks are dropped, so used falls back to live. The old block is freed only once the
  // new one is there.
  WL_SLOT* s = getblock<WL_SLOT>(sizeof(WL_SLOT) * cap);
  if (s == nullptr) return false;
  std::memset(static_cast<void*>(s), 0, sizeof(WL_SLOT) * cap);
  const uint32_t mask = cap - 1;
  for (uint32_t i = 0; i < item.cap; ++i) {
    const WL_SLOT& o = item.slots[i];
    if (o.entry == 0 || o.entry == kTomb) continue;
    uint32_t k = o.hash & mask;
    while (s[k].entry != 0) k = (k + 1) & mask;
    s[k] = o;
  }
  freeblock(item.slots);
  item.slots = s;
  item.cap = cap;
  item.used = item.live;
  return true;
}

// Makes room in the index for one more entry; false when memory is short (nothing changed).
bool reserve(WL_ITEM& item) {
  // Pending entries are counted too, because sync enters them later and has no way to report a
  // lack of memory. At most half the slots may be used, removal marks included. With 16 slots and
  // 8 entries pending, a ninth needs 18, so the table grows to 32, the first power of two not
  // below 27. Sizing by live lets a table full of removal marks be rebuilt without growing.
  if (item.w1 <= 0) return true;
  const uint32_t more = item.npending + 1u;
  if (item.slots != nullptr && 2u * (item.used + more) <= item.cap) return true;
  uint32_t cap = 16;
  while (cap < 3u * (item.live + more)) cap *= 2;
  return rehash(item, cap);
}

constexpr uint32_t kFirstCells = 16;
constexpr uint32_t kMostCells = 4096;

std::size_t round8(std::size_t n) {
  return (n + 7) & ~static_cast<std::size_t>(7);
}

// A cell from the free cells, or the newest block, or a new block; null when short.
WL_ENTRY* take_cell(WL_ITEM& item) {
  // Free cells are chained through el.fwd, the link wlq_freeentry sets.
  if (item.freecells != nullptr) {
    WL_ENTRY* e = item.freecells;
    item.freecells = reinterpret_cast<WL_ENTRY*>(e->el.fwd);
    return e;
  }
  WL_CELLS* b = item.blocks;
  if (b == nullptr || b->taken == b->cells) {
    // Blocks double from 16 cells up to 4096 and then stay at that size, so a long list needs few
    // allocations.
    const uint32_t n =
        b == nullptr ? kFirstCells : (b->cells < kMostCells ? 2 * b->cells : kMostCells);
    auto* nb =
        getblock<WL_CELLS>(round8(sizeof(WL_CELLS)) + static_cast<std::size_t>(n) * item.cellbytes);
    if (nb == nullptr) return nullptr;
    nb->next = b;
    nb->cells = n;
    nb->taken = 0;
    item.blocks = b = nb;
  }
  unsigned char* base = reinterpret_cast<unsigned char*>(b) + round8(sizeof(WL_CELLS));
  auto* e = reinterpret_cast<WL_ENTRY*>(base + static_cast<std::size_t>(b->taken) * item.cellbytes);
  b->taken += 1;
  return e;
}

void clear_index(WL_ITEM& item) {
  if (item.slots != nullptr)
    std::memset(static_cast<void*>(item.slots), 0, sizeof(WL_SLOT) * item.cap);
  item.used = item.live = 0;
  item.pending = nullptr;
  item.npending = 0;
}

// Frees every entry of the item (its cell blocks) and clears its current entry and index.
void free_entries(WL_ITEM& item) {
  for (WL_CELLS* b = item.blocks; b != nullptr;) {
    WL_CELLS* next = b->next;
    freeblock(b);
    b = next;
  }
  item.blocks = nullptr;
  item.freecells = nullptr;
  DLLINITQ(item.entq);
  item.cur = nullptr;
  // The index slots and the pending pointer refer to cells in the blocks just freed, so they must
  // be cleared along with them.
  clear_index(item);
}

void free_item(WL_ITEM* item) {
  freeblock(item->slots);
  freeblock(item);
}

// The casts between links and items or entries hold only while el is the first member of both
// structs.
WL_ITEM* first_item() {
  return reinterpret_cast<WL_ITEM*>(wl_queue.anchor.fwd);
}
WL_ITEM* next_item(const WL_ITEM* it) {
  return reinterpret_cast<WL_ITEM*>(it->el.fwd);
}
WL_ITEM* prev_item(const WL_ITEM* it) {
  const DLLLINK* b = it->el.bwd;
  if (b == nullptr || b == static_cast<const DLLLINK*>(&wl_queue.anchor)) return nullptr;
  return reinterpret_cast<WL_ITEM*>(const_cast<DLLLINK*>(b));
}

WL_ENTRY* first_entry(const WL_ITEM& item) {
  return reinterpret_cast<WL_ENTRY*>(item.entries.fwd);
}

// The current item when it is in use, else null.
WL_ITEM* cur_inuse() {
  WL_ITEM* it = wl_queue.cur;
  return it != nullptr && it->inuse == 1 ? it : nullptr;
}

}  // namespace

void wl_qstart() {
  wl_queue = WLQUEUE{};
  wl_queue.cur = nullptr;
}

// ---- Index helpers ----

namespace {

bool same_words(const int32_t* x, const int32_t* y, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return false;
  return true;
}

// The slot of the first entry whose first array equals words (hash h), or the first free
// slot of the probe sequence (the first removed mark on it, else the empty slot that ends
// it); found tells which.
uint32_t probe(const WL_ITEM& item, const int32_t* words, uint32_t h, bool& found) {
  // A removal mark does not end the search, since the entry wanted may lie beyond it; it is only
  // remembered as the place for a new one. Comparing the stored hash first avoids reading most
  // entries that differ.
  const uint32_t mask = item.cap - 1;
  uint32_t freeslot = kTomb;
  found = false;
  for (uint32_t k = h & mask, n = 0; n < item.cap; k = (k + 1) & mask, ++n) {
    const WL_SLOT& s = item.slots[k];
    if (s.entry == 0) return freeslot != kTomb ? freeslot : k;
    if (s.entry == kTomb) {
      if (freeslot == kTomb) freeslot = k;
      continue;
    }
    if (s.hash == h && same_words(entry_at(s.entry)->a1, words, item.w1)) {
      found = true;
      return k;
    }
  }
  return freeslot;
}

}  // namespace

namespace {

// Enters one entry into the index (room was made when it was appended).
void index_entry(WL_ITEM& item, WL_ENTRY& entry) {
  // Entries with equal first arrays share one slot: the slot names the earliest, and nextdup
  // chains the others in list order. The hash is kept in the entry for wlq_forget. used grows only
  // for an empty slot, because a removal mark was already counted.
  entry.hash = hash_words(entry.a1, item.w1);
  bool found = false;
  const uint32_t k = probe(item, entry.a1, entry.hash, found);
  WL_SLOT& s = item.slots[k];
  if (found) {
    // An equal first array is there already: this entry comes after all of them.
    WL_ENTRY* e = entry_at(s.entry);
    while (e->nextdup != nullptr) e = e->nextdup;
    e->nextdup = &entry;
    return;
  }
  if (s.entry == 0) item.used += 1;
  s = WL_SLOT{arena_addr(&entry), entry.hash};
  item.live += 1;
}

// Enters the entries appended since the index was last read.
void sync(WL_ITEM& item) {
  // Follows the list from the first pending entry to its end, so new entries must be appended at
  // the tail to be reached.
  for (WL_ENTRY* e = item.pending; e != nullptr; e = reinterpret_cast<WL_ENTRY*>(e->el.fwd))
    index_entry(item, *e);
  item.pending = nullptr;
  item.npending = 0;
}

}  // namespace

WL_ENTRY* wlq_lookup(WL_ITEM& item, const int32_t* words) {
  // Without a first array there is nothing to compare, so the first entry of the list is the
  // answer.
  if (item.w1 <= 0) return first_entry(item);
  sync(item);
  if (item.slots == nullptr || item.live == 0) return nullptr;
  bool found = false;
  const uint32_t k = probe(item, words, hash_words(words, item.w1), found);
  return found ? entry_at(item.slots[k].entry) : nullptr;
}

WL_ENTRY* wlq_newentry(WL_ITEM& item) {
  // Index room is secured before the cell is taken. If the cell then fails, an index made just for
  // this entry is given back, and the item is as it was.
  const bool had_index = item.slots != nullptr;
  if (!reserve(item)) return nullptr;
  WL_ENTRY* e = take_cell(item);
  if (e == nullptr) {
    if (!had_index) {
      freeblock(item.slots);
      item.slots = nullptr;
      item.cap = item.used = item.live = 0;
    }
    return nullptr;
  }
  std::memset(static_cast<void*>(e), 0, sizeof(WL_ENTRY));
  // The arrays follow the header in the same cell: with widths 2 and 3, a1 starts at word 0 and a2
  // at word 2. They are not cleared here.
  auto* words =
      reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(e) + round8(sizeof(WL_ENTRY)));
  e->a1 = item.w1 > 0 ? words : nullptr;
  e->a2 = item.w2 > 0 ? words + (item.w1 > 0 ? item.w1 : 0) : nullptr;
  return e;
}

// Only notes the entry as pending. Its first array is read at the next sync, so it must be filled
// by then and not change afterwards without a reindex.
void wlq_enter(WL_ITEM& item, WL_ENTRY& entry) {
  entry.nextdup = nullptr;
  if (item.w1 <= 0) return;
  if (item.pending == nullptr) item.pending = &entry;
  item.npending += 1;
}

// The sync comes first, so that the entry has its hash and a place in the index. A head with
// duplicates hands its slot to the next one; a head alone leaves a removal mark, so that probing
// still runs past it; any other entry is taken out of the nextdup chain.
void wlq_forget(WL_ITEM& item, WL_ENTRY& entry) {
  if (item.w1 <= 0 || item.slots == nullptr) return;
  sync(item);
  bool found = false;
  const uint32_t k = probe(item, entry.a1, entry.hash, found);
  if (!found) return;
  WL_SLOT& s = item.slots[k];
  WL_ENTRY* head = entry_at(s.entry);
  if (head == &entry) {
    if (entry.nextdup != nullptr) {
      s.entry = arena_addr(entry.nextdup);
    } else {
      s.entry = kTomb;
      item.live -= 1;
    }
    return;
  }
  for (WL_ENTRY* e = head; e->nextdup != nullptr; e = e->nextdup) {
    if (e->nextdup == &entry) {
      e->nextdup = entry.nextdup;
      return;
    }
  }
}

void wlq_freeentry(WL_ITEM& item, WL_ENTRY* entry) {
  entry->el.fwd = reinterpret_cast<DLLQEL*>(item.freecells);
  item.freecells = entry;
}

// ---- The queue ----

void wl_qinit(int32_t& status) {
  if (wl_queue.created != 1) {
    DLLINITQ(&wl_queue.anchor);
    wl_queue.created = 1;
  }
  wl_queue.cur = nullptr;
  status = 0;
}

// Positions count unused items as well, so freeing an item in the middle does not renumber those
// after it. Asking for an unused one gives status 3.
void wl_qitem(const int32_t& position, WL_ITEM*& item, int32_t& status) {
  item = nullptr;
  if (position < 0) {
    status = 1;
    return;
  }
  if (position == 0) {
    item = wl_queue.cur;
    status = item == nullptr ? 3 : 0;
    return;
  }
  status = 3;
  if (wl_queue.created != 1) return;
  int32_t n = 1;
  for (WL_ITEM* it = first_item(); it != nullptr; it = next_item(it), ++n) {
    if (n == position) {
      if (it->inuse == 1) {
        item = it;
        status = 0;
      }
      return;
    }
  }
}

void wl_select(const int32_t& position, int32_t& status) {
  WL_ITEM* it = nullptr;
  wl_qitem(position, it, status);
  if (status == 0) wl_queue.cur = it;
}

void wl_qadd(const int32_t& width1, const int32_t& width2, int32_t& position, int32_t& status) {
  if (wl_queue.created != 1) {
    DLLINITQ(&wl_queue.anchor);
    wl_queue.created = 1;
  }
  int32_t n = 1;
  WL_ITEM* it = first_item();
  // The first unused item is taken again before a new one is appended: with items 1 and 3 in use
  // and 2 free, position is 2. The current item is not changed.
  for (; it != nullptr && it->inuse == 1; it = next_item(it)) ++n;
  if (it == nullptr) {
    it = getblock<WL_ITEM>(sizeof(WL_ITEM));
    if (it == nullptr) {
      status = 999;
      return;
    }
    std::memset(static_cast<void*>(it), 0, sizeof(WL_ITEM));
    DLLINITEL(&it->el);
    DLLINITQ(&it->entries);
    it->entq = &it->entries;
    DLLAPPEND(&wl_queue.anchor, &it->el);
  }
  it->inuse = 1;
  it->w1 = width1;
  it->w2 = width2;
  it->cur = nullptr;
  const std::size_t words = static_cast<std::size_t>(width1 > 0 ? width1 : 0) +
                            static_cast<std::size_t>(width2 > 0 ? width2 : 0);
  it->cellbytes = static_cast<uint32_t>(round8(sizeof(WL_ENTRY)) + round8(4 * words));
  position = n;
  status = 0;
}

void wl_qfree(int32_t& status) {
  WL_ITEM* it = wl_queue.cur;
  if (it == nullptr) {
    status = 3;
    return;
  }
  free_entries(*it);
  it->inuse = 0;
  if (next_item(it) == nullptr) {
    // The last item: it and the unused items before it leave the queue.
    WL_ITEM* p = it;
    // With item 1 in use, 2 unused and 3 just freed, both 3 and 2 are removed and 1 becomes
    // current. The item before is read first, as free_item releases the memory holding the link.
    while (p != nullptr && p->inuse == 0) {
      WL_ITEM* before = prev_item(p);
      DLLREMEL(&wl_queue.anchor, &p->el);
      free_item(p);
      p = before;
    }
    wl_queue.cur = p;
  } else {
    WL_ITEM* q = next_item(it);
    while (q != nullptr && q->inuse != 1) q = next_item(q);
    wl_queue.cur = q != nullptr ? q : first_item();
  }
  status = 0;
}

void wl_qfreeall(int32_t& status) {
  WL_ITEM* it = wl_queue.cur;
  if (it == nullptr) {
    status = 3;
    return;
  }
  // The item stays in use with its position and widths, ready for new entries.
  free_entries(*it);
  status = 0;
}

void wl_qcheck(int32_t& status) {
  const WL_ITEM* it = wl_queue.cur;
  if (it == nullptr)
    status = 3;
  else
    status = it->entries.fwd != nullptr ? 0 : 2;
}

void wl_qseek(const int32_t& n, int32_t& status) {
  WL_ITEM* it = wl_queue.cur;
  if (it == nullptr) {
    status = 3;
    return;
  }
  status = 4;
  if (n < 1 || n > it->entries.len) return;
  DLLQEL* q = it->entries.fwd;
  for (int32_t k = 1; k < n && q != nullptr; ++k) q = q->fwd;
  if (q == nullptr) return;
  it->cur = reinterpret_cast<WL_ENTRY*>(q);
  status = 0;
}

void wl_qnext(int32_t& status) {
  WL_ITEM* it = cur_inuse();
  if (it == nullptr) {
    status = 3;
    return;
  }
  if (it->entries.fwd == nullptr) {
    status = 2;
    return;
  }
  // Running off the end leaves cur null with status 4, so one more call starts again at the first
  // entry. Loops must stop at the first nonzero status.
  if (it->cur == nullptr) {
    it->cur = first_entry(*it);
    status = 0;
    return;
  }
  it->cur = reinterpret_cast<WL_ENTRY*>(it->cur->el.fwd);
  status = it->cur != nullptr ? 0 : 4;
}

void wl_qget(int32_t* array1, int32_t* array2, int32_t& status) {
  const WL_ITEM* it = cur_inuse();
  if (it == nullptr) {
    status = 3;
    return;
  }
  const WL_ENTRY* e = it->cur;
  if (e == nullptr) {
    status = 4;
    return;
  }
  if (it->w1 > 0 && array1 != nullptr)
    std::memcpy(array1, e->a1, sizeof(int32_t) * static_cast<std::size_t>(it->w1));
  if (it->w2 > 0 && array2 != nullptr)
    std::memcpy(array2, e->a2, sizeof(int32_t) * static_cast<std::size_t>(it->w2));
  status = 0;
}

void wl_qsetdisp(const int32_t& redraw, const int32_t& state, int32_t& status) {
  wl_qcheck(status);
  if (status != 0) return;
  wl_qseek(1, status);
  WL_ITEM* it = wl_queue.cur;
  // A full pass ends with status 4 from wl_qnext, not 0. Elements already in the wanted state are
  // neither changed nor redrawn.
  while (status == 0) {
    if (it->inuse != 1 || it->cur == nullptr) {
      status = it->inuse != 1 ? 3 : 4;
      return;
    }
    ELEM_REF e{0, 0};
    if (it->w1 >= 2) std::memcpy(&e, it->cur->a1, sizeof e);
    if (el_getdisp(e) != state) {
      int32_t r = 0;
      if (redraw == 1) dp_elem(5, 1, e, r);
      el_setattrs_tree(state, e);
      if (redraw == 1) dp_elem(5, 0, e, r);
    }
    wl_qnext(status);
  }
}

void wl_groupitem(int32_t& position) {
  position = wl_queue.groupitem;
}

namespace {

// Builds the index of an item's first arrays again from its entries, in list order.
void reindex(WL_ITEM& item) {
  if (item.w1 <= 0 || item.slots == nullptr) return;
  // All entries of the list are entered below, the pending ones among them, so the pending state
  // is dropped here as well.
  clear_index(item);
  for (WL_ENTRY* e = first_entry(item); e != nullptr; e = reinterpret_cast<WL_ENTRY*>(e->el.fwd)) {
    e->nextdup = nullptr;
    index_entry(item, *e);
  }
}

// Takes an entry out of its item's list and gives its cell back; the item's current entry
// moves on to the next entry, or to the one before when it was the last.
void unlink_entry(WL_ITEM& item, WL_ENTRY* e) {
  // The neighbours are read before the cell is freed, because wlq_freeentry overwrites el.fwd. The
  // index is not touched and may still name the cell, so the caller must run reindex afterwards.
  if (item.cur == e) {
    WL_ENTRY* after = reinterpret_cast<WL_ENTRY*>(e->el.fwd);
    WL_ENTRY* before = nullptr;
    if (e->el.bwd != nullptr && e->el.bwd != static_cast<DLLLINK*>(item.entq))
      before = reinterpret_cast<WL_ENTRY*>(e->el.bwd);
    item.cur = after != nullptr ? after : before;
  }
  if (item.pending == e) item.pending = reinterpret_cast<WL_ENTRY*>(e->el.fwd);
  DLLREMEL(item.entq, &e->el);
  wlq_freeentry(item, e);
}

}  // namespace

void wl_qmoved(const int32_t& handle, const int32_t& n, const int32_t* olds, const int32_t* news) {
  if (wl_queue.created != 1 || md_recaddr(handle) == 0) return;
  std::unordered_map<int32_t, int32_t> moved;
  std::unordered_set<int32_t> filled;
  for (int32_t k = 0; k < n && olds != nullptr && news != nullptr; ++k) {
    moved[olds[k]] = news[k];
    filled.insert(news[k]);
  }
  // Offsets are looked up as they were before the move, so chained moves are not applied twice.
  // With 100 going to 50 and 200 to 100, an entry for 100 becomes 50, one for 200 becomes 100, and
  // one for 50 is removed because another element now fills that place.
  for (WL_ITEM* it = first_item(); it != nullptr; it = next_item(it)) {
    if (it->inuse != 1 || it->w1 < 2) continue;
    bool changed = false;
    for (WL_ENTRY* e = first_entry(*it); e != nullptr;) {
      // Read before the entry can be unlinked, since its fwd link then leads into the free cells.
      WL_ENTRY* next = reinterpret_cast<WL_ENTRY*>(e->el.fwd);
      ELEM_REF r{0, 0};
      std::memcpy(&r, e->a1, sizeof r);
      if (md_same(r.hdl, handle) != 0) {
        if (const auto m = moved.find(r.off); m != moved.end()) {
          e->a1[1] = m->second;
          changed = true;
        } else if (filled.count(r.off) != 0 || !el_reflive(r)) {
          // Its element is gone: the slot is another element's now, or nobody's.
          unlink_entry(*it, e);
          changed = true;
        }
      }
      e = next;
    }
    if (changed) reindex(*it);
  }
}
