// The hardcopy of the current window: the plotter looked up in the plotter table, its plot
// options read, a status file opened, a unique output name chosen inside a private
// directory under the installation's temporary directory, and the plotter's plot script
// started as a separate process (not waited for).
#pragma once

#include <cstdint>
#include <string>

#include "plot/pltstatus.h"

// n random name characters (1 to 10) for a file "directory/prefix<chars>suffix" (without
// a directory "/tmp/..."), chosen so that no such file exists; empty when n is outside 1
// to 10 or no free name is found.
std::string plt_tmpname(const char* directory, const char* prefix, const char* suffix,
                        const int32_t& n);
// The random source of plt_tmpname (getrandom); tests may put their own in its place.
extern uint32_t (*plt_tmprandom)();

// The plot script's command line: the script path, the copies, the output path, "1", the
// newplot name and the status file path (in Windows form), each quoted by the Windows
// rules so that it arrives as one argument.
std::string plt_cmdline(const PLT_HCJOB& job, const char* status_path);
// One argument quoted by the Windows rules: within double quotes, a quote preceded by 2n + 1
// backslashes, backslashes before a quote or the end doubled.
std::string plt_quote(const std::string& arg);

// Starts the job's plot script (not waited for). Status 1 when the job has no plot script
// or the process cannot be created.
void plt_spawn(const PLT_HCJOB& job, const int32_t& unused, int32_t& status);

// The hardcopy of the current window (a word not read, plotter text 80, group 32, user 32,
// hardcopy mode, copies, model name 132, four words not read, status 0 or 1). Mode 0 does
// nothing. Every hardcopy leaves a status file of its own: the current status number is
// set back to none at the end.
void plt_hcopy(const int32_t& unused, const char* plotter, const char* group, const char* user,
               const int32_t& hcmode, const int32_t& copies, const char* model,
               const int32_t* views, int32_t& status);

// The output workstation of a hardcopy.
constexpr int32_t PLT_HCWK = 2;

// Most lines of an error sheet.
constexpr int32_t PLT_SHEETLINES = 16;

// Draws the formatted message (job, printf format and its arguments) as an error sheet on
// the output workstation: a double frame with its corners joined and the message's lines
// (at most 16) inside it, the character height fitted to the longest line, in the sheet's
// own structure of the session's structure-id block (taken from the id pool when the block
// has none; nothing is drawn without one); the workstation is then updated from inside the
// temporary directory.
void plt_mkplot(const PLT_HCJOB* job, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Updates the output workstation with the process's current directory set to the
// installation's temporary directory, so that the workstation writes its output there; the
// directory is set back on every path. Nothing happens when there is no temporary
// directory.
void plt_tmpupd(const int32_t& a, const int32_t& b, const int32_t& c);

// The installation's temporary directory ("/TMP" under the root sys_findinst gives);
// false when there is no root.
bool plt_tmpdir(char* dir, int32_t size);
