// Starting a hardcopy's plot script and naming its output: the random name characters of
// the output file and the command line of the plot script.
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
