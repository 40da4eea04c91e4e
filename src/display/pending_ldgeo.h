// Screen-geometry words of the display subsystem that the list display reads.
// pending: the display subsystem's screen geometry queries are not built; dp_qgeowd2 reads
// the two words straight from SCRGEO.
#pragma once

// Words 14 and 15 of the screen geometry: width and height of the list window.
void dp_qgeowd2(float& first, float& second);
