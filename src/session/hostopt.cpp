/*
 * Gives the host direct access to single display words in bd_panel and phstat, and switches the
 * statistics. Values are stored as given, except that zelwdo maps its argument to one of three
 * modes.
 */
#include "session/hostopt.h"

#include "base/blkall.h"
#include "base/timer.h"
#include "graphics/bd_graphics.h"
#include "tavrin.h"

UI_STATS ui_stats;

void ui_statsstart() {
  ui_stats = UI_STATS{};
}

extern "C" {

TAVRIN_API int32_t get_dpflag(void) {
  return bd_panel.dpflag;
}
// Reads element 0 of vwconv, the same one set_vwconv writes.
TAVRIN_API int32_t get_vwconv(void) {
  return bd_panel.vwconv[0];
}
TAVRIN_API int32_t get_dspmthd(void) {
  return bd_panel.dspmthd;
}
TAVRIN_API int32_t get_filena(void) {
  return bd_panel.filena;
}
TAVRIN_API int32_t get_ntwthdsp(void) {
  return bd_panel.ntwthdsp;
}
TAVRIN_API int32_t get_wthdsp(void) {
  return bd_panel.wthdsp;
}
TAVRIN_API void set_dpflag(int32_t* value) {
  bd_panel.dpflag = *value;
}
TAVRIN_API void set_vwconv(int32_t* value) {
  bd_panel.vwconv[0] = *value;
}
TAVRIN_API void set_dspmthd(int32_t* value) {
  bd_panel.dspmthd = *value;
}
TAVRIN_API void set_filena(int32_t* value) {
  bd_panel.filena = *value;
}
TAVRIN_API void set_ntwthdsp(int32_t* value) {
  bd_panel.ntwthdsp = *value;
}
TAVRIN_API void set_wthdsp(int32_t* value) {
  bd_panel.wthdsp = *value;
}

// Takes its argument by value, unlike the setters above, which take a pointer.
TAVRIN_API void setfbo(int32_t value) {
  phstat.fbo = value;
}

// Modes 1 and 3 are kept; anything else, such as 0 or 7, becomes 2.
TAVRIN_API void zelwdo(int32_t* mode) {
  phstat.wdomode = *mode == 1 ? 1 : *mode == 3 ? 3 : 2;
}

TAVRIN_API void argvc(void) {
  phstat.fbo = 255;
  phstat.wdomode = 2;
}

TAVRIN_API void uiperf(int32_t* sw) {
  // Any value other than 1 switches both words off.
  if (*sw == 1) {
    ui_stats.on = 1;
    ui_stats.display = 1;
    const int32_t len = 0, off = 0;
    ut_perfset(&len, "", &off, &off);
  } else {
    ui_stats.on = 0;
    ui_stats.display = 0;
  }
}

}  // extern "C"
