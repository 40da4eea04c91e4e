// Stand-in for the command runner of the protocol's command scripts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// pending: remote file-system protocol, command scripts (the ten commands and their runner)
// Runs no command: keeps the line in scr_lastcommand and returns 0.
int32_t ScrDispatch(std::FILE* file, const char* line);
extern std::string scr_lastcommand;
