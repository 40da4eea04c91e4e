// The element reference list (SEL_LIST): the working set of picked and gathered elements,
// an unordered array of element references with a cursor, one list per model page, and a
// save stack of up to 10 lists.
//
// Entries are compared by the model they designate (its record), not by the raw handle
// word, so every handle form of one model finds the same entry. A side index by element
// offset keeps membership tests and additions from growing with the list's length; it is
// rebuilt whenever the list words were exchanged behind its back (the page switch).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

constexpr int32_t SEL_FIRSTBYTES = 4096;  // 512 entries at creation
constexpr int32_t SEL_GROWBYTES = 512;    // 64 entries more at each growth
constexpr int32_t SEL_MAXDEPTH = 10;

struct SEL_SAVED {
  int32_t capacity;  // bytes
  int32_t count;
  int32_t array;  // address value
};

struct SEL_LIST {
  int32_t capacity;  // bytes; 0 until the list is first created
  int32_t count;     // entries in use, removed (empty) entries included
  int32_t array;     // address value of the entries (ELEM_REF, 8 bytes each)
  int32_t cursor;    // 0-based entry index of the last entry returned; -1 before the first
  int32_t depth;     // saved levels 0-10
  SEL_SAVED saved[SEL_MAXDEPTH];
};
extern SEL_LIST sel_list;

// Start values: no list, empty save stack, the side index dropped.
void sel_liststart();

void sel_addnew(const ELEM_REF& ref, int32_t& status);
void sel_remove(const ELEM_REF& ref);
void sel_has(const ELEM_REF& ref, int32_t& answer);
void sel_clear();
void sel_clearq();
void sel_next(const ELEM_REF& ref, ELEM_REF& next);
void sel_nextinmdl(const ELEM_REF& ref, ELEM_REF& next);
void sel_compact();
void sel_count(int32_t& count);
// Positions are 1-based entry positions; -1 stands before the first entry.
void sel_getpos(int32_t& index);
void sel_setpos(const int32_t& index);
void sel_push(int32_t& status);
void sel_pop(int32_t& status);
void sel_swaplist(const int32_t& newcap, const int32_t& newcount, const int32_t& newarr,
                  int32_t& oldcap, int32_t& oldcount, int32_t& oldarr);
void sel_resetdef();
void sel_unmark();
void sel_addrelated(const int32_t& code, int32_t& status);

// The entry at a 0-based index (no check); for the walks and tests.
ELEM_REF sel_entry(int32_t index);
// True when two references designate the same element of the same model record.
bool sel_same(const ELEM_REF& a, const ELEM_REF& b);
