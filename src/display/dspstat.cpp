/*
 * Holds the one display-state record shared by the display routines and gives it its start values.
 * Static storage alone would leave scales and cosines at zero, so dsp_statstart has to run before
 * drawing reads them. The accessors below it copy single words in or out unchecked, and the last
 * three read the drafting states instead.
 */
#include "display/dspstat.h"

#include <cstring>

#include "base/blkall.h"
#include "display/dpattr.h"

DSPSTAT dspstat;
// Aliases into dspstat, so clearing the record clears these groups too.
DP_DEVSCL& dp_devscl = dspstat.devscl;
DP_TXTLW& dp_txtlw = dspstat.txtlw;

void dsp_statstart() {
  std::memset(&dspstat, 0, sizeof dspstat);
  DSPSTAT& d = dspstat;
  d.attr_new = 1;
  d.txt_mode = 2;
  d.hw_font = 1;
  d.hw_solid = 1;
  d.sym_scale = 1.0;
  // With origin and sine left at zero, this is the identity placement: point (3, 2) stays (3, 2).
  d.inst_place[2] = 1.0;
  d.inst_place[4] = 1.0;
  d.sym_place[2] = d.sym_place[4] = d.sym_nplace[2] = d.sym_nplace[4] = 1.0;
  d.sym_colour = -1;
  d.inst_scale = 1.0;
  for (int32_t k = 0; k < 3; ++k) d.sym_matrix[k][k] = 1.0f;
  d.disp_base = 4;
  d.upd_mode = 2;
  d.fill_opt = 1;
  d.wth_dsp = 1;
  d.cl_overshoot = 0.5;
  d.sh_ambient = 0.5f;
  d.sh_diffuse = 0.3f;
  d.sh_specular = 0.5f;
  d.sh_exponent = 2.125f;
  d.sh_method = 1;
  for (float& f : d.lw_scale) f = 1.0f;
  d.pat_dash = 0.15f;
  d.pat_min = 0.1f;
  d.pat_gap = 0.15f;
  d.arrow_len = 0.15f;
  // Colours of element structures.
  d.dc_fill = 1;
  d.dc_hilite = 4;
  d.dc_point = 5;
  d.dc_default = 6;
  d.dc_second = 7;
  d.dc_first = 8;
  d.dc_last = 120;
  // Lies outside dspstat, so the memset above does not reach it.
  gi_pcc = GI_PCC{};  // colour-source switches off until gi_rdpcc reads a model's
}

void dsp_getw1(float& value) {
  value = dspstat.chord_tol;
}
void dsp_setw1(const float& value) {
  dspstat.chord_tol = value;
}
void dsp_getw2(int32_t& value) {
  value = dspstat.txt_hlbox;
}
void dsp_setw2(const int32_t& value) {
  dspstat.txt_hlbox = value;
}
void dsp_getw3(int32_t& value) {
  value = dspstat.cur_font;
}
void dsp_setw3(const int32_t& value) {
  dspstat.cur_font = value;
}
// The result is the same for every flag value.
int32_t dp_qhlhsr(const int32_t& /*flag*/) {
  return dspstat.hlhsr_on;
}

// The three pattern words are words 2-4 of the drafting display states.
int32_t rg_dispst1() {
  return bd_draft.dspstate[1];
}
int32_t rg_dispst2() {
  return bd_draft.dspstate[2];
}
int32_t rg_dispst3() {
  return bd_draft.dspstate[3];
}
