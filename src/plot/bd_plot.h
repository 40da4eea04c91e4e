// Start values of the plotting sizes and of the plot control block.
#pragma once

void bd_plotsizes();
void bd_pltcom();
