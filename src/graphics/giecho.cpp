// The input echo state with its one saved copy, and the last locator position.
#include "graphics/giecho.h"

#include "session/pending_wmkeys.h"

GI_ECHOST gi_echost{}, gi_echosave{};
int32_t gi_echosaved = 0;

void gi_echostart() {
  gi_echost = GI_ECHOST{};
  gi_echosave = GI_ECHOST{};
  gi_echosaved = 0;
}

void gi_savecho(int32_t& status) {
  if (gi_echosaved != 0) {
    status = -1;
    return;
  }
  gi_echosave = gi_echost;
  gi_echosaved = 1;
  status = 0;
}

void gi_rstecho(int32_t& status) {
  if (gi_echosaved == 0) {
    status = -1;
    return;
  }
  gi_echost = gi_echosave;
  gi_echosaved = 0;
  status = 0;
}

void gi_setecho(const int32_t& type, const int32_t& anchor, const float box[3],
                const int32_t& viewi, const float point[3], const int32_t& locflag,
                int32_t& status) {
  gi_echost.type = type;
  gi_echost.anchor = anchor;
  for (int k = 0; k < 3; ++k) {
    gi_echost.box[k] = box != nullptr ? box[k] : 0.0f;
    gi_echost.point[k] = point != nullptr ? point[k] : 0.0f;
  }
  gi_echost.viewi = viewi;
  gi_echost.locflag = locflag;
  status = 0;
}

void gi_qechost(int32_t& type, int32_t& anchor, float box[3], int32_t& viewi, float point[3],
                int32_t& locflag, int32_t& status) {
  type = gi_echost.type;
  anchor = gi_echost.anchor;
  for (int k = 0; k < 3; ++k) {
    if (box != nullptr) box[k] = gi_echost.box[k];
    if (point != nullptr) point[k] = gi_echost.point[k];
  }
  viewi = gi_echost.viewi;
  locflag = gi_echost.locflag;
  status = 0;
}

void gi_locat(const int32_t&, const int32_t&, int32_t& viewi, float& x, float& y, float& z) {
  ev_locpoint(viewi, x, y, z);
}
