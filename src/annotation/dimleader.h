// The leader of a dimension's value text: built to a text point with two angle settings,
// taken away with the text put at a point, built from a complete leader record, or
// cleared together with the split pieces of the dimension line.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The leader record as six doubles: text point T, then the reference point R (in mode 1
// the two angle settings on input, R on output; in mode 2 the point the text goes to),
// the leader angle e and the shoulder angle f, radians.
struct DIM_LDRREC {
  double text[2];
  double ref[2];
  double e;
  double f;
  double& setting1() { return ref[0]; }  // mode 1 input: the leader angle setting
  double& setting2() { return ref[1]; }  // mode 1 input: the shoulder angle setting
  double* point() { return ref; }        // mode 2 input: where the text goes
};
static_assert(sizeof(DIM_LDRREC) == 6 * sizeof(double));

// mode 1 build a leader to T with the settings (any value outside 1..4 works as 1),
// 2 remove the leader and put the text at the point, 3 build from the whole record,
// 4 clear the leader and split pieces without an update; redraw 1 erases the dimension
// before it changes and draws it afterwards. leader: six doubles as DIM_LDRREC. Status 0;
// 9 mode 2 without a leader, mode 3 with one, or the leader cannot be built; else the
// status of linking the new lines (nothing of them stays, the dimension drawn again).
void dim_leader(const int32_t& mode, const int32_t& redraw, const ELEM_REF& dim, double* leader,
                int32_t& status);
