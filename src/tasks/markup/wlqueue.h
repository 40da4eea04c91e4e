// The markup task's item queue: one queue of items, each an ordered list of entries that
// hold two word arrays of widths fixed per item. The queue has one current item and each
// item one current entry, so the routines take no item argument: a caller makes an item
// current (wl_select) and then works on it. Items are addressed by their 1-based position
// over all items, used or not; position 0 is the current item.
//
// Beside its entry list every item keeps an index of its entries' first arrays (an open
// hash table in an engine memory block), so that finding an entry by its first array does
// not walk the list. The index gives exactly what the walk from the head would give: the
// first matching entry in list order. Appended entries enter the index when it is next
// read, so that filling an item costs no hashing; the room they need is made when they
// are appended, so reading the index never takes memory.
//
// An entry and its two arrays are one cell of the item's cell blocks: blocks of engine
// memory (ut_getmem) of 16 cells and more, doubling up to 4096, that the item keeps until
// its entries are all freed. A removed entry's cell is taken again by the next append, so
// the edit tools' many appends and removals do not each go to the allocator; every block
// is still taken through it, so a failing allocation reaches each append that needs one.
//
// Statuses: 0 success; 2 the item has no entries; 3 no current item (or it is not in use);
// 4 no current entry or no such entry; 999 memory is short.
#pragma once

#include <cstdint>

#include "base/dllqueue.h"

// One entry: its queue element, then the pointers to its two arrays (none for a width of 0),
// which follow the entry in its cell. hash is the index's hash of the first array; nextdup
// the next entry, in list order, with an equal first array (the index holds the first of
// them; entries are only ever appended at the tail, so appending keeps the order).
struct WL_ENTRY {
  DLLQEL el;
  int32_t* a1;
  int32_t* a2;
  WL_ENTRY* nextdup;
  uint32_t hash;
};

// A block of cells: its link to the item's next block and its cell count; the cells follow.
struct WL_CELLS {
  WL_CELLS* next;
  uint32_t cells;
  uint32_t taken;  // cells handed out from this block so far
};

// A slot of the index: the address value of an entry (entries live in engine memory), 0
// for an empty slot or the removed mark, with the entry's hash.
struct WL_SLOT {
  uint32_t entry;
  uint32_t hash;
};

// One item: its queue element, the anchor of its entries with a pointer to it, the in-use
// flag, the two widths, the current entry, the index of the entries' first arrays, and the
// cell blocks with the free cells.
struct WL_ITEM {
  DLLQEL el;
  DLLQUE entries;
  DLLQUE* entq;         // &entries
  int32_t inuse;        // 1 while a caller holds the item
  int32_t w1;           // words of each entry's first array
  int32_t w2;           // words of each entry's second array
  WL_ENTRY* cur;        // current entry, or none
  WL_SLOT* slots;       // index slots (a memory block), null before the first entry
  uint32_t cap;         // slots in the block, a power of two
  uint32_t used;        // slots holding an entry or a removed mark
  uint32_t live;        // slots holding an entry
  WL_ENTRY* pending;    // first of the entries at the tail not yet in the index, or none
  uint32_t npending;    // entries from pending to the tail
  WL_CELLS* blocks;     // cell blocks, the newest first
  WL_ENTRY* freecells;  // cells given back, linked through el.fwd
  uint32_t cellbytes;   // bytes of one cell
};

// The queue area: the anchor of the items (set up by the first wl_qinit), the current
// item, and the positions of the task's group item and pick item (set by the task's modes).
struct WLQUEUE {
  int32_t created;  // 1 once the anchor is set up
  DLLQUE anchor;
  WL_ITEM* cur;
  int32_t groupitem;
  int32_t pickitem;
};
extern WLQUEUE wl_queue;

// Start values: no anchor, no current item, no group or pick item.
void wl_qstart();

void wl_qinit(int32_t& status);
void wl_qitem(const int32_t& position, WL_ITEM*& item, int32_t& status);
void wl_select(const int32_t& position, int32_t& status);
void wl_qadd(const int32_t& width1, const int32_t& width2, int32_t& position, int32_t& status);
void wl_qfree(int32_t& status);
void wl_qfreeall(int32_t& status);
void wl_qcheck(int32_t& status);
void wl_qseek(const int32_t& n, int32_t& status);
void wl_qnext(int32_t& status);
void wl_qget(int32_t* array1, int32_t* array2, int32_t& status);
// Sets the display state of every element of the current item (first arrays: element
// references), erasing and redrawing when redraw is 1 and only where the state differs.
// The walk ends with the status of wl_qnext, so a full walk returns 4 (after the last
// entry), which callers take as the normal end; 2 or 3 as wl_qcheck when it cannot start.
void wl_qsetdisp(const int32_t& redraw, const int32_t& state, int32_t& status);
void wl_groupitem(int32_t& position);
// Follows the writer's move report for the model of handle (elements moved from olds[k]
// to news[k], n of them): every entry of an item in use whose first array names a moved
// element names it at its new place; an entry whose element is gone (deleted by the
// clean-up, its slot taken by a moved element or left empty) leaves its item.
void wl_qmoved(const int32_t& handle, const int32_t& n, const int32_t* olds, const int32_t* news);

// Helpers of the item routines (wlitems.cpp) over the index of an item.
// The first entry, in list order, whose first array equals words; null when none.
WL_ENTRY* wlq_lookup(WL_ITEM& item, const int32_t* words);
// A cell for a new entry, with its array pointers set and room made for it in the index;
// null when memory is short (then nothing is kept).
WL_ENTRY* wlq_newentry(WL_ITEM& item);
// Enters an appended entry into the index (room was made by wlq_newentry).
void wlq_enter(WL_ITEM& item, WL_ENTRY& entry);
// Takes an entry out of the index.
void wlq_forget(WL_ITEM& item, WL_ENTRY& entry);
// Gives the cell of an entry back (the entry is already out of the list and the index).
void wlq_freeentry(WL_ITEM& item, WL_ENTRY* entry);
