// Writing a model file: the writer and its path builder, the preparation of a model for
// saving (checks of members and views, the date stamp, the colour table, the clean-up and
// compaction of the arrays).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Writer flags.
enum : int32_t {
  MF_WKEEP = 1,     // keep an existing non-empty file (status 99)
  MF_WNODATE = 2,   // no date stamp
  MF_WPLAIN = 4,    // arrays stored uncompressed
  MF_WNOCLEAN = 8,  // no clean-up before writing
  MF_WCHKPT = 16    // checkpoint copy: the model is left as it was
};

// The model write word (the owner-stamp switch), set by the profile reader from tag 51: when
// not 0 the writer puts the login name into the description.
extern int32_t mf_ownstamp;
// The local date and time the date stamp reads: year, day of the year, hour, minute.
// Status not 0 when the time is not available. Tests install their own clock; nullptr
// restores the system clock.
using MF_DATEFN = void (*)(int32_t* v, int32_t& status);
void mf_setdateclock(MF_DATEFN fn);
// The login name the owner stamp uses; nullptr restores the system's.
void mf_setlogin(const char* name);
// The running task's end before a save cleans up and compacts a model: a task whose
// temporary elements the clean-up deletes or moves (construction copies, markers) sets a
// routine while it runs, which ends that work; it is given the handle of the model saved.
// nullptr: none.
using MF_SAVEHOOK = void (*)(int32_t handle);
void mf_setsavehook(MF_SAVEHOOK fn);
MF_SAVEHOOK mf_getsavehook();
// Start values of the writer's session words.
void mf_writestart();
// mf_writestart and the warm-start option words.
void mf_savestart();

void ws_savemdl(const int32_t& flags, const int32_t& handle, const int32_t& mode,
                const char* directory, const char* name, int32_t& status);
void mf_prepsave(const int32_t& flags, const int32_t& handle, int32_t& filetype, int32_t& status);
void ptdate(const int32_t& handle);
void mf_savecolours();
void mf_memberchk(const int32_t& handle, int32_t& status);
void mf_viewchk(int32_t& status);
void mf_listrefchk(const int32_t& mask, int32_t& status);
void mf_setsave(const int32_t& handle);
void mf_grpfix(const int32_t& handle);
// Moves the non-zero values of the element's data block to the front, in order, and
// clears the rest.
void mf_datpack(const ELEM_REF& e);
// Exported in tavrin.h: wrmfil.
