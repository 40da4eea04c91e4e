// The questions the area-fill rebuild asks of one boundary element (may it bound a fill,
// does a point lie on it, which candidate comes next along it), the meeting points of two
// boundary elements, bounded or on their carriers, and the member at which the tracing of
// a chain starts.
//
// Kinds handled: lines (2/0), polylines and sketch lines (21/0, 21/2), circles and arcs
// (3/0), conics (12/1, 12/4, and 12/2 whose offset value, index 4, is at most 1e-6).
#pragma once

#include <cstdint>
#include <span>

#include "model/mdtab.h"

// Most points af_intersect returns (the caller gives room for twice as many doubles).
constexpr int32_t AF_MAXXPTS = 100;
// Largest offset value of a 12/2 conic that the boundary routines take as a plain conic.
constexpr double AF_CONOFFMAX = 1e-6;

// kind: type and subtype. Status 0 when the element can bound a fill, 1 when not. Clears
// plclosed of AFCA and sets it for a polyline whose last point meets its first. point is
// not read.
void af_chkbound(const ELEM_REF& elem, const int32_t* kind, const double* point, int32_t& status);
// 1 when the point lies on the element, else 0. Status 0 for a handled kind, 1 otherwise.
int32_t af_ptonel(const ELEM_REF& elem, const double* point, int32_t& status);
// The 1-based index of the candidate reached first after point when walking along the
// element (dir 2 forward, any other value backward), or -1. n candidates (x, y pairs), at
// most AF_MAXXPTS are read. Status 0 found, 1 none qualifies (or the element has no
// extent), 2 a kind that is not handled.
int32_t af_nextpt(const ELEM_REF& elem, const int32_t& dir, const double* point, const int32_t& n,
                  const double* cands, int32_t& status);
// Mode 1: the points on both elements as drawn; any other mode: on their carriers. count
// points (at most AF_MAXXPTS) into points. Status 0 at least one, 1 none, 2 the same
// element twice or a kind that is not handled.
void af_intersect(const int32_t& mode, const ELEM_REF& elem1, const ELEM_REF& elem2, int32_t& count,
                  double* points, int32_t& status);
// bndlist: element offsets of the boundary list in model mdl; chain: its header word (high
// half: members + 1), then one word a member (low half: list position, 0 a closing line;
// high half: direction). Returns 0 with the start member's index in start, 1 when no start
// is found (also for a chain that does not fit its words or names a position outside the
// list).
int32_t af_chainstart(std::span<const int32_t> bndlist, std::span<const int32_t> chain,
                      const int32_t& mdl, int32_t& start);
