/*
 * Keeps a stack of environments for a list of users, each holding the user entries, the text rows
 * shown for them and a state per row. dm_ulstart must run first; dm_ulini then opens an
 * environment, dm_ulfill loads it with the users of the current MLENV's group, and dm_ulclos takes
 * it off the stack. Filling, reading and closing work on the top environment.
 */
#include "datamgmt/dmulenv.h"

#include <cstring>

#include "base/memory.h"
#include "datamgmt/dmgroup.h"
#include "datamgmt/dmmlenv.h"
#include "tavrin.h"

DM_ULSTACK dm_ulstack;

namespace {
constexpr char kMarker[8] = "ULENV  ";
}

void dm_ulstart() {
  std::memset(&dm_ulstack, 0, sizeof dm_ulstack);
  // The cleared depth of 0 would mean one open environment; -1 means none.
  dm_ulstack.depth = -1;
}

ULENV* dm_ulcur() {
  return dm_ulstack.depth >= 0 ? dm_ulstack.env[dm_ulstack.depth] : nullptr;
}

void dm_ulini(int32_t& record, int32_t& status) {
  status = 0;
  if (dm_ulstack.depth + 1 >= DM_ULDEPTH) {
    status = DM_ML_FULL;
    return;
  }
  bool allocated = false;
  auto* e = static_cast<ULENV*>(dm_mlrecord(record, sizeof(ULENV), allocated));
  if (e == nullptr) {
    status = record == 0 ? DM_ML_NOMEM : DM_ML_RANGE;
    return;
  }
  dm_ulstack.env[++dm_ulstack.depth] = e;
  // A record that already carries the marker was set up earlier and keeps its fields, among them
  // the position saved by dm_ulclos.
  if (std::memcmp(e->marker, kMarker, sizeof kMarker) == 0) return;
  std::memcpy(e->marker, kMarker, sizeof kMarker);
  // 0 marks a record allocated here, which dm_ulclos frees; 1 marks one the caller supplied.
  e->own = allocated ? 0 : 1;
  std::memset(e->group, 0, sizeof e->group);
  DM_GRPINFO info{};
  int32_t st = 0;
  dmqgrp("", info, st);
  // The field was cleared above: the name's characters (at most 15) keep its end.
  if (st == 0) std::memcpy(e->group, info.name, strnlen(info.name, sizeof e->group - 1));
  e->entries = nullptr;
  e->rows = nullptr;
  e->states = nullptr;
  e->count = e->rowlen = 0;
  e->currow = e->secpos = 1;
}

void dm_ulfill(int32_t& /*rowcap*/, int32_t& /*rows*/, int32_t& page, int32_t& word, int32_t& width,
               int32_t& several, int32_t& gap, int32_t& count, char*& items, int32_t*& attrs,
               int32_t& status) {
  ULENV* u = dm_ulcur();
  const MLENV* m = dm_mlcur();
  if (u == nullptr || m == nullptr) {
    status = DM_ML_NONE;
    return;
  }
  int32_t list = 0, n = 0;
  rdmusl(m->group, &list, &n, &status);
  // The environment has not been touched yet, so an earlier fill survives a failed request.
  if (status != 0) return;
  auto* users = list != 0 ? arena_as<MDL_ENT>(static_cast<addr32>(list)) : nullptr;
  if (users == nullptr || n <= 0) {
    dm_mlrelease(users);
    n = 0;
  }
  char* text = nullptr;
  int32_t* states = nullptr;
  if (n > 0) {
    text = static_cast<char*>(dm_mlalloc(static_cast<size_t>(n) * DM_ULROW));
    states = static_cast<int32_t*>(dm_mlalloc(static_cast<size_t>(n) * sizeof(int32_t)));
    if (text == nullptr || states == nullptr) {
      // Nothing is kept: the user entries go with the tables, and the environment keeps
      // no pointer to any of them.
      dm_mlrelease(text);
      dm_mlrelease(states);
      dm_mlrelease(users);
      u->entries = nullptr;
      u->rows = nullptr;
      u->states = nullptr;
      u->count = 0;
      status = DM_ML_NOMEM;
      return;
    }
    std::memset(text, ' ', static_cast<size_t>(n) * DM_ULROW);
    std::memset(states, 0, static_cast<size_t>(n) * sizeof(int32_t));
    // The name takes 16 bytes from offset 8 of its row. The rest stays blank, and no zero byte
    // ends a row.
    for (int32_t k = 0; k < n; ++k) std::memcpy(text + k * DM_ULROW + 8, users[k].name, 16);
  }
  // A refill replaces what an earlier one left.
  dm_mlrelease(u->entries);
  dm_mlrelease(u->rows);
  dm_mlrelease(u->states);
  u->entries = users;
  u->rows = text;
  u->states = states;
  u->count = n;
  u->rowlen = DM_ULROW;
  // The list opens at the position kept in the environment, which is 1 and 1 for a new one.
  page = u->currow;
  word = u->secpos;
  width = DM_ULROW;
  several = 0;
  gap = 0;
  count = n;
  items = text;
  attrs = states;
  status = 0;
}

void dm_ulclos(int32_t& page, int32_t& word, int32_t& /*count*/, char*& items, int32_t*& attrs,
               int32_t& status) {
  ULENV* u = dm_ulcur();
  if (u == nullptr) {
    status = DM_ML_NONE;
    return;
  }
  // The caller may still hold the tables dm_ulfill handed out. Its pointers are compared and
  // cleared before the tables are released.
  if (items == u->rows) items = nullptr;
  if (attrs == u->states) attrs = nullptr;
  dm_mlrelease(u->entries);
  dm_mlrelease(u->rows);
  dm_mlrelease(u->states);
  u->count = 0;
  dm_ulstack.env[dm_ulstack.depth--] = nullptr;
  if (u->own == 0) {
    dm_mlfree(u);
  } else {
    // A record the caller supplied outlives the closing, so the position is saved for the next
    // opening.
    u->currow = page;
    u->secpos = word;
  }
  status = 0;
}

void dm_ulget(const int32_t& n, char* entry, int32_t& state, int32_t& status) {
  const ULENV* u = dm_ulcur();
  // n counts from 1 and is checked against the last fill, so an empty list refuses every n.
  status = u == nullptr                                     ? DM_ML_NONE
           : n < 1 || n > u->count || u->entries == nullptr ? DM_ML_RANGE
                                                            : 0;
  if (status != 0) return;
  if (entry != nullptr) std::memcpy(entry, &u->entries[n - 1], 40);
  // Without a state table the state reads as 0.
  state = u->states != nullptr ? u->states[n - 1] : 0;
}
