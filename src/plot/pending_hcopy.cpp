// pending: see pending_hcopy.h.
#include "plot/pending_hcopy.h"

#include <cstring>

#include "graphics/bd_graphics.h"

PLT_HCLOG plt_hclog;

void plt_hcstart() {
  plt_hclog = PLT_HCLOG{};
}

// Copies the full widths whatever the length of the texts, so a caller must pass areas of 80, 32,
// 32 and 132 bytes and four view words. Each call overwrites the last one's arguments; only calls
// adds up.
void plt_hcopy(const int32_t& unused, const char* plotter, const char* group, const char* user,
               const int32_t& hcmode, const int32_t& copies, const char* model,
               const int32_t* views, int32_t& status) {
  ++plt_hclog.calls;
  plt_hclog.wk = unused;
  plt_hclog.hcmode = hcmode;
  plt_hclog.copies = copies;
  plt_hclog.wkword = phstat.wkid;
  std::memcpy(plt_hclog.plotter, plotter, 80);
  std::memcpy(plt_hclog.group, group, 32);
  std::memcpy(plt_hclog.user, user, 32);
  std::memcpy(plt_hclog.model, model, 132);
  std::memcpy(plt_hclog.views, views, sizeof plt_hclog.views);
  status = 0;
}
