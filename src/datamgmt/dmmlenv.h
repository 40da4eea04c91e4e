// Model-list environments: the record that holds a model list the user sees (its group and
// subgroup, entries, the rows the list display shows, row states, filter flags and the
// list position), kept on a stack of five whose top is the current environment, and the
// operations on the current one. Pointer fields are native and never stored in a file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "datamgmt/dmlist.h"
#include "tavrin.h"  // rmlini

constexpr int32_t DM_MLDEPTH = 5;

enum : int32_t {
  DM_MLREMOTE = 111,
  DM_MLLOCAL = 88,
  DM_MLCALLER = 99,
};

// Statuses.
enum : int32_t {
  DM_ML_NOMEM = 10,
  DM_ML_FULL = 11,
  DM_ML_RANGE = 12,
  DM_ML_CUT = 14,
  DM_ML_NONE = 15,
};

struct MLENV {
  char marker[8];  // "MLENV  " and its zero once initialised
  int32_t own;     // 0 allocated by the open (freed at close), 1 the caller's record
  int32_t type;    // DM_MLREMOTE, DM_MLLOCAL or DM_MLCALLER
  char group[16];  // zero-padded; empty when it could not be determined
  char subgroup[16];
  MDL_ENT* entries;  // one per row, in row order
  char* rows;        // count x rowlen bytes
  int32_t* states;   // one per row: 0 normal, -1 highlighted, -2 marked deleted
  int32_t* filter;   // one per entry, 1 when it matches the name pattern; null: all match
  int32_t count;
  int32_t rowlen;
  int32_t namewidth;  // W, the width of the model-name column
  int32_t currow;     // list position words, 1 at open, saved at close
  int32_t secpos;
  char search[40];  // search text saved at close
  int32_t searchlen;
};

// List words shared with the plotting panels' lists. DM_LSTRESET: 1 makes the next row
// build start its list at the first row (and clears the word). DM_NOSORT: file-server lists
// are not sorted when set. DM_SORTKEY: local lists by size (1), by time (-1) or by name.
// DM_LSTSTYLE: 0 the local row layout, otherwise the file-server one.
extern int32_t DM_LSTRESET;
extern int32_t DM_NOSORT;
extern int32_t DM_SORTKEY;
extern int32_t DM_LSTSTYLE;

struct DM_MLSTACK {
  MLENV* env[DM_MLDEPTH];
  int32_t depth;  // -1: empty
};
extern DM_MLSTACK dm_mlstack;

// Start values: an empty stack, the list words 0.
void dm_mlstart();
// The current environment, null when none is open.
MLENV* dm_mlcur();

// Opens a local environment (type 88) on record (address value of the caller's record, or
// 0 for one allocated here) and makes it current: 0, 10 or 11.
void dm_mlini(int32_t& record, int32_t& status);
void dm_mlget(const int32_t& n, MDL_ENT& entry, int32_t& state, int32_t& status);
// For each index, the row text from column W + 9 into a field of width characters of
// texts (count x width bytes, blank-filled): 0, or 14 when the rows hold more than width.
void dm_mlcols(const int32_t& count, const int32_t* indexes, const int32_t& width, char* texts,
               int32_t& status);
// result: 777 when entry n passes the name filter, 888 when it does not.
void dm_mlmatch(const int32_t& n, int32_t& result, int32_t& status);
// The current environment becomes a list of the caller's entries (type 99).
void dm_mlattach(const int32_t& count, MDL_ENT* entries, int32_t& status);
void dm_mlcopy(const int32_t& count, const int32_t* indexes, MDL_ENT* entries, int32_t& status);
// Removes the entries with the given indexes (any order; an index given twice removes one
// entry) through the list display showing the environment's rows, keeping the rest and
// their filter flags in order: 0, 12, 15, or the list display's failure (nothing changed).
void dm_mldel(const int32_t& count, const int32_t* indexes, int32_t& status);
// Replaces the entries with the given indexes by the new ones (each keeps its size word),
// rebuilds their rows and has the list display redraw them: 0, 10, 12 or 15.
void dm_mlrepl(const int32_t& count, const int32_t* indexes, const MDL_ENT* entries,
               int32_t& status);

// The row of an entry in the environment's layout (e.rowlen bytes, blank-filled first): P
// flag, kind mark, composed name (e.namewidth characters), protection mark and, in a local
// list, size and time stamp, each cut at the row end.
void dm_mlrow(const MLENV& e, const MDL_ENT& entry, char* row);
// The width of the composed model name (dm_mdlname of an empty name); 0 without data
// management.
int32_t dm_mlnamewidth();
// Records a checked group as the group of the current environment, opening a remote one
// when none is open; a changed group starts the next fill at the top (its entries stay
// until that fill).
void dm_mlsetgroup(const char* group);

// Memory of the list tables (rows, states, flags, entries) in the engine arena: null when
// memory is short. dm_mlrelease frees such a block (null: nothing) and clears the pointer.
void* dm_mlalloc(size_t bytes);
void dm_mlfree(void* block);
template <class T>
void dm_mlrelease(T*& p) {
  void* v = p;
  p = nullptr;
  dm_mlfree(v);
}
// The record of an open: the caller's (record holds its address value) or, for 0, a new
// one of size bytes stamped "GARBAGE" (allocated true, record its address value). Null
// when memory is short or a caller's record does not lie inside the arena.
void* dm_mlrecord(int32_t& record, size_t size, bool& allocated);
// Frees an environment record that the open allocated.
void dm_mlfreerec(MLENV* e);
