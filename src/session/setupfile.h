// The personal set-up file ($HOME/ZLD_SETUP): keyword = value lines that tune picking,
// the cursor and the view steps, read into SETUP_VALS, whose applied copies the input
// path reads.
#pragma once

#include <cstdint>
#include <string_view>

struct SETUP_VALS {
  int32_t aperture;    // pick aperture 1-32; 11
  int32_t cursor;      // 1 other, 2 crosshair, 3 pointer, 4 tracking cross, 5 arrow; 3
  int32_t preselect;   // 2 on, 1 off; 1
  int32_t trigger;     // select trigger: 2 "UP", else 1; 1
  int32_t button4;     // 2 key box, 3 window move, 4 window refresh, else 1; 3
  int32_t lineonline;  // 1 on, 0 off; 0
  int32_t ap_aperture;
  int32_t ap_cursor;
  int32_t ap_preselect;
  int32_t ap_trigger;
  int32_t ap_button4;
  int32_t ap_lineonline;
  int32_t lolword;   // line-on-line display word
  int32_t dspattr;   // display attribute word (profile tag 64); 7
  float pandial;     // 0-1; 0.5
  float zoomdial;    // 1-100; 4.0
  float rotdial;     // 0-360; 180.0
  float pankey;      // 0-1; 0.125
  float zoomkey;     // 1-100; 1.25
  float rotkey;      // 0-360; 10.0
  float ap_dial[3];  // pan, zoom, rotate
  float ap_key[3];
  int32_t snap;  // indicate snap: 2 on, 1 off; 1
  int32_t ap_snap;
  int32_t refmodel;    // reference models of the view task: 1 allowed, 0 not; 1
  int32_t hiddenline;  // set: the reference model leaves the hidden-line mode alone; 0
};
extern SETUP_VALS setup_vals;

// Parser statuses of ut_setparse.
enum : int32_t {
  SP_OK = 0,
  SP_COMMENT = 1,
  SP_LONGKEY = 2,
  SP_LONGVALUE = 3,
  SP_NOKEY = 4,
  SP_NOEQUALS = 5,
  SP_NOVALUE = 6,
  SP_BADMAX = 7,
  SP_QUOTE = 8,
  SP_BLANK = 9,
};
constexpr int32_t SP_KEYMAX = 30;
constexpr int32_t SP_VALMAX = 30;
constexpr int32_t SP_LINEMAX = 200;

// Copies the value of the environment variable name with its ending NUL into value (of
// capacity bytes): status 0; 1 not set (value unchanged); 2 longer than the field (value
// unchanged: a cut value would name something else).
void ut_getenv(const char* name, char* value, const int32_t& capacity, int32_t& status);

// Parses one set-up line. keyword (kmax bytes) and value (vmax bytes) are blank-filled
// and their lengths 0 first; on status 0 they hold the upper-cased keyword and the value
// (upper-cased unless mode is 2).
void ut_setparse(const int32_t& mode, std::string_view line, const int32_t& kmax,
                 const int32_t& vmax, int32_t& klen, char* keyword, int32_t& vlen, char* value,
                 int32_t& status);

// Reads a file of set-up lines (keyword = value) and hands each well-formed line's upper-cased
// keyword and value to take; over-long lines are skipped, a missing file reads nothing.
void ut_setupread(const char* path, void (*take)(std::string_view, std::string_view));

// Applies one parsed keyword and value to SETUP_VALS (unknown keywords are ignored).
void pf_setupkey(std::string_view keyword, std::string_view value);

// Makes the applied copies of SETUP_VALS.
void pf_setupapply();

// Reads the set-up file into SETUP_VALS and makes the applied copies.
void pf_setupfile();
