// What the plot options reader reports through the plot status writer.
// pending: the plot status files are not built; plt_status records its events in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PLT_HCJOB;

// Records one event (job or none, overplot index, first text, second text, code).
void plt_status(const PLT_HCJOB* job, const int32_t& index, const char* text1, const char* text2,
                const int32_t& code);

// The events recorded since the start values: code and the two texts.
struct PLT_STEVENT {
  int32_t code;
  std::string text1, text2;
};
extern std::vector<PLT_STEVENT> plt_stlog;
void plt_stlogstart();
