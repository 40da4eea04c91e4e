// Start values of display generation's shared areas.
#pragma once

void bd_scrareas();  // screen area layout values
void bd_dspstat();   // the display state block DSPSTAT
void bd_dspareas();  // display area values
