// Path templates of data management and the user's group and subgroup.
// pending: the path pattern tables are not built: dm_tmplexp knows the two warm-start
// templates only ("wrmmdl": <wrmpath>/<modeln>.rvd, "wrmdata": <wrmpath>/wrmdata.dat),
// dm_patrd only checks that the table file can be read, and dmqgrp and dmqsgp give the
// names set with dm_setgroup (empty at first).
#pragma once

#include <cstdint>
#include <string>

// Expands the template of that name with the variables (name=value pairs); case mode 1
// keeps the case. Status 0; 201 an unknown template; 36 a result of more than 255 bytes.
void dm_tmplexp(const char* name, const int32_t& casemode, const char* const* vars,
                const int32_t& nvars, std::string& result, int32_t& status);
// Reads a path pattern table file; status 0, or the system error number.
void dm_patrd(const char* path, int32_t& table, int32_t& status);
// The user's group and subgroup names (room 16 bytes each, NUL-terminated).
void dmqgrp(char* group);
void dmqsgp(char* subgroup);
void dm_setgroup(const char* group, const char* subgroup);
