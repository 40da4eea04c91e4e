// Measuring a finished dimension for its loading into the work area: the user's texts
// around the computed values, the witness overshoots, the distance of the text from the
// dimension line and where the text stands; and the walk along a curve by length that
// finds the middle of a curve.
#pragma once

#include <cstdint>
#include <span>

#include "annotation/dimelem.h"
#include "base/vec2.h"
#include "model/mdtab.h"
#include "ui/text16.h"

// A dimension as its loading reads it once for all its steps: its type and subtype, its
// parts (el_dimparts), which of them name live elements, the five values of a live
// dimension line and of the live witness lines 1 and 2, and the origin of its value text
// when that could be read.
struct DIM_READ {
  ELEM_REF dim{0, 0};
  int32_t type = 0, kind = 0;
  ELEM_REF parts[DIMP_COUNT];
  bool live[DIMP_COUNT] = {};
  double line[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  double wit[2][5] = {};
  bool has_origin = false;
  double origin[2] = {0.0, 0.0};
  // The dimension line's values as a line in normal form.
  LINE2N line_form() const { return LINE2N{line[0], line[1], line[2], line[3], line[4]}; }
  // Witness line 1 (i = 0) or 2 (i = 1) as a line in normal form.
  LINE2N wit_form(int i) const {
    const double* v = wit[i];
    return LINE2N{v[0], v[1], v[2], v[3], v[4]};
  }
};
// Fills r from dim: type, subtype, parts and their liveness, the values of the dimension
// line and the witness lines; the origin is left unread.
void dim_readparts(const ELEM_REF& dim, DIM_READ& r);

// The value text's units before the first value mark (prefix), between the second and
// the third (middle) and after the fourth up to a fifth or the end (suffix); each cut at
// its room of DIM_TEXTLEN units with its end unit. Status 0; 2 no value text, or it cannot
// be read.
void dim_splittext(const ELEM_REF& dim, TEXT16* prefix, TEXT16* middle, TEXT16* suffix,
                   int32_t& status);
// The same split of a value text already read (its units up to its end unit).
void dim_splitunits(std::span<const TEXT16> text, TEXT16* prefix, TEXT16* middle, TEXT16* suffix);
// How far witness lines 1 and 2 run past the dimension line (may be negative); kind 8
// scales the given values by the units per inch. Status 0; 2 a part needed is missing.
void dim_extgaps(const ELEM_REF& dim, double& gap1, double& gap2, int32_t& status);
void dim_extgaps(const DIM_READ& r, double& gap1, double& gap2, int32_t& status);
// Signed distance of the value text's origin from the dimension line (0 without either).
void dim_textdist(const ELEM_REF& dim, double& dist);
void dim_textdist(const DIM_READ& r, double& dist);
// Where the value text stands: outside 1 beyond the ends of the dimension line, frac along
// it (or the offset beyond its nearer end), the witness line witsel and its signed length
// txdist (or the leader side of a radial leader), and the radial fraction. Status 0; 1 a
// part needed is missing; 2 an arc or text angle that is not finite.
void dim_textparm(const ELEM_REF& dim, int32_t& outside, double& frac, int32_t& witsel,
                  double& txdist, double& radfrac, int32_t& status);
void dim_textparm(const DIM_READ& r, int32_t& outside, double& frac, int32_t& witsel,
                  double& txdist, double& radfrac, int32_t& status);
// The point at the middle of a curve (type 12) by length and the unit tangent there.
// Status 0; 1 not a curve; else that of dim_curvpar.
void dim_curvept(const ELEM_REF& curve, double* point, double* tangent, int32_t& status);
// Walks length along curve from (kstart, tstart), forward (dir 1) or backward (-1), over
// the end once more when wrap is 1; (kout, tout) where the length is reached. Status 0
// found, 1 the curve ends first (outputs as given).
void dim_curvpar(const int32_t& dir, const ELEM_REF& curve, const double& length,
                 const int32_t& kstart, const double& tstart, const int32_t& wrap, int32_t& kout,
                 double& tout, int32_t& status);
