// View keys, button-4 drag and dials in a graphics window: pans, zooms, resets and (in 3-D
// windows) rotations of the window's view, without an input for the waiting command.
#pragma once

#include <cstdint>

// 1 when the code is one of the twelve view keys.
int32_t ev_isviewkey(const int32_t& code);
void ev_viewkey(const int32_t& wdoid, int32_t& pick, int32_t& key, int32_t& handled,
                int32_t& result, int32_t& status);
void atnval(const int32_t& wdoid, int32_t& pick, int32_t& key, int32_t& handled, int32_t& result,
            int32_t& status);

// Words kept between events: the button-4 drag start (view index and point) and the
// dial-4 accumulator.
struct EV_VIEWSTATE {
  int32_t dragview;
  float dragpt[3];
  float dial4;
};
extern EV_VIEWSTATE ev_viewst;
void ev_viewstart();

constexpr float EV_DEG = 0.0174533f;
