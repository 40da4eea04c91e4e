// The angle key-in of the geometry task: up to three numbers for degrees, minutes and
// seconds, each an expression of the desk calculator.
#pragma once

#include <cstdint>

// The angle of the last key-in in radians, degrees and degrees, minutes, seconds (the
// minus sign on the first part that is not 0). The sign is that of the first value that is
// not 0, or of a sign character typed before the leading zero values. Anything but a
// key-in gives -9999.0, -9999.0 and 9999, 9999, 9999.
void ed_numentry(double& radians, double& degrees, int32_t* dms);
