// The format-name table: names and numbers from the installation's profile file
// "/PROFILE/format_name", loaded at the start of every translation run.
#pragma once

#include <cstdint>
#include <vector>

struct DT_FMTNAME {
  char name[20];  // as in the file, zero bytes after a shorter line
  int32_t number;
};

// The entries in file order; room grows by 100 entries and is never given back.
struct DTNAMES_AREA {
  std::vector<DT_FMTNAME> entries;  // size() is the room
  int32_t count;
  int32_t zero;
};
extern DTNAMES_AREA DTNAMES;

// Status 0 loaded; 1 the file cannot be opened or holds only comment lines; 2 no memory.
void dt_rdfmtnam(int32_t& status);
