// The drawing's own header of the import: its version, unit factor and the bounds of its
// element area (with the ".fixup" rebuild of the view positions), the header word writer
// and the colour number check.
#pragma once

#include <cstdint>

// Sets DTRECTAB and the transfer version code of DTCOM; unit factor 0.0 when the drawing
// gives none.
void dt_inversion(double& factor);
// fields: visibility, sub-kind, kind, bit 23, layer (-63..64), length.
void dt_puthdr(const int32_t& p, const int32_t* fields);
// Status 0 a valid number of the kind, 2 not, 1 another kind.
void dt_colnumchk(const int32_t& kind, const int32_t& number, const int32_t& value,
                  int32_t& status);
