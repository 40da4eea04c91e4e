// The alias model: the small system model in slot 229 that the store builds itself on
// every page reset, with three figures in three views, the seed values of every symbol
// designation table and the master list of symbol definitions.
#pragma once

#include <cstdint>

// Rebuilds the alias model in slot 229 of the current page. Status 0, or the status of
// starting the empty model (then nothing further is built).
void md_mkalias(int32_t& status);
// The alias model's name, 20 characters blank-padded.
extern const char md_aliasname[21];
