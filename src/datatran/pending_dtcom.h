// pending: data translation (DTCOM): only the three words that the file-system table's
// upper-case rule reads are kept until the data-translation area is built.
#pragma once

#include <cstdint>

struct DT_CASEWORDS {
  int32_t hostrel;  // the translation's host release level
  int32_t dtswitch; // 1: take the host release level from the current file system
  int32_t caseopt;  // 0: the file system's server level decides the case of model names
};
extern DT_CASEWORDS dt_casewords;

// Start values: release 3300, switch and option 0.
void dt_casestart();
