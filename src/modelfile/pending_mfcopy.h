// pending: stand-ins for the per-element routines of the model copy that the symbol
// copy (mfsymmerge.h) calls: the copy map's start and end, view-set and plot-view takeover,
// the circle, spline and dimension workers, the 3-D composition, the element copies into
// the current model and the mapping of an element between two 2-D placements. The copies
// copy header kind, colour, precision flag and data words; the mapping handles points,
// lines, circles, texts and instances; the other workers do nothing and report 0.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Starts the outermost copy (mode 1, or 6 when mirrored); ends it.
void mf_mergebegin(const int32_t& mode, int32_t& status);
void mf_vsetmain(const int32_t& mode, int32_t& status);
// Takes over the view sets of a context record into the definition.
void mf_openvw3(const int32_t& mode, const ELEM_REF& src, const ELEM_REF& def, int32_t& status);
// Converts the plot-view records of the copy.
void mf_openpv();
// Circle parameters of a placement: m (2 x 2, rows) and t (translation).
void mf_openel4(const int32_t& mode, const double* place, double* m, double* t);
// Mirrors a spline or dimension element by a placement.
void mf_openel5(const int32_t& mode, const ELEM_REF& e, const double* place);
// Circle transformation (modes 10 and 100).
void mf_circxform(const int32_t& mode, const int32_t& zero, const double& ratio,
                  const double* params, const ELEM_REF& e, const ELEM_REF& e2, int32_t& status);
// out := outer placement after the nested one (12 values: three rows, then the origin).
void mf_xfcompose(const double* nested, const double* outer, double* out);
// Copies of an element into the current model and view.
void el_copyrec(const int32_t& options, const ELEM_REF& e, ELEM_REF& copy, int32_t& status);
void el_copyrec1(const ELEM_REF& e, const int32_t& options, ELEM_REF& copy, int32_t& status);
void el_copyrec5(const ELEM_REF& e, const int32_t& options, ELEM_REF& copy, int32_t& status);
// Maps an element from one 2-D placement (x, y, cos, sin, scale) to another.
void pa_regenel(const double* from, const double* to, const ELEM_REF& e);
void pa_rebuild(const int32_t& type, const int32_t& mode, const double* from, const double* to,
                const ELEM_REF& e);
// Upgrades the grouped subtypes of a copied element.
void mf_upg_sub(const ELEM_REF& e, int32_t& status);
// Calls of the stand-ins that do nothing: mergebegin, vsetmain, openvw3, openpv, openel5,
// circxform, upg_sub.
extern int32_t mf_copycalls[7];
