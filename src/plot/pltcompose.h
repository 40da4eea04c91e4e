// The host request composer: the pick blocks of the current group and subgroup become one
// host plot request, built from the job deck of the selected plot output with its
// placeholders filled, and handed to the directory work, which stores or sends it.
#pragma once

#include <cstdint>
#include <ctime>

#include "tavrin.h"  // rplyn

// The time of rpl_datetime: the system's clock while 0, else this time (tests).
extern std::time_t rpl_clock;

// Mode 1: text (256 bytes) := the local time as "%a, %b %-d, %Y %I:%M:%S %p" in the C
// locale, result its length; mode 2: "%a, %b %-d, %Y"; mode 3: result := seconds since the
// start of 1970, text untouched. Status 0; 1 no local time; 2 another mode.
void rpl_datetime(const int32_t& mode, char* text, int32_t& result, int32_t& status);

// The output file's name of a host job kind 2 request (8 EBCDIC bytes) from the upper-cased
// time text: day letter, month letter and the hour, minutes and seconds digits.
void rpl_outfname(const char* timetext, int32_t length, unsigned char name[8]);
