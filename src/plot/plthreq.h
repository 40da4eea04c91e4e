// Host request files and the request manager: one EBCDIC card-image file per host plot
// request in the installation's PLOT/REQUESTS directory, named user_group_subgroup_RPn,
// loaded into nodes of the word-array pool and held in two lists of the host plot request
// area (the user's own requests, other users' requests).
#pragma once

#include <cstdint>

#include "tavrin.h"  // rpledt

constexpr int32_t HRQ_RECORD = 80;
constexpr int32_t HRQ_NODEHEAD = 20;  // words before the file image

// The header record of a host request file.
struct HRQ_HDR {
  int32_t bodylen;   // bytes of the body records (machine order)
  char fmttable[8];  // EBCDIC
  char plotter[20];  // EBCDIC
  char creator[8];   // EBCDIC, blank-padded
  char created[28];  // EBCDIC time text
  int32_t jobkind;   // host job kind when composed (machine order)
  int32_t sortkey;   // from the creation time (machine order)
  char blanks[4];    // EBCDIC blanks
};
static_assert(sizeof(HRQ_HDR) == HRQ_RECORD);

// Words of a node (1-based); the file image begins at word 21.
enum : int32_t {
  HRQ_NPREV = 1,
  HRQ_NNEXT = 2,
  HRQ_NNUMBER = 3,  // request number text: up to 3 digits, then zero bytes
  HRQ_NBODY = 4,    // body length: (records of the image less 1) times 80
  HRQ_NZERO = 5,
  HRQ_NIMAGE = 21,
};

// Word k (1-based) of the node at index node.
int32_t* hrq_nodeword(int32_t node, int32_t k);

// The login name upper-cased into user (256 bytes, ended by a zero byte; empty when the
// user has none). When logon and password are given, the current file-server log-on name
// and password, 24 bytes each; callers wipe the password after use.
void rpl_usrname(char* user, char* logon, char* password);

// Removes the file path; status 0 removed, -1 not.
void rpl_remove(const char* path, int32_t& status);

// The loading of modes 1 and 5 of rpledt without its common start (the caller has taken the
// login name): mode 1 loads text + name + the number of pair into the user's list, mode 5
// text "/" name into the other users' list. Status as rpledt's: 0 also for a missing or
// empty file, which loads nothing (the list's tail tells).
void hrq_load(int32_t mode, const int32_t* pair, const char* text, const char* name,
              int32_t& status);
