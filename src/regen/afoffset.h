// The parallel offset of an element: a line moved along its normal, a circle with a
// changed radius, a conic or curve along its normal, a polyline whose segments all move and
// whose corners are recomputed, a text or note moved across its baseline.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Mode 0 to 3; the offset mode is the mode less 2 when it is 2 or more: 0 the distance on
// the point's side (a negative one to the other side), 1 through the point, 2 the distance
// as it stands. Modes 0 and 1 attach the new element to the current model and view with
// attribute word 0; modes 2 and 3 give it the source's display attributes and text record.
// distance returns the offset applied. Status 0 made; 1 a kind that is not handled or a
// mode outside 0 to 3; 2 impossible (a radius that falls to 1e-6 or below, a point without
// a foot on the conic); or the status of the creation (nothing is left behind). The
// current model and the attribute switch are restored on every path.
// el_parallel and af_mkfill are its second names.
void af_offset(const int32_t& mode, const ELEM_REF& element, const double* point, double& distance,
               ELEM_REF& created, int32_t& status);
void el_parallel(const int32_t& mode, const ELEM_REF& element, const double* point,
                 double& distance, ELEM_REF& created, int32_t& status);
void af_mkfill(const int32_t& mode, const ELEM_REF& element, const double* point, double& distance,
               ELEM_REF& created, int32_t& status);
// Offsets a line record (kind 2; the point's value a x + b y) or a circle record (any other
// kind; its distance from the centre) in its third value and returns the change applied.
// Mode 0: the sign follows the point's side; 1: through the point; 2: as given.
void af_offdist(const int32_t& mode, const int32_t& kind, const double* point, double& distance,
                double* record);
// A polyline conic (12/3): mode 1 the segment nearest the point (smallest detour, ties to
// the first), mode 2 the given segment; line gets its normal form. Status 1 for another
// kind or mode or a segment outside 1 .. count, else that of the line (1 for a segment
// without length).
void af_polyseg(const int32_t& mode, const ELEM_REF& element, const double* point, int32_t& segment,
                double* line, int32_t& status);
