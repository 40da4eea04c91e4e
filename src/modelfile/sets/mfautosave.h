// Autosave: the host's autosave words, the checkpoint list that the host hands back before
// a recovery, the checkpoint writer the command loop runs when autosave is due, and the
// recovery of a session from its checkpoints. The exported routines are in tavrin.h.
#pragma once

#include <cstdint>

#include "tavrin.h"

// WS_ASCA: the five autosave words, in the host's order.
struct WS_ASCA {
  int32_t enabled;  // 0 off
  int32_t mode;     // 1 host-timed (due flag), else command count
  int32_t due;      // set by the host in mode 1
  int32_t count;    // commands since the last checkpoint (mode 2)
  int32_t limit;    // mode 2: due when count reaches it
};
extern WS_ASCA ws_asca;

constexpr int32_t WS_CHKMAX = 4;
constexpr int32_t WS_CHKFIELD = 256;
// One checkpoint: the checkpoint file and the model's home file, zero-terminated fields.
struct WS_CHKENT {
  char file[WS_CHKFIELD];
  char home[WS_CHKFIELD];
};
static_assert(sizeof(WS_CHKENT) == 512);
struct WS_CHKPT {
  WS_CHKENT ent[WS_CHKMAX];
  int32_t count;
};
extern WS_CHKPT ws_chkpt;    // the list the host handed back (set_checkpoint_data)
extern WS_CHKPT ws_chklist;  // the list the last aschkpnt built for the host

// Calls of aschkpnt since the start values were set.
extern int32_t mf_chkpntcalls;

// Start values: words 0, both lists empty, no checkpoint written in this run.
void mf_autosavestart();

// Counts one command when autosave is on in mode 2.
void ws_cntcmd();
// Tells the host that a command is under way (window-library request 16).
void ws_notify();
