// The geometry converters of the import: points, marker circles and rectangles, lines in
// normal form, by length and by direction, circles and arcs, polylines; and the insertion of
// values into an element's data block. Each converter takes the conversion setting, the
// message number that names the element kind, the element's position, the further arguments
// of its record kind, the element-info block (8 words), the element made (out) and the status.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void dt_inpoint(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                ELEM_REF& ref, int32_t& status);
void dt_inpoint3(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status);
void dt_inmarkcir(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  ELEM_REF& ref, int32_t& status);
void dt_inmarkrect(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                   ELEM_REF& ref, int32_t& status);
void dt_inline(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
               ELEM_REF& ref, int32_t& status);
// An arc that, after the full-circle rule, starts above its end is reported (800107, status
// 100) and builds nothing.
void dt_inarc(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
              ELEM_REF& ref, int32_t& status);
void dt_inlinelen(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  ELEM_REF& ref, int32_t& status);
void dt_inlinedir(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  ELEM_REF& ref, int32_t& status);
// hdr: the six header fields of dt_hdrbits.
void dt_inpolyline(const int32_t& value, const int32_t& msg, const int32_t* hdr, const int32_t& p,
                   const int32_t* info, ELEM_REF& ref, int32_t& status);

// Inserts n values into the element's data block after its first k values (k = -1: at the
// end), the later ones moving up. Status 1 for k beyond the value count, k below -1 or a
// negative n; otherwise that of the growth.
void dt_insvals(const ELEM_REF& e, const int32_t& n, const int32_t& k, const double* values,
                int32_t& status);
// The same under the name the geometry task calls it by.
void dt_elemsel(const ELEM_REF& e, const int32_t& count, const int32_t& position,
                const double* values, int32_t& status);
// Bits 16-31 and bits 0-15 of a word, each as a signed 16-bit value.
void dt_sbits(const int32_t& word, int32_t& high, int32_t& low);
