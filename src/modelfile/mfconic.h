// Conic arcs built as four rational quarter pieces (type 12, subtype 1), the parameter
// tables of conics and curves (property sub-record 21, with 19 beside it), the straight-line
// test of a conic, and the length of a curve between two positions on it.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// arc: centre (x, y), semi-diameters U and V, start and end angle in the ellipse's own
// parameter. Creates the conic (or a line when it is straight) in the current model.
void mf_openel9(const double* arc, ELEM_REF& conic, int32_t& status);
// The twelve values of quarter piece k (1..4) of the ellipse C + cos t U + sin t V, from
// t = (k - 1) pi / 2 to k pi / 2, as a conic of subtype 1 stores them: start point, start
// tangent, the weight and its slope at both ends, end tangent, end point.
void mf_conicquarter(const double* C, const double* U, const double* V, const int32_t& k,
                     double* q);
// Kind codes 1200-1214 (see the tables of the curve kinds); curve: the element that
// carries the table; count: its entries. Status 12 no table, 15 another element.
void mf_openel12(const ELEM_REF& e, ELEM_REF& curve, int32_t& kind, int32_t& count,
                 int32_t& status);
// Reads the table: n pairs (a, b) and the closing value (a and b need room for 200).
// Status 12 no table, 16 unreadable, 15 another element.
void mf_openel13(const ELEM_REF& e, ELEM_REF& curve, int32_t& kind, int32_t& n, double* a,
                 double* b, double& last, int32_t& status);
// Replaces the table. Status 14 n outside 2..200, 15 another element, 12 no table, 16
// refused.
void mf_crvtabput(const ELEM_REF& e, const int32_t& n, const double* a, const double* b,
                  const double& last, int32_t& status);
// flag not 0 when the conic is a straight line; values: its unit normal, distance, start and
// end parameter.
void mf_conicline(const ELEM_REF& conic, double* values, int32_t& flag);

// Length from (seg1, t1) to (seg2, t2) along a conic or composite curve; 0 for other types.
double mf_upg_w15(const ELEM_REF& e, const int32_t& seg1, const double& t1, const int32_t& seg2,
                  const double& t2);
// el_curvelen: the same length under the name the geometry task calls.
double el_curvelen(const ELEM_REF& e, const int32_t& seg1, const double& t1, const int32_t& seg2,
                   const double& t2);
// Length of segment seg between two parameters.
double mf_upg_w17(const ELEM_REF& e, const int32_t& seg, const double& from, const double& to);

// Replaces the values of an element by n values, resizing its data block; status -3 when a
// counted model has no room for them.
void mf_upg_txtel(const ELEM_REF& e, const int32_t& n, const double* values, int32_t& status);
