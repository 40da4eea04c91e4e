// The user's group and subgroup.
// pending: local groups and subgroups are not built: dmqgrp and dmqsgp give the names set
// with dm_setgroup (empty at first).
#pragma once

#include <cstdint>

// The user's group and subgroup names (room 16 bytes each, NUL-terminated).
void dmqgrp(char* group);
void dmqsgp(char* subgroup);
void dm_setgroup(const char* group, const char* subgroup);
