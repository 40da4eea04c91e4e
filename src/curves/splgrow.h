// Growth and shrinking of spline curve records, the block editor that inserts or removes
// words anywhere inside a record's nested blocks, word and double shifts, and the signal
// sender of the fatal block report.
#pragma once

#include <cstdint>

// Inserts delta points before point i and delta knots at knot address (i, j), or removes
// -delta of each. Status 0; 11 for a record that fails its checks, a position outside
// the record or a release beyond the free words; -1 when an inline holder has no room;
// the element store's status when the data block cannot grow.
void crv_resize(int32_t* hold, const int32_t& i, const int32_t& j, const int32_t& delta,
                int32_t& status);
void crv_setcnt(int32_t* hold, const int32_t& i, const int32_t& j, const int32_t& m);
// Inserts n words (removes -n) at word at of the container or block at position p of rec.
void blexul(int32_t* rec, const int32_t& p, const int32_t& at, const int32_t& n);
// Length adjustment of the blocks on the path to word at inside the container at p.
void blexpa(int32_t* rec, const int32_t& p, const int32_t& at, const int32_t& n);
// Shifts m items by d: for d >= 1 they move up and items 1 .. d take the fill value;
// otherwise item i takes item i - d and the last -d items take the fill value.
void blk_shiftw(int32_t* a, const int32_t& m, const int32_t& d, const int32_t& fill);
// The twin on doubles, a word array holding m doubles (at any 4-byte boundary).
void blk_shiftd(int32_t* a, const int32_t& m, const int32_t& d, const double& fill);
// Sends signal 6: status 0, 11 for a pid of 0 or less, 23 no such process, 12 otherwise.
void proc_kill(const int32_t& pid, int32_t& status);
