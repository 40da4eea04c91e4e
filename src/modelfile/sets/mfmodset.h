// Loading a model set: the set becomes the overlay model of slot 227 and its members are
// read into the user slots 1, 2, ... by the reader the caller hands in.
#pragma once

#include <cstdint>

// Reads one member: (flags, slot, directory, set name, member name, status).
using MF_READER = void (*)(const int32_t& flags, const int32_t& slot, const char* directory,
                           const char* name, const char* member, int32_t& status);

// A set of more than 200 members: the members after slot 200 are not loaded.
constexpr int32_t MF_SETTOOBIG = 85;
// Tries of "untitled", "untitled1", ... for the empty model of a set without visible members.
constexpr int32_t MF_UNTITLEDTRIES = 100;

// Status 0; 8 no member became visible (an empty model "untitled" was made); 82 a member
// could not be loaded for lack of memory or the symbol references could not be resolved;
// else the last remembered member status (-3, 84, 86, 2010), or MF_SETTOOBIG.
void mf_loadref(MF_READER reader, const int32_t& flags, const int32_t& setslot,
                const char* directory, const char* name, const char* setname, int32_t& status);
