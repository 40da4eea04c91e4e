// Curve members of a boundary chain and the closing of a chain's loop: where a circle,
// arc or conic is entered and left, the loop of a chain of one curve, the tracing from the
// last member back into the first, and the check and storing of a finished loop.
#pragma once

#include <cstdint>
#include <span>

#include "model/mdtab.h"

// None held in pendpt of AFCA.
constexpr double AF_NOPOINT = 1e14;

// The current member of AFCA is a circle (3) or conic (12). bndlist: element offsets of the
// boundary list; chain: the chain's header word, then its members. Sets entrypt, exitpt
// and pendpt, or forms the loop of a chain of this one curve (loopdone). Status 0, 1 when
// no exit point is reached on the curve, else that of a routine it calls.
void af_curvemember(std::span<const int32_t> bndlist, std::span<const int32_t> chain,
                    int32_t& status);
// Closes the current chain's loop: traces from the member traced last back into the first.
// Status 0, or that of the routine that failed.
void af_chainend(int32_t& status);
// Checks the current loop and enters it into the nesting tree; a loop that is refused is
// not stored (the next one overwrites it), an invalid one sets tracefail. Status 0.
void af_closeloop(int32_t& status);

// ---- shared with the rebuild --------------------------------------------------------------

// Member k (1-based) of the chain: its list position (0 a closing line) and direction.
void af_member(std::span<const int32_t> chain, int32_t k, int32_t& pos, int32_t& dir);
// The element of list position pos (1-based) in model mdl; (0, 0) outside the list.
ELEM_REF af_listref(std::span<const int32_t> bndlist, int32_t pos, int32_t mdl);
// True when pendpt holds a point.
bool af_haspend();
// The meeting points of the carrier of a line or of a type-21 element's end segment
// (segment 1 for direction 1, its last segment otherwise, written into the work line) with
// a curve. count points into pts (room for 2 AF_MAXXPTS doubles).
void af_tangentx(const ELEM_REF& line, int32_t linedir, const ELEM_REF& curve, int32_t& count,
                 double* pts);
// The direction in which a curve member is travelled: its chain direction, for an
// associative conic derived from the sense of its points about its centre.
int32_t af_curvedir(const ELEM_REF& curve, int32_t dir);
