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
// A point of a set layer (layer: the header's layer), tied to the layer's set element.
void dt_inpointset(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                   const int32_t& layer, ELEM_REF& ref, int32_t& status);
// A conic (len: the element's length); a length of 8 takes its tail from the element that
// data word 6 refers to, which must start an element of the area of length 7 or more.
void dt_inconic(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                const int32_t* info, ELEM_REF& ref, int32_t& status);
// The polyline with its end lines (type 3014 subtype 1) from the record's sub-elements, each
// of which must lie inside the record.
void dt_inpolyref(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  ELEM_REF& ref, int32_t& status);
// The polyline reference element from the n + 1 points (x, y pairs). Status 707 more than 20
// segments, 4 two consecutive points within 0.0001, else that of the store.
void dt_mk3014(const int32_t& n, const double* points, ELEM_REF& ref, int32_t& status);
// Adds the start line (subtype 13) and the end line (subtype 14) to the container; either may
// be (0, 0). Status 12 when the container is not of type 3014 subtype 1.
void dt_add3014ln(const ELEM_REF& cont, const ELEM_REF& start, const ELEM_REF& end,
                  int32_t& status);
// Gives the element n further values in its instance record (type 3009 or 3050), which is
// made at the front of its member list when it has none; nothing for types 0 and 3012.
void dt_putinst(const ELEM_REF& e, const int32_t& n, const int32_t& k, const double* values,
                int32_t& status);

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
