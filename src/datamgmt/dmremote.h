// The remote library requests: the current group and subgroup of the log-on, the name
// checks, the operations on a file server's library (exported, tavrin.h), the message
// numbers of their statuses, and the failure report and server line that go to the
// session report file.
#pragma once

#include <cstdint>

#include "datamgmt/dmlist.h"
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

// The request word of a permission change: the level bits of the protection code (1 gives
// 2, 5 gives 6, 6 gives 14, 7 gives 30, any other 0), bit 31 set when reset is 1 (the
// protection removed). It goes to the request as a plain integer.
int32_t dm_permword(const int32_t& reset, const int32_t& code);
// Moves (move 1) or copies the models of the entries from the group and subgroup to the
// target under their own names (empty names: the current ones), one status per model: 0;
// 531 a bad name; 2002 the target has the model or could not be asked; 2012 a move of a
// protected model; 1006 a request that failed (reported as "Copy/Move model list"); the
// server's refusal. Overall 544 when any model failed; 531 for no models; 513, or a name
// check's status, before anything is sent.
void rdm_mumlist(const int32_t& move, const char* group, const char* subgroup, MDL_ENT* entries,
                 const int32_t& count, const char* tgroup, const char* tsubgroup,
                 int32_t* statuses, int32_t& status);
// Sets the protection code of each model of the entries (reset 1: removes it; code then
// takes each model's current code in turn), one status per model; a changed entry gets the
// code (4 for a removal). Overall 544 when any model failed; 513, or a name check's status,
// before anything is sent. Failed requests are reported as "Change permissions".
void rdm_cpmlist(const char* group, const char* subgroup, const int32_t& count, MDL_ENT* entries,
                 const int32_t& reset, int32_t& code, int32_t* statuses, int32_t& status);
