// Start values of the data-translation area.
#pragma once

void bd_dtcom();  // the data-translation area DTCOM
