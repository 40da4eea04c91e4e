// Reading the trimming loops of a face: the loop's edges as parameter-plane curves, space
// curves and orientation signs, and integer words of a related element.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The most edges a loop may have: the room the solving kernel's lists give its callers.
constexpr int32_t SPL_MAXLOOPEDGES = 500;

// The edges of loop (its data block's references taken in pairs: edge element, parameter-
// plane curve; an odd last reference is ignored) into pcrv (the curves' offsets, n of
// them). Mode other than 1: also the space curves (each edge element's first reference)
// into scrv; modes other than 1 and 11: also the orientation signs (+1 a set bit, -1 a
// clear one: bit 3 ((i - 1) mod 10) of word ceil(i / 10) of the loop's related element of
// type 1 from data index 2). Status 0; 1 when a reference names no live element of the
// loop's model (its offset is given as 0, the rest is read); 2 the loop names no live
// element or has more than SPL_MAXLOOPEDGES edges (n 0, nothing written).
void spl_loopedges(const int32_t& mode, const ELEM_REF& loop, int32_t* pcrv, int32_t& n,
                   int32_t* scrv, int16_t* signs, int32_t& status);
// Second name of spl_loopedges.
void spl_trimloop(const int32_t& mode, const ELEM_REF& loop, int32_t* pcrv, int32_t& n,
                  int32_t* scrv, int16_t* signs, int32_t& status);

// n integer words from data index first (after the first `first` words; every other word of
// a double-precision element) of the first element related to e whose type is type (type
// 0: e itself), zero-filled past what it holds; count its value count (in doubles for a
// double-precision element), 0 when there is no such element.
void spl_relints(const int32_t& type, const ELEM_REF& e, const int32_t& n, const int32_t& first,
                 int32_t* words, int32_t& count);
// Up to n values of e's own data block from index start: mode 2 doubles (of a double-
// precision element), other modes integer words (as doubles); the rest 0; count the value
// count.
void spl_elmvals(const int32_t& start, const ELEM_REF& e, const int32_t& n, const int32_t& mode,
                 double* values, int32_t& count);
