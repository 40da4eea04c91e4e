// Ordinal 16 of the window library: path expansion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Arguments: a path (Win32 or runtime form, NUL-terminated), a result area and its size in
// bytes (a word). Windows file names are case-blind: when the directory of the path holds
// a file whose name equals the path's file name exactly, or else ignoring case (the only
// such file), the result area receives that name as it is stored and the result is 1.
// Otherwise, or when the name does not fit the area, the result is 0 and the area is left
// as it was.
intptr_t winlib_pathexpand(const std::vector<void*>& args, std::string& detail);
