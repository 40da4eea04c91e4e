// The file-system table: the file systems a user can reach, read from the installation's
// FSTABLE file, kept loaded, queried by name or position, edited and written back, and the
// upper-case rule for model names derived from it.
#pragma once

#include <cstdint>

#include "tavrin.h"  // rdmqfs, forcas

// One file-system entry, stored in the file exactly as held here (little-endian words).
struct FST_REC {
  double unitfactor;     // units shown by the file-system choice
  char name[12];         // at most 11 characters, zero-terminated, no comma
  char description[60];  // shown beside the name in the choice list
  char host[32];         // the file server's host, zero-terminated
  char service[32];      // its TCP service, zero-terminated; "default": the default port
  int32_t logon;         // 1: a log-on is requested
  int32_t srvlevel;      // below 4: a log-on is asked; below 3: model names upper case
  int32_t hostrel;       // host release level, such as 3300
  int32_t option;        // option word
  int32_t plotkind;      // plot request kind
  int32_t number;        // shown as a decimal number
  uint8_t reserved[8];
};
static_assert(sizeof(FST_REC) == 176, "FSTABLE entries are 176 bytes");

// Statuses.
enum : int32_t {
  FST_BADNAME = 531,    // bad name, query code or position
  FST_NOCURRENT = 540,  // empty name and no current file system
  FST_NOMEM = 546,
  FST_NOTFOUND = 1001,
  FST_NOTABLE = 1002,   // no file, or the loaded table is empty
  FST_DAMAGED = 1003,   // not a regular file, or damaged
  FST_NOTLOADED = 1004,
  FST_EXISTS = 1005,
};

constexpr int32_t FST_HDRLEN = 64;

// The normalised name (12 bytes): up to the first zero or 12 characters, trailing blanks
// cut. 531 for a comma or 12 characters or more. An empty name is 531 when editing and
// the current file system when querying (540 when there is none).
void rdm_fsname(const char* name, bool editing, char* out, int32_t& status);
// 1111 (re)loads the table from the file, 2222 gives the loaded count; a table that is not
// loaded is loaded by any code. A damaged file leaves the loaded table as it was.
void rdm_fsload(const int32_t& code, int32_t& count, int32_t& status);
// The entry at position 1 to count.
void rdm_fsget(const int32_t& position, FST_REC& entry, int32_t& status);
void rdm_fsmod(const FST_REC& entry, int32_t& status);
void rdm_fsadd(const FST_REC& entry, int32_t& status);
void rdm_fsdel(const char* name, int32_t& status);
// Writes the loaded table to the file; an empty table removes the file.
void rdm_fssave(int32_t& status);
// The entry of that exact normalised name, or null.
const FST_REC* rdm_fsfind(const char* name, const FST_REC* table, int32_t count);
// Reads the file into a new block (table null for no entries; rdm_fstabfree releases it).
int32_t rdm_fsread(FST_REC*& table, int32_t& count);
// Writes the table to the file through a temporary file renamed into place.
int32_t rdm_fswrite(const FST_REC* table, int32_t count);
// Releases a table of rdm_fsread.
void rdm_fstabfree(FST_REC*& table);
// Releases the loaded table and marks it not loaded.
void rdm_fsfree();
// The server level of the current file system; -1 when it cannot be queried.
int32_t rdm_fslevel();
// The loaded count (-1 not loaded) and capacity in entries, for tests.
int32_t rdm_fscount();
int32_t rdm_fscapacity();
// The FSTABLE path under the installation root; false when there is no root.
bool rdm_fspath(char* path, int32_t size);
