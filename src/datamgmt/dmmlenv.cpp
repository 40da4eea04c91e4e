#include "datamgmt/dmmlenv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "base/memory.h"
#include "datamgmt/dmfile.h"
#include "datamgmt/dmgroup.h"
#include "datamgmt/dmremote.h"
#include "ui/ldlist.h"

DM_MLSTACK dm_mlstack;
int32_t DM_LSTRESET;
int32_t DM_NOSORT;
int32_t DM_SORTKEY;
int32_t DM_LSTSTYLE;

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
  // The fields were cleared above: the name's characters (at most 15) keep their end.
  std::memcpy(e.group, info.name, strnlen(info.name, sizeof e.group - 1));
  dmqsgp("", "", info, st);
  if (st == 0) std::memcpy(e.subgroup, info.name, strnlen(info.name, sizeof e.subgroup - 1));
}

void open_env(int32_t& record, int32_t type, int32_t& status) {
  status = 0;
  if (dm_mlstack.depth + 1 >= DM_MLDEPTH) {
    status = DM_ML_FULL;
    return;
  }
  bool allocated = false;
  auto* e = static_cast<MLENV*>(dm_mlrecord(record, sizeof(MLENV), allocated));
  if (e == nullptr) {
    status = record == 0 ? DM_ML_NOMEM : DM_ML_RANGE;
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
  DM_LSTRESET = DM_NOSORT = DM_SORTKEY = DM_LSTSTYLE = 0;
}

void* dm_mlalloc(size_t bytes) {
  if (bytes == 0 || bytes > 0x7fffffffu || dm_injected(6)) return nullptr;
  int32_t st = 0;
  const int32_t a = ut_getmem(0, static_cast<int32_t>(bytes), &st);
  return a == 0 || st != 0 ? nullptr : arena_ptr(static_cast<addr32>(a));
}

void dm_mlfree(void* block) {
  if (block == nullptr) return;
  int32_t zone = 0;
  rlvmem(&zone, ut_addrof(block));
}

void* dm_mlrecord(int32_t& record, size_t size, bool& allocated) {
  allocated = false;
  if (record != 0) {
    // A caller's record lies wholly inside the arena, else it is refused.
    auto* p = static_cast<unsigned char*>(arena_ptr(static_cast<addr32>(record)));
    return arena_contains(p) && arena_contains(p + size - 1) ? p : nullptr;
  }
  void* block = dm_mlalloc(size);
  if (block == nullptr) return nullptr;
  std::memcpy(block, "GARBAGE", 8);
  record = ut_addrof(block);
  allocated = true;
  return block;
}

void dm_mlfreerec(MLENV* e) {
  if (e != nullptr && e->own == 0) dm_mlfree(e);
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
    const char* from =
        e->rows + static_cast<ptrdiff_t>(indexes[k] - 1) * e->rowlen + e->namewidth + 9;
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

namespace {

// The list display's current list when it shows the environment's rows, else null.
LST_REC* shown(const MLENV& e) {
  LST_REC* r = ldca.current;
  return r != nullptr && e.rows != nullptr && r->items == e.rows ? r : nullptr;
}

bool all_valid(const MLENV& e, int32_t count, const int32_t* indexes) {
  if (count < 1 || indexes == nullptr) return false;
  for (int32_t k = 0; k < count; ++k)
    if (!valid(e, indexes[k])) return false;
  return true;
}

}  // namespace

void dm_mldel(const int32_t& count, const int32_t* indexes, int32_t& status) {
  MLENV* e = dm_mlcur();
  if (e == nullptr) {
    status = DM_ML_NONE;
    return;
  }
  if (count > e->count || !all_valid(*e, count, indexes)) {
    status = DM_ML_RANGE;
    return;
  }
  // Ascending, each index once: an index given twice removes one entry, not its neighbour.
  std::vector<int32_t> gone(indexes, indexes + count);
  std::sort(gone.begin(), gone.end());
  gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
  const auto n = static_cast<int32_t>(gone.size());
  // The list display compacts the rows and row states it shares with the environment.
  LST_REC* r = shown(*e);
  if (r == nullptr) {
    status = 4;  // the list display's "no list": nothing shows these rows
    return;
  }
  int32_t st = 0;
  ld_delitems(n, gone.data(), st);
  if (st != 0) {
    status = st;
    return;
  }
  // One pass over the entries and their filter flags, keeping their order.
  int32_t to = 0;
  size_t g = 0;
  for (int32_t from = 0; from < e->count; ++from) {
    if (g < gone.size() && gone[g] == from + 1) {
      ++g;
      continue;
    }
    if (to != from) {
      if (e->entries != nullptr) e->entries[to] = e->entries[from];
      if (e->filter != nullptr) e->filter[to] = e->filter[from];
    }
    ++to;
  }
  e->count = to;
  status = 0;
}

void dm_mlrepl(const int32_t& count, const int32_t* indexes, const MDL_ENT* entries,
               int32_t& status) {
  MLENV* e = dm_mlcur();
  if (e == nullptr) {
    status = DM_ML_NONE;
    return;
  }
  if (!all_valid(*e, count, indexes) || entries == nullptr || e->entries == nullptr) {
    status = DM_ML_RANGE;
    return;
  }
  const size_t len = e->rowlen > 0 ? static_cast<size_t>(e->rowlen) : 0;
  char* rows = len > 0 ? static_cast<char*>(dm_mlalloc(static_cast<size_t>(count) * len)) : nullptr;
  if (len > 0 && rows == nullptr) {
    status = DM_ML_NOMEM;
    return;
  }
  for (int32_t k = 0; k < count; ++k) {
    MDL_ENT& old = e->entries[indexes[k] - 1];
    const int32_t size = old.size;
    old = entries[k];
    old.size = size;
    if (rows != nullptr) dm_mlrow(*e, old, rows + static_cast<size_t>(k) * len);
  }
  status = 0;
  if (rows == nullptr) return;
  // The list display redraws the rows it shows; rows that no list shows are kept in step here.
  if (shown(*e) != nullptr) {
    int32_t st = 0;
    ld_settexts(count, indexes, rows, st);
  } else if (e->rows != nullptr) {
    for (int32_t k = 0; k < count; ++k)
      std::memcpy(e->rows + static_cast<size_t>(indexes[k] - 1) * len,
                  rows + static_cast<size_t>(k) * len, len);
  }
  dm_mlfree(rows);
}

int32_t dm_mlnamewidth() {
  char name[40];
  int32_t st = 0;
  dm_mdlname("", name, st);
  return st != 0 ? 0 : static_cast<int32_t>(strnlen(name, sizeof name));
}

void dm_mlrow(const MLENV& e, const MDL_ENT& entry, char* row) {
  const int32_t len = e.rowlen;
  if (row == nullptr || len <= 0) return;
  std::memset(row, ' ', static_cast<size_t>(len));
  auto put = [&](int32_t col, const char* text, size_t n) {
    for (size_t k = 0; k < n && col + static_cast<int32_t>(k) < len; ++k)
      if (col + static_cast<int32_t>(k) >= 0) row[col + static_cast<int32_t>(k)] = text[k];
  };
  const int32_t w = e.namewidth;
  if (entry.pflag != 0) put(0, "P", 1);
  if (entry.kind == 1 && entry.pflag == 0) put(2, "*", 1);
  if (entry.kind == 2) put(2, "O", 1);
  if (entry.kind == 6) put(2, "I", 1);
  char name[40];
  int32_t st = 0;
  char model[25];
  std::memcpy(model, entry.name, 24);
  model[24] = '\0';
  dm_mdlname(model, name, st);
  if (st == 0)
    put(4, name, std::min<size_t>(static_cast<size_t>(w > 0 ? w : 0), strnlen(name, sizeof name)));
  const char* mark = entry.user == 1   ? "RO"
                     : entry.user == 5 ? "RP"
                     : entry.user == 6 ? "RL"
                     : entry.user == 7 ? "LK"
                                       : nullptr;
  if (mark != nullptr) put(w + 6, mark, 2);
  if (e.type != DM_MLLOCAL) return;
  char size[16];
  const int sn = std::snprintf(size, sizeof size, "%8d", static_cast<int>(entry.size));
  put(w + 15, size, static_cast<size_t>(std::min(sn, 10)));
  // The calendar text of the time stamp, without its line end.
  const time_t t = static_cast<time_t>(entry.mtime);
  char when[32] = {};
  if (ctime_r(&t, when) == nullptr) return;
  size_t n = strnlen(when, sizeof when);
  while (n > 0 && (when[n - 1] == '\n' || when[n - 1] == '\r')) --n;
  put(w + 25, when, n);
}

void dm_mlsetgroup(const char* group) {
  if (group == nullptr || group[0] == '\0') return;
  MLENV* e = dm_mlcur();
  if (e == nullptr) {
    int32_t record = 0, st = 0;
    rmlini(&record, &st);
    e = dm_mlcur();
    if (st != 0 || e == nullptr) return;
  }
  char g[16] = {};
  std::strncpy(g, group, sizeof g - 1);
  if (std::memcmp(e->group, g, sizeof g) == 0) return;
  std::memcpy(e->group, g, sizeof g);
  // The next fill starts at the top of the other group's list. The entries stay: a list
  // that shows them may name another group (the target of a copy) while it runs, and every
  // fill fetches the list afresh.
  e->currow = e->secpos = 1;
  e->searchlen = 0;
}
