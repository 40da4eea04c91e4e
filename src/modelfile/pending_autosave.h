// Autosave words and the checkpoint writer that the command loop calls between commands.
// pending: the checkpoint writer is not built: aschkpnt only counts its calls.
#pragma once

#include <cstdint>

// The five autosave words: enabled, mode (1 host-timed, 2 command count), due flag,
// command count, limit.
extern int32_t mf_autosave[5];
// Copies the five words out; non-zero when a checkpoint is due.
int32_t get_zld_autosave(int32_t* words);
void set_zld_autosave(const int32_t* words);
int32_t aschkpnt(const int32_t& mode);
extern int32_t mf_chkpntcalls;
// Start values: all 0 (disabled), no calls.
void mf_autosavestart();
// Counts one command toward the autosave limit (autosave enabled, mode 2).
void ws_cntcmd();
