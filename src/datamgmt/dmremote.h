// The remote library requests: the current group and subgroup of the log-on, the name
// checks, the operations on a file server's library (exported, tavrin.h), the message
// numbers of their statuses, and the failure report and server line that go to the
// session report file.
#pragma once

#include <cstdint>

#include "tavrin.h"  // rdmmsg, rdm_chekgrp, rdm_cheksgp, rdmgpn ... rdmqsg

// The current group and subgroup of the log-on (empty: none), at most 14 characters,
// upper case, zero-terminated.
struct DM_RMTCUR {
  char group[15];
  char subgroup[15];
};
extern DM_RMTCUR dm_rmtcur;
void dm_rmtcurstart();

// The model name up to its first zero or 24 characters, trailing blanks cut; 531 for a
// comma or 21 characters or more. checked holds 21 bytes.
int32_t dm_chkmdln(const char* name, char* checked);

// Appends to the session report file: two newlines, "Remote access error from function: "
// with the title, the long text of the transaction code and, when the last transaction's
// reason differs from it, the reason's long text. Nothing when the file cannot be opened.
void dm_remerr(const char* title, const int32_t& code);
// Appends a newline and "Server: <name> Version: <version>".
void dm_srvident(const char* server, const char* version);

// Fetches a model's record from the library (group and subgroup in mode 2, the model name
// required): count its bytes, record its block (ut_getmem, rounded up to whole words; the
// caller releases it with rlvmem). 1006 with the report "Fetch model" when the transaction
// fails, else the server's return code; on any failure no block.
void dm_rfetch(const char* group, const char* subgroup, const char* model, int32_t& count,
               int32_t& record, int32_t& status);
// Stores count bytes of record (in wire order) under the names; with the owner-stamp switch
// set the effective user's name is stamped into the record first, in EBCDIC, its last
// character at byte 94. 1006 with the report "Put model", else the server's return code.
void dm_rput(const char* group, const char* subgroup, const char* model, const int32_t& count,
             uint8_t* record, int32_t& status);
