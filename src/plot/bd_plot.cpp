#include "plot/bd_plot.h"

#include "base/blkall.h"

// pending: the plotting sizes are not built yet; their start values are set here once
// they exist.
void bd_plotsizes() {}

// pending: the rest of the plot control block. The block writes the feet-inch notation
// of the drafting settings again, with the same values.
void bd_pltcom() {
  bd_fifnotation();
}
