// Function-key sets and the key-table words of the command loop: key sets of 35 slots,
// each slot a queue whose first key record is in force; the selected, current and
// previous slot words; the key queries and the slot accessors.
#pragma once

#include <cstdint>

#include "base/sllqueue.h"

constexpr int32_t FK_NSLOTS = 35;

using FK_TASK = void (*)();

// Key record: one element of a slot's queue.
struct FK_KEYREC {
  SLLQEL q;
  int32_t key;     // function key code
  int32_t label;   // label message (0 none)
  int32_t prompt;  // prompt message (0 none)
  FK_TASK task;    // task routine (null none)
  int32_t owner;   // owner id given at registration
  int32_t flag;    // 1 = slot taken
};

// Key set: one element of the key-set queue (q.id is the set id).
struct FK_KEYSET {
  SLLQEL q;
  int32_t id;
  char name[8];  // "FKBOX", blank-padded
  SLLQUE slots[FK_NSLOTS];
  int32_t displayed;  // 1 while the set is current
  int32_t savedkey;   // key code saved when the set stopped being current
};

struct FK_TABLE {
  FK_KEYSET* cur;             // current key set, or null
  int32_t sel;                // selected slot, 0-based (-1 none)
  int32_t curslot;            // slot whose routine the loop started last
  int32_t prev;               // current slot before the last change
  SLLQUE sets;                // every key set
  int32_t btnmap[FK_NSLOTS];  // button number of each slot
};
extern FK_TABLE fk_tab;

// Start values (frees the key sets and records of an earlier session).
void fk_init();

// The record in force in 0-based slot s of the current set; null for an empty slot, a
// slot outside 0..34 or without a current set.
FK_KEYREC* fk_slotrec(int32_t s);

void fk_selkey(const int32_t& key, int32_t& status);
void fk_curkey(int32_t& key);
void fk_prevkey(int32_t& key);
void fk_redraw(const int32_t& previous, const int32_t& current);

// Slot accessors: n 1-based slot numbers (n in 1..35) to one field each; status 0, 1 no
// current set, 2 bad n (nothing written).
void fk_slotfn(const int32_t& n, const int32_t* slots, FK_TASK* values, int32_t& status);
void fk_slotmsg(const int32_t& n, const int32_t* slots, int32_t* values, int32_t& status);
void fk_slotlbl(const int32_t& n, const int32_t* slots, int32_t* values, int32_t& status);
void fk_slotowner(const int32_t& n, const int32_t* slots, int32_t* values, int32_t& status);
void fk_slotkey(const int32_t& n, const int32_t* slots, int32_t* values, int32_t& status);
