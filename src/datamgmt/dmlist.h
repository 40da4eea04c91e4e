// Local model lists: the model-list entry, the three list handles, listing a subgroup
// from its model-list file or by scanning its directory, finding a model's file through
// the path templates, one model's entry, and the name shown for a model.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>

#include "datamgmt/dmtmpl.h"

// One entry of a model list (64 bytes; stored little-endian in a model-list file).
struct MDL_ENT {
  char name[24];  // zero-terminated
  int32_t pflag;  // nonzero: the owner-execute bit
  int32_t owner;  // access codes of the classes
  int32_t group;
  int32_t other;
  int32_t user;  // the code that applies to the user
  int32_t kind;  // 1 first file form, 2 second
  int32_t mtime;
  int32_t uid;
  int32_t gid;
  int32_t size;
};
static_assert(sizeof(MDL_ENT) == 64);

constexpr int32_t DM_LSTINSIGNIA = 333;
constexpr int32_t DM_LSTHANDLE = 5000;  // handle of table entry 0
constexpr int32_t DM_LSTSTEP = 500;     // entries a scanned list grows by
constexpr int32_t DM_MLLHEAD = 84;      // header and trailer bytes of a model-list file
constexpr int32_t DM_MLLCOUNT = 40;     // count record bytes
constexpr const char* DM_MLLFILE = "MDLLST";

// An open list.
struct DM_LSTREC {
  int32_t insignia;  // 333
  char group[20];
  char subgroup[20];
  int32_t count;
  int32_t capacity;
  MDL_ENT* first;
  MDL_ENT* next;
  MDL_ENT* end;
};

enum : int32_t {
  DM_ST_LSTEND = 525,    // no further entry
  DM_ST_LSTBAD = 526,    // not a handle of an open list
  DM_ST_SYSTEM = 545,    // "system" with "symbol" or "font"
  DM_ST_LSTMEM = 546,    // no memory for the list
  DM_ST_MLLOPEN = 547,   // the model-list file cannot be opened
  DM_ST_MLLBAD = 548,    // the model-list file is damaged
  DM_ST_ONLYIDRAW = 543  // the model exists only in the "fidraw" form
};

// Makes the list of a group and subgroup (empty: the current ones).
void dmsum(const char* group, const char* subgroup, int32_t& handle, int32_t& count,
           int32_t& status);
// The next entry of an open list into entry.
void dm_lstnext(int32_t handle, MDL_ENT& entry, int32_t& status);
// Releases an open list and its handle.
void dm_lstclos(int32_t handle, int32_t& status);
// Appends an entry to the list being built: 0 or 546.
int32_t dm_lstadd(const char* name, int32_t kind, const struct stat& sb);
// Reads the subgroup's model-list file: 0, 547 or 548. On 0 list is a block of count
// entries (malloc; the caller frees it), else null.
int32_t dm_mllrd(const char* group, const char* subgroup, int32_t& count, MDL_ENT*& list);
// The same for the model-list file at path.
int32_t dm_mllfile(const char* path, int32_t& count, MDL_ENT*& list);
// Finds the file of a model; path holds PAT_RESULT bytes.
void dm_mdlpath(const char* group, const char* subgroup, const char* model, char* path,
                struct stat& sb, int32_t& nfiles, int32_t& ftype, int32_t& pbit, int32_t& err,
                int32_t& status);
// The entry of one local model.
void dmqum(const char* group, const char* subgroup, const char* model, MDL_ENT& entry,
           int32_t& status);
// The name shown for a model, its fields separated by commas (out: 40 bytes).
void dm_mdlname(const char* model, char* out, int32_t& status);

// Frees every open list (start of data management, tests).
void dm_lstfreeall();
// Open lists (tests).
int32_t dm_lstopen();
// Capacity of the open list of a handle, or -1 (tests).
int32_t dm_lstcapacity(int32_t handle);
