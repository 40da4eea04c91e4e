// The loop chainer: joins the outline pieces of the point collector into closed loops (the
// loop tables of DSPSTAT), and hands them out.
#pragma once

#include <cstdint>
#include <vector>

constexpr int32_t DP_MAXLOOPS = 255;
constexpr int32_t DP_MAXLOOPPTS = 8000;

// Closed pieces first, then chains of pieces joined at their nearest ends. Status 0, 1 when
// no loop results, 2 when more than 255 loops or 8000 points were asked for (the loops made
// before stay in the tables).
void dp_tabinit(int32_t& status);
// Chains the collected pieces and copies the loops out (counts per loop, points); on any
// status but 0, no loops.
void dp_loopsget(int32_t& nloops, std::vector<int32_t>& counts, std::vector<float>& x,
                 std::vector<float>& y, int32_t& status);
