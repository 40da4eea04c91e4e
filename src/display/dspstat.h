// The display state DSPSTAT: the open element structure, the view values of the windows
// showing the model being drawn, the switches of the display road, the host's display
// options, the shading values and the work words of the display routines.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Device-scale group (gi_setdscl), in order, and the nominal polyline width.
struct DP_DEVSCL {
  float ratioa, ratiob;
  int32_t word3;  // set to 1 by the workstation start
  float bottom, top, unit;
  float nomlw;  // nominal polyline width of the workstation
};

// Text line-width table (widths w1-w5, height limits t1-t4) and the flag the text display
// routine sets once it has set its own text line width.
struct DP_TXTLW {
  float w[5];
  float t[4];
  int32_t own;
};

// Pattern output buffer of the curve output: points of one batch of dashes or of a break
// line, the polylines among them by their cumulative 1-based end indexes.
constexpr int32_t DP_PATMAX = 2500;
struct DP_PATBUF {
  int32_t npts, npl;
  float x[DP_PATMAX], y[DP_PATMAX];
  int32_t ends[DP_PATMAX];
};

constexpr int32_t DSP_STRCTR = 20;  // counters of the structure classes 100-119

struct DSPSTAT {
  // The open element structure and its group.
  int32_t str_id;
  int32_t str_model, str_owner, str_class, str_scope;
  int32_t attr_new;
  int32_t str_geo;
  // View values of the 2-D and 3-D windows of the last drawing pass.
  float pix_ref, chord_tol, scale_ratio, view_scale;
  float pix_ref3, scale_ratio3, view_scale3;
  float vw_ormx[16], vw_invmx[16];
  int32_t mask_on;
  // Texts.
  int32_t txt_hlbox;
  int32_t txt_mode;
  float fnt_base, fnt_top, fnt_hfac, fnt_xfac, fnt_wfac;
  // Curve output.
  int32_t cur_font, cur_width;
  int32_t hw_font, hw_solid;
  // Symbols.
  int32_t sym_content, sym_nested;
  double sym_scale;
  double sym_xf[6];
  double inst_place[5];  // origin x, y, cosine, sine, scale of crdito
  int32_t blk_syminst, blk_symdef;
  int32_t aux_count;
  // Symbol display words: the mirror flag of the instance being drawn, the texts found in
  // the outermost instance's contents, its text structure (0 none), the highlight flag and
  // colour (-1 the contents' own) of the instance structure, the auxiliary-view flag of the
  // text pass, the placements of the text pass (origin x, y, cosine, sine, scale), and the
  // scale and direction angle of the instance whose fill structure is built.
  int32_t sym_mirror, sym_explicit, sym_xstruct, sym_hilite, sym_colour, sym_auxview;
  double sym_place[5], sym_nplace[5];
  double inst_scale, inst_angle;
  // Switches of the display road.
  int32_t disp_base;
  int32_t show_depth;
  int32_t keep_open, disp_off;
  int32_t upd_mode;
  int32_t hlhsr_on;
  int32_t axis_label;  // axis labels of placement records: 1 X and Y, 2 H and V, 0 none
  int32_t hl_index[3];  // hidden-line indexes: slot 217, the hidden-line page, others
  int32_t hl_page;
  int32_t aux_state;
  // The host's display options.
  int32_t fill_opt, wth_dsp, ntwth_dsp, dsp_mthd;
  // Raster images of the current raster element: count, then entries.
  int32_t ras_count;
  int32_t ras_tab[8];
  // Shading.
  float sh_ambient, sh_diffuse, sh_specular, sh_exponent;
  int32_t sh_sight;
  float sh_light1[3], sh_light2[3];
  int32_t sh_method, sh_read;
  int32_t dcue_state, dcue_rep;
  // Line width scale factors: workstations other than 2, workstation 2, two further.
  float lw_scale[4];
  DP_DEVSCL devscl;
  DP_TXTLW txtlw;
  // Counters of the counter-numbered structure classes 100-119.
  int32_t str_ctr[DSP_STRCTR];
  // Collected pieces (count; the tables live with the point collector).
  int32_t piece_count;
  // Dash patterns and arrowheads.
  float pat_dash, pat_min, pat_gap, arrow_len;
  // Raster placement: image origin, view left and top edge, pixel size (world units per
  // image pixel), pixel value. ras_pixel, ras_left and ras_top are also the raster pixel
  // grid (RASGRID) of the raster conversions. The raster colour switch (1 while a render
  // of the companion library draws) and the handle block of the last image made current.
  float ras_origin[2], ras_left, ras_top, ras_pixel;
  float ras_value;
  int32_t ras_colorsw, ras_lastimg;
  // View words of wm_rstview and the reference colours of the view task.
  int32_t rst_view[2];
  int32_t ref_colr[2];
  // Display values of the session's profile that no display routine reads: the display
  // switch (tag 59: 1 on), display words 60 and 68, and the two display tolerances (tag 50).
  int32_t prof_disp[4];  // [0] tag 59, [1] tag 60, [2] tag 68, [3] not used
  double prof_tol[2];
  // Colours of element structures: the display colour indexes (fill colour of shaded
  // surfaces, highlight, point, default and second colour, first logical colour index, last
  // logical colour), the colour-block state of setclr (highest colour whose block is known
  // in the open structure, width class of the last hardcopy sub-block, the flag that a
  // block was entered) and the view element that class-104 headers read.
  int32_t dc_fill, dc_hilite, dc_point, dc_default, dc_second, dc_first, dc_last;
  int32_t clr_high, clr_wclass, clr_entered;
  int32_t vw_hdl, vw_off;
  // Curve output work areas: the dash table (entry count, 0 no pattern; current entry,
  // 1-based; entry lengths, dash first; pattern offset and its continuation switch), the
  // path flags of the piece being emitted (path begins, path ends, joint at the start side
  // and at the end side), the element's two end styles, the edge switch the wide-line
  // output left on, and the points used in the point collector.
  int32_t dash_n, dash_cur;
  float dash_len[8];
  float dash_off;
  int32_t dash_cont;
  int32_t path_begin, path_end, path_jstart, path_jend;
  int32_t end_style[2];
  int32_t wide_edges;
  int32_t coll_used;
  DP_PATBUF patbuf;
  // Area-fill masking and loop chaining. Instance words the symbol display keeps for the
  // masked primitives: the 3 x 3 matrix of the outermost instance (nested instances composed
  // onto it), the outermost and the nested instance, the nested-instance mark and the view
  // record (kind, model, offset as getvdt gives them) saved with it. Then the chainer's
  // tables: the marks of the collected pieces (-1 used, -2 in the chain being built), the
  // loop count with each loop's cumulative end index, and the loop points.
  float sym_matrix[3][3];
  ELEM_REF sym_elem, sym_elem2;
  int32_t sym_viewset;
  int32_t sym_view[3];
  int32_t piece_mark[3200];
  int32_t loop_count;
  int32_t loop_end[255];
  float loop_x[8000], loop_y[8000];
  // How far an associative centre line reaches beyond its circle or conic, in inches (times
  // the current units per inch where it is used).
  double cl_overshoot;
};
extern DSPSTAT dspstat;

// The device-scale group and the text line widths, as the graphics interface names them.
extern DP_DEVSCL& dp_devscl;
extern DP_TXTLW& dp_txtlw;

// Start values of DSPSTAT.
void dsp_statstart();

void dsp_getw1(float& value);
void dsp_setw1(const float& value);
void dsp_getw2(int32_t& value);
void dsp_setw2(const int32_t& value);
void dsp_getw3(int32_t& value);
void dsp_setw3(const int32_t& value);
int32_t dp_qhlhsr(const int32_t& flag);
int32_t rg_dispst1();
int32_t rg_dispst2();
int32_t rg_dispst3();
