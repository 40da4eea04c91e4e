// The directory work of host requests: a new request written under the first free number
// of the request directory (or sent to the host at once), the user's requests of the
// current group and subgroup loaded and sorted, other users' loaded beside them, and the
// host code settings derived from the host language.
#pragma once

#include <cstdint>

#include "tavrin.h"  // rplsch, rplsrl

// Request numbers 0 to 998 (999 marks a number in use, never given).
constexpr int32_t HRQ_MAXNUMBER = 998;

// Counts the names of the directory path that do not begin with "."; status 3 when it
// cannot be opened, else 0.
void rpl_dircount(const char* path, int32_t& count, int32_t& status);
// Operation 1: the next name of the listing of path into name (at least 260 bytes, ended by
// a zero byte) and its length, index + 1, status 0; the listing is started when index is 0;
// status 1 when no name is left. Any other operation ends the listing.
void rpl_dirnext(const int32_t& operation, const char* path, int32_t& index, char* name,
                 int32_t& length, int32_t& status);
// Sorts the user's list by the header's sort key, highest first. Status 0; 2 nothing loaded
// (the host request area's field 10 set to 9480); 3 no memory.
void rpl_sortreq(int32_t& status);
