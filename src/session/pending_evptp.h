// pending: the workstation services of the session are not built; the point transform maps
// through the PHIGS layer directly.
#pragma once

#include <cstdint>

// Maps (x, y) by the 3 x 3 homogeneous matrix m; err 0, or the PHIGS error (the point is then
// left unchanged in xo, yo).
void ev_ptp(const float& x, const float& y, const float m[3][3], int32_t& err, float& xo,
            float& yo);
