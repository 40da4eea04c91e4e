// Area-fill records: the area fill (type 3025), its fill element (type 2010) with the fill
// info, the pattern placement and the boundary loops, and the update of the hatch part.
//
// Fill element values: slots 0 and 1 fill words 0 and 1; slot 2 the interior colour (bits
// 16-31, signed), the edge flag (bits 8-15) and the loop count (bits 0-7); slot 3 the pattern
// number (bits 16-31, signed) and a further signed 16-bit field; slots 4-9 the six pattern
// values; from slot 10 the boundary loops, each a header slot (bits 0-15 its signed length
// in slots including the header, bits 16-31 its signed flag) followed by its points.
//
// Loop headers come from model files: every reader and writer checks 1 <= length and that
// the loop ends within the element's values, and reports a broken chain with status 2.
#pragma once

#include <cstdint>
#include <cstring>

#include "model/mdtab.h"

// The fill info record exchanged with the operations (words 1 to 8).
struct AF_INFO {
  int32_t fill0;    // fill word 0, stored and returned unchanged
  int32_t fill1;    // fill word 1, stored and returned unchanged
  int32_t colour;   // interior colour (0 hollow), 16 bits, read back sign-extended
  int32_t edge;     // edge flag, only its low 8 bits are stored
  int32_t pattern;  // hatch pattern number (0 none), 16 bits, read back sign-extended
  int32_t field;    // further fill field, 16 bits, read back sign-extended
  int32_t loops;    // loop count: read only, the writers never take it from the record
  int32_t slots;    // boundary slots (value count minus 10): read only
};

// The record from (and into) its eight words as el_fillgeom gives them.
inline AF_INFO af_info(const int32_t* words) {
  AF_INFO r{};
  std::memcpy(&r, words, sizeof r);
  return r;
}
inline void af_infowords(const AF_INFO& r, int32_t* words) {
  std::memcpy(words, &r, sizeof r);
}

// The most loops a fill element holds and the most slots of one loop (header included).
constexpr int32_t AF_MAXLOOPS = 255;
constexpr int32_t AF_MAXLOOPLEN = 32767;

// Mode 0: a new area fill (type 3025, the given sub-type, room for 2 members) with its fill
// element as its one member, returned in fill; mode 1: the fill element alone. The fill
// element gets words 1-6 of info, the six pattern values and no loops. Status 4 for another
// mode (nothing made); on a failed creation whatever was made is deleted and the creator's
// status returned.
void af_newfill(const int32_t& mode, const int32_t& subtype, const AF_INFO& info,
                const double* patvals, ELEM_REF& fill, int32_t& status);
// Writes words 1-6 of info and the six pattern values into the fill element of elem (an
// area fill or the fill element), keeping its loop count. Status 1 for another type.
void af_setinfo(const ELEM_REF& elem, const AF_INFO& info, const double* patvals, int32_t& status);
// The value index of the header of loop k (1-based) of a fill element. Status 1 for another
// type; 2 when there are fewer than k loops or the chain up to loop k is broken (pos 0).
void af_findloop(const ELEM_REF& fillel, const int32_t& k, int32_t& pos, int32_t& status);
// Reads one loop: mode 0 kpos is the loop number, other modes the header's value index. n
// the loop's full value count, flag its loop flag; min(n, nmax) values are copied. Status 1
// for another type, 2 when the loop is absent or its header broken (n and flag 0).
void af_getloop(const int32_t& mode, const ELEM_REF& elem, const int32_t& kpos, const int32_t& nmax,
                double* values, int32_t& n, int32_t& flag, int32_t& status);
// Writes one loop of n values with the flag: mode 0 appends it, mode 1 inserts it before loop
// k, mode 2 replaces loop k (growing or shrinking the block). Status 1 for another type; 2 for
// a missing loop k or a broken chain up to it (an append reads no header); 3 when a 256th loop
// (by the stored count) or a loop of more than 32767 slots would be stored (or n < 0); 4 for
// another mode; else that of the growth. On any status but 0 nothing is changed.
void af_putloop(const int32_t& mode, const ELEM_REF& elem, const int32_t& k, const int32_t& n,
                const double* values, const int32_t& flag, int32_t& status);
// The header index after the one at pos (pos plus the header's length). Status 0 when it lies
// below the value count; else next 0 and status 2 (also for a broken header); 1 for another
// type.
void af_nextloop(const ELEM_REF& fillel, const int32_t& pos, int32_t& next, int32_t& status);
// Rebuilds the hatch part of an area fill from its loops, pattern number and pattern values
// (af_hatch), or removes it when the pattern number is 0. A 2012 part that is rebuilt becomes
// 2011 without its sub-record 300. Status 1 for another type or no fill element; 2 for a broken
// loop chain; 4 when the loop list's memory cannot be had; else that of af_hatch. On any
// status but 0 the hatch part is left as it was.
void af_updgeom(const ELEM_REF& afill, int32_t& status);

// Second names of the callers that landed before these records were built.
// Loop k's header index (af_findloop).
inline void af_bndstart(const ELEM_REF& e, const int32_t& k, int32_t& start, int32_t& status) {
  af_findloop(e, k, start, status);
}
inline void af_setbound(const ELEM_REF& fill, const int32_t& loop, int32_t& start,
                        int32_t& status) {
  af_findloop(fill, loop, start, status);
}
// The fill info (8 words) and pattern values written back (af_setinfo).
inline void af_getbound(const ELEM_REF& fill, const int32_t* rec, const double* values,
                        int32_t& status) {
  af_setinfo(fill, af_info(rec), values, status);
}
// Loop k read by number (af_getloop; second is the loop flag).
inline void af_setfill(const int32_t& op, const ELEM_REF& e, const int32_t& k, const int32_t& max,
                       double* values, int32_t& count, int32_t& second, int32_t& status) {
  af_getloop(op, e, k, max, values, count, second, status);
}
// Appends loop number loop (the next one) of count values (x, y pairs) to the fill element of
// fill (af_putloop mode 0), its flag the nesting level: the number of loops before it that hold
// its first point. Status 1 for a loop that is not the next one, a count that is not even or
// below 2, or no fill element; else that of af_putloop.
void af_updrecs(const ELEM_REF& fill, const int32_t& loop, const int32_t& count,
                const double* values, int32_t& status);
