#include "datamgmt/dmmlenv.h"

#include <cstring>

#include "base/memory.h"
#include "datamgmt/dmgroup.h"
#include "datamgmt/dmremote.h"

DM_MLSTACK dm_mlstack;

namespace {

constexpr char kMarker[8] = "MLENV  ";

bool valid(const MLENV& e, int32_t n) {
  return n >= 1 && n <= e.count;
}

// The default group and subgroup of the environment's kind; empty when a query fails.
void default_names(MLENV& e) {
  std::memset(e.group, 0, sizeof e.group);
  std::memset(e.subgroup, 0, sizeof e.subgroup);
  if (e.type == DM_MLREMOTE) {
    char g[15], sg[15];
    int32_t st = 0;
    rdmqgp("", g, &st);
    if (st != 0) return;
    std::strncpy(e.group, g, sizeof e.group - 1);
    rdmqsg("", "", sg, &st);
    if (st == 0) std::strncpy(e.subgroup, sg, sizeof e.subgroup - 1);
    return;
  }
  DM_GRPINFO info{};
  int32_t st = 0;
  dmqgrp("", info, st);
  if (st != 0) return;
  std::strncpy(e.group, info.name, sizeof e.group - 1);
  dmqsgp("", "", info, st);
  if (st == 0) std::strncpy(e.subgroup, info.name, sizeof e.subgroup - 1);
}

void open_env(int32_t& record, int32_t type, int32_t& status) {
  status = 0;
  if (dm_mlstack.depth + 1 >= DM_MLDEPTH) {
    status = DM_ML_FULL;
    return;
  }
  bool allocated = false;
  if (record == 0) {
    int32_t st = 0;
    const int32_t a = ut_getmem(0, static_cast<int32_t>(sizeof(MLENV)), &st);
    if (a == 0 || st != 0) {
      status = DM_ML_NOMEM;
      return;
    }
    std::memcpy(arena_ptr(a), "GARBAGE", 8);
    record = a;
    allocated = true;
  }
  auto* e = arena_as<MLENV>(record);
  if (e == nullptr) {
    status = DM_ML_NOMEM;
    return;
  }
  dm_mlstack.env[++dm_mlstack.depth] = e;
  // A caller's record opened again keeps its names, positions and search text.
  if (std::memcmp(e->marker, kMarker, sizeof kMarker) == 0) return;
  std::memcpy(e->marker, kMarker, sizeof kMarker);
  e->own = allocated ? 0 : 1;
  e->type = type;
  default_names(*e);
  e->entries = nullptr;
  e->rows = nullptr;
  e->states = nullptr;
  e->filter = nullptr;
  e->count = e->rowlen = e->namewidth = 0;
  e->currow = e->secpos = 1;
  std::memset(e->search, 0, sizeof e->search);
  e->searchlen = 0;
}

}  // namespace

void dm_mlstart() {
  std::memset(&dm_mlstack, 0, sizeof dm_mlstack);
  dm_mlstack.depth = -1;
}

MLENV* dm_mlcur() {
  return dm_mlstack.depth >= 0 ? dm_mlstack.env[dm_mlstack.depth] : nullptr;
}

extern "C" TAVRIN_API void rmlini(int32_t* record, int32_t* status) {
  if (record == nullptr || status == nullptr) return;
  open_env(*record, DM_MLREMOTE, *status);
}

void dm_mlini(int32_t& record, int32_t& status) {
  open_env(record, DM_MLLOCAL, status);
}

void dm_mlget(const int32_t& n, MDL_ENT& entry, int32_t& state, int32_t& status) {
  const MLENV* e = dm_mlcur();
  status = e == nullptr ? DM_ML_NONE : valid(*e, n) ? 0 : DM_ML_RANGE;
  if (status != 0) return;
  entry = e->entries[n - 1];
  state = e->states != nullptr ? e->states[n - 1] : 0;
}

void dm_mlcols(const int32_t& count, const int32_t* indexes, const int32_t& width, char* texts,
               int32_t& status) {
  const MLENV* e = dm_mlcur();
  if (e == nullptr) {
    status = DM_ML_NONE;
    return;
  }
  status = 0;
  if (width < 1 || count < 0 || (count > 0 && (indexes == nullptr || texts == nullptr))) {
    status = DM_ML_RANGE;
    return;
  }
  for (int32_t k = 0; k < count; ++k)
    if (!valid(*e, indexes[k])) {
      status = DM_ML_RANGE;
      return;
    }
  // A row shorter than the name columns has no characters to give.
  int32_t take = e->rowlen - (e->namewidth + 9);
  if (take < 0) take = 0;
  if (width < take) {
    take = width;
    status = DM_ML_CUT;
  }
  std::memset(texts, ' ', static_cast<size_t>(count) * static_cast<size_t>(width));
  if (e->rows == nullptr) return;
  for (int32_t k = 0; k < count; ++k) {
    const char* from = e->rows + static_cast<ptrdiff_t>(indexes[k] - 1) * e->rowlen + e->namewidth + 9;
    char* to = texts + static_cast<ptrdiff_t>(k) * width;
    const size_t n = strnlen(from, static_cast<size_t>(take));
    std::memcpy(to, from, n);
    if (n < static_cast<size_t>(take)) std::memset(to + n, 0, static_cast<size_t>(take) - n);
  }
}

void dm_mlmatch(const int32_t& n, int32_t& result, int32_t& status) {
  const MLENV* e = dm_mlcur();
  status = e == nullptr ? DM_ML_NONE : valid(*e, n) ? 0 : DM_ML_RANGE;
  if (status != 0) return;
  result = e->filter == nullptr || e->filter[n - 1] == 1 ? 777 : 888;
}

void dm_mlattach(const int32_t& count, MDL_ENT* entries, int32_t& status) {
  MLENV* e = dm_mlcur();
  if (e == nullptr) {
    status = DM_ML_NONE;
    return;
  }
  status = 0;
  e->type = DM_MLCALLER;
  e->entries = entries;
  e->count = count;
  e->currow = e->secpos = 1;
  e->searchlen = 0;
}

void dm_mlcopy(const int32_t& count, const int32_t* indexes, MDL_ENT* entries, int32_t& status) {
  const MLENV* e = dm_mlcur();
  if (e == nullptr) {
    status = DM_ML_NONE;
    return;
  }
  status = 0;
  for (int32_t k = 0; k < count; ++k)
    if (indexes == nullptr || !valid(*e, indexes[k])) {
      status = DM_ML_RANGE;
      return;
    }
  for (int32_t k = 0; k < count; ++k) entries[k] = e->entries[indexes[k] - 1];
}
