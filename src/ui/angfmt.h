// Angle conversion between radians, decimal degrees and degrees, minutes and seconds.
#pragma once

#include <cstdint>

// mode 1: radians -> degrees and dms; 2: degrees -> radians and dms; 3: dms -> degrees
// and radians; 4: as 2 with hundredths of a second in dms[3]. Seconds are rounded to the
// nearest whole second (hundredth in mode 4), half added with the angle's sign; a degree
// count above 9999 is divided by 10 until it is at most 9999; a negative angle carries
// its sign on its first non-zero component. Other modes do nothing.
void tx_num2fmt(const int32_t& mode, double& radians, double& degrees, int32_t* dms);
// The same conversion under the name the text and dimension routines use.
void angconv(const int32_t& mode, double& radians, double& degrees, int32_t* dms);
// ut_angconv: the same conversions under the name the geometry task calls.
void ut_angconv(const int32_t& mode, double& radians, double& degrees, int32_t* dms);
