#include "graphics/bd_graphics.h"

PHSTAT phstat;

void bd_phstat() {
  phstat = PHSTAT{};
  phstat.dsp_raster[0] = 1024.0f;
  phstat.dsp_raster[1] = 768.0f;
  phstat.dsp_metres[0] = 0.345f;
  phstat.dsp_metres[1] = 0.259f;
}
