// pending: see pending_dpinit.h.
#include "display/pending_dpinit.h"

#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "graphics/giview.h"
#include "session/fkbox.h"
#include "tavrin.h"
#include "ui/msgcat.h"

namespace {

constexpr int32_t kKeyView = 5;
constexpr int32_t kBarView = 3;

// A view whose window (x0..x1, y0..y1) is mapped onto the viewport (vx0..vx1, vy0..vy1).
void set_view(int32_t viewi, const float win[4], const float vp[4]) {
  const float id3[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  float map[3][3] = {};
  int32_t err = 0;
  gi_pevmm(win, vp, err, map);
  // When no mapping comes back the view keeps its old representation instead of taking the zeroed
  // matrix.
  if (err != 0) return;
  gi_setvwrep(phstat.wkid, viewi, id3, map, vp, 1, 0, 0, 0, 0, 1);
}

}  // namespace

void dp_iniareas(int32_t& status) {
  status = 0;
  float w[4] = {};
  qryscr(&w[0], &w[1], &w[2], &w[3]);
  // A screen box without extent leaves nothing to divide; status is still 0.
  if (w[1] <= w[0] || w[3] <= w[2]) return;
  // The width is split into MAXCHARS + 6 columns, and the key column takes six of them: at the
  // right for fbo 1, at the left for 2. If MAXCHARS were 80, a width of 8.6 would give c = 0.1 and
  // a key column 0.6 wide.
  const float c = (w[1] - w[0]) / (static_cast<float>(MAXCHARS) + 6.0f);
  int32_t fbo = 0;
  gi_qfbo(fbo);
  const bool keys = fbo == 1 || fbo == 2;
  const float kx0 = !keys ? w[0] : fbo == 1 ? w[1] - 6.0f * c : w[0];
  const float kx1 = !keys ? w[0] : fbo == 1 ? w[1] : w[0] + 6.0f * c;
  const float h = w[3] - w[2];
  if (keys) {
    const float win[4] = {0.0f, 2.0f, 0.0f, 32.0f};
    const float vp[4] = {kx0, kx1, w[2] + 0.04f * h, w[3] - 0.01f * h};
    set_view(kKeyView, win, vp);
    gi_pxpostv(phstat.wkid, kKeyView, fk_keyareaid(), 1.0f);
  }
  // The bar gets the width that the key column leaves, or all of it without keys. It ends at 3.5%
  // of the height, below the key column's start at 4%.
  const float bx0 = fbo == 2 ? kx1 : w[0];
  const float bx1 = fbo == 1 ? kx0 : w[1];
  const float win[4] = {0.0f, 50.0f, 0.0f, 1.0f};
  const float vp[4] = {bx0, bx1, w[2], w[2] + 0.035f * h};
  set_view(kBarView, win, vp);
}

int32_t dp_popbarview() {
  return kBarView;
}
