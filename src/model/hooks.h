// Model event hooks: routines registered for an event number run, synchronously and
// most recently registered first, whenever code raises that event. Each receives three
// (count, word array) pairs; raisers pass the count 0 for a pair that carries nothing.
// Reals travel as their bits (word_fromflt, word_putdbl).
//
// Also the cached id model (the model whose active filter record identifier look-ups
// consult) and two small readers of records that the type-information serial uses.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

using MD_HOOKFN = void (*)(const int32_t& c1, int32_t* a1, const int32_t& c2, int32_t* a2,
                           const int32_t& c3, int32_t* a3);

// A node of a chain: next node, routine. Nodes live in the engine arena.
struct MD_HOOKNODE {
  MD_HOOKNODE* next;
  MD_HOOKFN fn;
};

struct MD_HOOKS {
  int32_t init;          // 1 once md_hookinit succeeded
  int32_t count;         // number of event numbers
  MD_HOOKNODE** chains;  // count chain heads, null when empty
};
extern MD_HOOKS md_hooks;

// Start values: no table (tests call it after arena_reset_for_tests).
void md_hookstart();

// Creates the table with count empty chains: 0 done, 1 count below 1, 2 the table
// exists (kept as it is), 4 no memory.
void md_hookinit(const int32_t& count, int32_t& status);
// Puts the routine at the head of the event's chain: 0, 1 bad event, 4 no memory.
void md_hookadd(const int32_t& event, const MD_HOOKFN& routine, int32_t& status);
// Removes the first node with the routine: 0, 1 bad event, 3 not registered.
void md_hookdel(const int32_t& event, const MD_HOOKFN& routine, int32_t& status);
// Calls every routine of the event's chain from the head: 0, 1 bad event.
void md_hookrun(const int32_t& event, const int32_t& c1, int32_t* a1, const int32_t& c2,
                int32_t* a2, const int32_t& c3, int32_t* a3, int32_t& status);

// Id model.
struct MD_IDMODEL {
  int32_t hdl;    // cached handle, 0 when none
  int32_t hooks;  // 1 once md_clridmodel and md_clridmodel5 are registered
};
extern MD_IDMODEL md_idmdl;
void md_idmodelstart();
void md_idmodel(int32_t& handle);
void md_setidmodel(const int32_t& handle);
// Hook of event 0: id model := 0.
void md_clridmodel(const int32_t& c1 = 0, int32_t* a1 = nullptr, const int32_t& c2 = 0,
                   int32_t* a2 = nullptr, const int32_t& c3 = 0, int32_t* a3 = nullptr);
// Hook of event 5 (count, [handle]): id model := 0 when it is that handle.
void md_clridmodel5(const int32_t& count, int32_t* handle, const int32_t& c2 = 0,
                    int32_t* a2 = nullptr, const int32_t& c3 = 0, int32_t* a3 = nullptr);
void md_idhooks();

// Data word 0 of an element's data block: mode 1 write value, mode 2 read it (no change
// marking); status 1 when the block holds no data word (or mode is another value).
void el_word0(const int32_t& mode, const ELEM_REF& e, int32_t& value, int32_t& status);
// For type 20000: the element listed for the type in the member table of the record of
// root entry 17, with the anchor indexes of its header and data block; zeros otherwise.
void md_typerec(const int32_t& handle, const int32_t& type, ELEM_REF& rec, int32_t& hdridx,
                int32_t& datidx);
