// Start values of the graphics workstation state.
#pragma once

// pending: the graphics interface's workstation state area; until it is built only the
// display size, the one part that has start values other than zero, is kept here.
struct PHSTAT {
  float dsp_raster[2];  // display size in raster units (x, y)
  float dsp_metres[2];  // display surface in metres (x, y)
};
extern PHSTAT phstat;

// Every word 0 except the display size: 1024 by 768 raster units, 0.345 by 0.259 metres.
void bd_phstat();
