// Plot status files: every plot leaves a numbered file in the installation's plot status
// directory, a fixed 100-byte status line (number, user, plotter, date, kind, state)
// followed by a report to which warnings, errors and details are appended as the plot
// goes on. plt_status records one event; the plot scripts, separate processes, may append
// to the same file, so the writer appends with O_APPEND and rewrites only the status line
// in place.
#pragma once

#include <cstdint>

#include "plot/pltopt.h"

// The plot data a hardcopy job refers to.
struct PLT_PLOTDATA {
  char format[33];  // format name, zero-terminated
  double angle, height, width, scale, hfit, wfit;
};

// The hardcopy job (filled by the hardcopy; the writer only reads it). Texts are
// zero-terminated.
struct PLT_HCJOB {
  char plotter[81];
  char output[128];
  char script[257];
  char optpath[257];  // empty: none
  char group[33];
  char user[33];
  char newplot[133];
  char sheet[33];
  char format[33];  // empty: none
  char overplots[128][33];
  int32_t noverplots;
  int32_t sheets;
  int32_t copies;
  PLT_PLOTDATA data;
  PLTOPT options;
};

constexpr int32_t PLT_STLINE = 100;
constexpr int32_t PLT_STFILES = 100000;

// The writer's state for the session: the current status file number (-1 none) and the
// status line last formed.
struct PLT_STWRITER {
  int32_t number;
  char line[PLT_STLINE];
};
extern PLT_STWRITER plt_stwriter;
// Start values: no current file.
void plt_ststart();

// Records one event (job or none, overplot index for 0x2005, first text, second text,
// code).
void plt_status(const PLT_HCJOB* job, const int32_t& index, const char* text1, const char* text2,
                const int32_t& code);

// The status directory ("/PLOT/STATUS" under the root sys_findinst gives); false when
// there is no root.
bool plt_stdir(char* dir, int32_t size);
// The path of the current status file; false when there is none.
bool plt_stpath(char* path, int32_t size);
// Forms the status line: number, user, plotter, time, kind, state, cleaned (every byte
// below a blank or above "~" a blank).
void plt_stline(int32_t number, const char* user, const char* plotter, long long when,
                const char* kind, const char* state, char* line);
// The user column's name: the login name after its last backslash, "UNKNOWN" without a
// password entry.
void plt_stuser(char* name, int32_t size);
