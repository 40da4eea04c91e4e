// Reading transfer records in the record buffer, the one reading that the import and the
// export share: the element walk, the header and first-word fields, raw words and
// hexadecimal reals (one-word, and two-word with their precision extension), references by
// position, and DTRECTAB, the bounds of the drawing in the record buffer.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

struct DTRECTAB_AREA {
  int32_t arealen;  // words of the element area
  int32_t hdrval;   // second header word of the drawing
  int32_t views;    // views in the drawing's view table
  int32_t sets;     // set layers
  int32_t first;    // position of the first element of the area
  int32_t staged;   // words of the buffer that hold the staged record (0: all of it)
  int32_t pelto;    // 1: the walk skips the three words a host writer leaves behind kind 5/1
};
extern DTRECTAB_AREA DTRECTAB;

// Header fields in the order dt_hdrbits returns them.
constexpr int32_t DT_HVIS = 0, DT_HSUB = 1, DT_HKIND = 2, DT_HBIT23 = 3, DT_HLAYER = 4, DT_HLEN = 5;
constexpr int32_t DT_KFILLER = 0, DT_KCONT = 15;  // filler and continuation kinds
constexpr int32_t DT_REFBIAS = 128;               // stored reference = area offset + 128

// Visibility, sub-kind, kind, bit 23, layer (signed -63..64), length.
void dt_hdrbits(const int32_t& p, int32_t* fields);
// Data word 1 of the element at p: signed bits 16-31, bits 8-15, bits 0-7.
void dt_wordfld(const int32_t& p, int32_t& high, int32_t& b1, int32_t& b0);
void dt_nextelem(const int32_t& mode, const int32_t& cur, int32_t& next, int32_t& kind,
                 int32_t& sub);
void dt_skiprec(const int32_t& cur, int32_t& next);
void dt_readelem(const int32_t& p, const int32_t& n, const int32_t& k, double* values);
// Data word j (from 1) of the element at p, and the real that starts at data word j.
int32_t dt_dataword(const int32_t& p, int32_t j);
double dt_datareal(const int32_t& p, int32_t j);
// True when a host real is a finite number within the single-precision range: what every
// narrowing of a host real to single precision checks first.
bool dt_fitsflt(double v);
void dt_hfp2dbl(const int32_t* high, const int32_t* low, const int32_t& n, double* values);
void dt_getraw(const int32_t& p, const int32_t& n, const int32_t& k, int32_t* words);
// Position 0 when the target could not start an element of the area.
void dt_refpos(const int32_t& stored, int32_t& pos);

// True when the words p to p + n - 1 (n of 1 or more) lie inside the element area and the
// record buffer: the check every position taken from the drawing passes before it is used.
bool dt_inarea(const int32_t& p, const int32_t& n);
