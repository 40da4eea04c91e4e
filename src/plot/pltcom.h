// The host plot request shared area: the work-array anchor of the host plot request code,
// the selected plot output entry, the heads and tails of the request and pick lists, the
// current group and subgroup, the host format table name, the host log-on of the plot job,
// the code-set settings for host texts and a result message number. The host reaches it
// field by field through rplcom (tavrin.h).
//
// The area lives in the engine arena: field 1 is the base of the word-array indexes that
// fields 4, 5, 8, 9, 12, 13 and 36 hold, and those arrays are owned through their fields.
#pragma once

#include <cstdint>

#include "tavrin.h"  // rplcom

constexpr int32_t PLTCOM_OUTLEN = 616;  // bytes of the selected output entry

struct PLTCOM {
  int32_t anchor[2];                      // 1: base of every work-array index
  int32_t outsel;                         // 2: selected output entry (1-based, 0 none)
  unsigned char outentry[PLTCOM_OUTLEN];  // 3: the selected output entry
  int32_t pickfirst, picklast;            // 4, 5: pick blocks (work-array indexes)
  int32_t disposition;                    // 6
  int32_t mlrows;                         // 7: model list row count
  int32_t reqfirst, reqlast;              // 8, 9: the user's loaded requests
  int32_t result;                         // 10: result message number
  int32_t jobkind;                        // 11
  int32_t othfirst, othlast;              // 12, 13: other users' loaded requests
  int32_t reqcount;                       // 14
  int32_t spare;                          // 15
  int32_t hostplot;                       // 16
  int32_t perpick;                        // 17: new request per pick
  int32_t changed;                        // 18
  char fmttable[9];                       // 19
  char group[21];                         // 20
  char subgroup[21];                      // 21
  char separator;                         // 22
  char fmtgroup[21];                      // 23
  char fmtsubgroup[21];                   // 24
  int32_t firstpick;                      // 27
  int32_t hostlang;                       // 28
  int32_t codepage;                       // 29
  int32_t textclass;                      // 30
  int32_t codeset;                        // 31
  int32_t ownlogon;                       // 32
  char hostuser[8];                       // 33
  char hostpass[8];                       // 34
  int32_t rowcounts;                      // 36: per-row counts (work-array index)
  int32_t perrow;                         // 37: texts per row
  // Words of the host request screens that have no field number.
  int32_t listmode;    // list mode of the host request list
  int32_t grpchosen;   // a group was chosen
  int32_t outtable;    // the plot output table is loaded
  int32_t hlrow;       // highlighted row
  int32_t listmsg;     // message the list dialogs show when their next list opens (0 none)
  int32_t remotelist;  // the request list is in its remote mode (the file-server list)
};

// The area (made in the arena at its first use).
PLTCOM& pltcom();
// Base of the host plot request code's word-array indexes (field 1).
const int32_t* pltcom_base();
// Start values of every field; the arrays the index fields hold are not released.
void pltcom_start();
// The end of the session: the host password is cleared.
void pltcom_logoff();
