#include "ui/pending_gi.h"

#include <cstring>

#include "graphics/gica.h"

char pn_dir[257];
int32_t pn_colours[7];

void pn_init(const char* directory) {
  std::memset(pn_dir, 0, sizeof pn_dir);
  if (directory != nullptr) std::strncpy(pn_dir, directory, 256);
  std::memset(pn_colours, 0, sizeof pn_colours);
  int32_t st = 0;
  PALREC* p = GIGETPAL(1, st);
  if (p == nullptr) return;
  constexpr int32_t pick[7] = {9, 8, 6, 5, 1, 9, 3};
  for (int k = 0; k < 7; ++k) pn_colours[k] = p->colr[pick[k] - 1];
  gi_freepal(p);
}
