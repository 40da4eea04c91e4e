// The input echo state: the current record and one saved copy, and the last locator input.
#pragma once

#include <cstdint>

struct GI_ECHOST {
  int32_t type;      // echo type 1-9
  int32_t anchor;    // anchor word, passed through
  float box[3];      // passed through
  int32_t viewi;     // view of the anchor point
  float point[3];    // anchor point, world coordinates
  int32_t locflag;   // 1 recorded by a locator request
};
extern GI_ECHOST gi_echost, gi_echosave;
extern int32_t gi_echosaved;  // 1 while a copy is saved
void gi_echostart();          // both records 0, nothing saved

// Copies the current state into the saved copy: status 0, -1 when one is already saved.
void gi_savecho(int32_t& status);
// Copies the saved copy back and clears the saved flag: status 0, -1 when none was saved.
void gi_rstecho(int32_t& status);
void gi_setecho(const int32_t& type, const int32_t& anchor, const float box[3],
                const int32_t& viewi, const float point[3], const int32_t& locflag,
                int32_t& status);
void gi_qechost(int32_t& type, int32_t& anchor, float box[3], int32_t& viewi, float point[3],
                int32_t& locflag, int32_t& status);
// The position of the last locator input as a view index and a world point.
void gi_locat(const int32_t& wk, const int32_t& device, int32_t& viewi, float& x, float& y,
              float& z);
