// Screen geometry SCRGEO and the screen layout: workstation window and viewport, graphics
// area, message-line baselines, menu line, the screen box above it and the message area's
// character cell; the device-scale group, the standard text attributes and the colour
// model of the user profile.
#pragma once

#include <cstdint>

// Screen geometry, 19 reals numbered from 1 (word k at w[k - 1]):
//  1, 2 screen width and height in pixels; 3 pixel size in millimetres;
//  4-7 screen description (qryscr) 0, 1, 0, aspect; 8-11 graphics geometry (qrygeo);
//  12, 13 one pixel in screen units (x, y); 14, 15 graphics area in inches;
//  16-19 geometry words 0, 1, 0, aspect.
struct SCRGEO {
  float w[19];
};
extern SCRGEO scrgeo;
// Word k (1-19) of SCRGEO.
inline float scr_word(int k) {
  return scrgeo.w[k - 1];
}

void scr_start();  // every word 0

void gi_setscrn();
void gi_setdscl();
void gi_dfltscr(int32_t& a, int32_t& b, float d[9]);
void gi_scrstub1(const int32_t& wkid);
void gi_scrstub2(const int32_t& a, const int32_t& b);
void gi_scrstub3(const float& width, const float& height);
void gi_initxt(int32_t& status);
// Text attributes of kind 1-5 in the open structure (other kinds set nothing).
void gi_txtattr(const int32_t& kind);
// Loads the colour table from the profile's colour model: status 0, 2 the model could not
// be read, 3 a colour record is missing.
void gi_initclr(int32_t& status);
// The reader gi_initclr goes through (options, slot, name, result word, status); by
// default rdmfil. Tests put an in-memory model reader in its place; null restores rdmfil.
using GiModelReader = void (*)(const int32_t& options, const int32_t& slot, const char* name,
                               int32_t* result, int32_t& status);
void gi_setmodelreader(GiModelReader reader);
// Frame-buffer option word of PHSTAT into value, also the result.
int32_t gi_qfbo(int32_t& value);
