// Text helpers for tests of record dumps and fatal texts: full-width pointer text,
// replacing known pointers by names, capturing what a FILE* writer produced.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A pointer as the dumps print it: full-width upper-case hexadecimal.
std::string Hex(const void* p);

using Names = std::vector<std::pair<const void*, std::string>>;

// Replaces the full-width text of each named pointer by its name.
std::string Normalise(std::string s, const Names& names);

// What a writer to a FILE* produced.
std::string Written(const std::function<void(std::FILE*)>& write);

// The whole content of a file.
std::string ReadFile(const std::string& path);
