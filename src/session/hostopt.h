// Host display options and small session exports (see tavrin.h): the statistics words.
#pragma once

#include <cstdint>

struct UI_STATS {
  int32_t on;       // statistics switch
  int32_t display;  // statistics display
};
extern UI_STATS ui_stats;
void ui_statsstart();
