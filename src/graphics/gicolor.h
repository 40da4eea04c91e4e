// Colour routines of the graphics interface over the workstation colour table of the
// PHIGS layer: single and ranged colour representations, the workstation's colour index
// count, and the colour-choice words read from the current model.
//
// pending: the palette records of the graphics interface (standard palettes, restoring
// the kept previous colours, colour mapping) and the owner of the colour-choice words,
// display generation, are not built yet.
#pragma once

#include <cstdint>

// The workstation the palette operations address: the first open workstation, 0 none.
int32_t gi_curwk();
// Number of colour indexes of an open workstation, 0 when it is not open.
int32_t gi_ncolors(const int32_t& wk);

// Sets colour index ci of workstation wk (components 0-1); the previous value is kept.
void gi_setcolr(const int32_t& wk, const int32_t& ci, const float& r, const float& g,
                const float& b);
// Sets count consecutive indexes from first out of rgb (triples); n is the number of
// triples rgb holds, so at most n are read. A count below 1 sets nothing.
void gi_setclrs(const int32_t& n, const int32_t& wk, const int32_t& first, const int32_t& count,
                const float* rgb);
// Reads switches 1-7 and the five colour priorities of the current model's AT_CTL into
// the colour-choice words.
void gi_rdpcc();

// Colour-choice words of display generation.
struct GI_PCC {
  int32_t sws[7];  // switches 1-7
  int32_t pri[5];  // colour priorities 1-5
};
extern GI_PCC gi_pcc;

// The colour a gi_setcolr call replaced at an index (kept for restoring): valid is 1 once
// the index was set through gi_setcolr.
struct GI_KEPTCOLR {
  int32_t valid;
  float rgb[3];
};
extern GI_KEPTCOLR gi_keptcolr[256];
