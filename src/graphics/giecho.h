// The input echo state: the current record and one saved copy, and the last locator input.
#pragma once

#include <cstdint>
#include <vector>

struct GI_ECHOST {
  int32_t type;     // echo type 1-9
  int32_t anchor;   // anchor word, passed through
  float box[3];     // passed through
  int32_t viewi;    // view of the anchor point
  float point[3];   // anchor point, world coordinates
  int32_t locflag;  // 1 recorded by a locator request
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
// The echo of the next input, when a locator device is configured: request 1 the cursor,
// 2 a locator request, 3 any other input, 4 save the echo state and echo (as 3, or as 2
// when a copy was saved already), 5 save and echo as 2, 6 restore the saved state into the
// arguments (nothing saved: as 2). Tells the window library the echo code and block.
void gi_inpecho(const int32_t& request, int32_t& echotype, int32_t& anchor, float box[3],
                int32_t& viewi, float point[3]);
// The same for callers that keep no echo state of their own (request 6 restores into
// copies).
inline void gi_inpecho(const int32_t& request, const int32_t& echotype, const int32_t& anchor,
                       const float box[3], const int32_t& viewi, const float point[3]) {
  int32_t t = echotype, a = anchor, v = viewi;
  float b[3] = {0, 0, 0}, p[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    if (box != nullptr) b[k] = box[k];
    if (point != nullptr) p[k] = point[k];
  }
  gi_inpecho(request, t, a, b, v, p);
}
// The cursor types handed to mkdcsr by gi_inpecho, oldest first (cleared by gi_echostart).
std::vector<int32_t>& gi_echocursors();

// The position of the last locator input as a view index and a world point.
void gi_locat(const int32_t& wk, const int32_t& device, int32_t& viewi, float& x, float& y,
              float& z);
