// Snapping of a position input to a characteristic point of the element under the pointer,
// with the PHIGS inquiries and the locator-state inquiry it uses.
#pragma once

#include <cstdint>

void ev_snappos(const int32_t& wdoid);
void ev_pqets(const int32_t& strid, const int32_t& elem, int32_t& err, int32_t& type,
              int32_t& size);
// The 9 values of a 2-D local modelling transformation (3 x 3, row by row); err non-zero
// when the element is of another kind.
void ev_pqeco(const int32_t& strid, const int32_t& elem, int32_t& err, float m[9]);
void ev_ptp(const float& x, const float& y, const float m[9], int32_t& err, float& xo, float& yo);
// Locator state from the engine's echo state: error, operating mode, echo switch, reference
// position, echo type, echo area (6), record length.
void ev_qlocst(const int32_t& wk, const int32_t& device, const int32_t& type, int32_t& err,
               int32_t& opmode, int32_t& echosw, float refpt[3], int32_t& echotype,
               float area[6], int32_t& reclen);

// What snapping reads of the element that a pick-path element designates: its type, end
// points (geometry true when they were read) and up to three data values (a line's normal
// form, a circle's centre and radius, a text's or point's coordinates). The default reads
// the model through the structure id's model handle; tests put their own in its place.
struct EV_SNAPEL {
  int32_t type;
  bool geometry;
  double e1[3], e2[3];
  double data[4];
};
using EV_SNAPREAD = bool (*)(const int32_t& strid, const int32_t& pickid, EV_SNAPEL& el);
extern EV_SNAPREAD ev_snapread;
bool ev_snapmodel(const int32_t& strid, const int32_t& pickid, EV_SNAPEL& el);
