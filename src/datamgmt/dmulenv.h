// The user-list environment: the list of the users of a group from which a subgroup is
// chosen, with its rows and list position, on a stack of its own with room for one; its
// fill and end routines are the list display's handlers of that list.
#pragma once

#include <cstdint>

#include "datamgmt/dmlist.h"

constexpr int32_t DM_ULDEPTH = 1;
constexpr int32_t DM_ULROW = 24;  // 8 blanks and the 16-character user name

struct ULENV {
  char marker[8];    // "ULENV  " and its zero once initialised
  int32_t own;       // 0 allocated by the open (freed at close), 1 the caller's record
  char group[16];    // the user's local group, zero-padded; empty when unknown
  MDL_ENT* entries;  // the user entries, the name in the first 16 bytes
  char* rows;        // count x 24 bytes
  int32_t* states;   // one per row
  int32_t count;
  int32_t rowlen;  // 24 once filled
  int32_t currow;  // list position words, 1 at open, saved at close
  int32_t secpos;
};

struct DM_ULSTACK {
  ULENV* env[DM_ULDEPTH];
  int32_t depth;  // -1: empty
};
extern DM_ULSTACK dm_ulstack;

// Start values: an empty stack.
void dm_ulstart();
// The open user-list environment, null when none is.
ULENV* dm_ulcur();

// Opens the user-list environment on record (address value of the caller's record, or 0
// for one allocated here): 0, 10 or 11.
void dm_ulini(int32_t& record, int32_t& status);
// Fill routine of the user list: the users of the current model list's group from the
// file server, one row each. 15 without a user-list or model-list environment, 10 when
// memory is short (nothing kept), or the fetch's status.
void dm_ulfill(int32_t& rowcap, int32_t& rows, int32_t& page, int32_t& word, int32_t& width,
               int32_t& several, int32_t& gap, int32_t& count, char*& items, int32_t*& attrs,
               int32_t& status);
// End routine of the user list: frees its tables, keeps the position words in a caller's
// record or frees an allocated one, and closes the environment: 0 or 15.
void dm_ulclos(int32_t& page, int32_t& word, int32_t& count, char*& items, int32_t*& attrs,
               int32_t& status);
// The first 40 bytes of user entry n and its row state: 0, 12 or 15.
void dm_ulget(const int32_t& n, char* entry, int32_t& state, int32_t& status);
