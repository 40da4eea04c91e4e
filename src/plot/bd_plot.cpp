#include "plot/bd_plot.h"

#include "base/blkall.h"
#include "plot/dwglist.h"
#include "plot/fmtlist.h"
#include "plot/prvband.h"
#include "plot/pltreq.h"
#include "plot/pltsch.h"

// The plot set-up values take their start values, both request lists are emptied and the
// scheduler program is looked for again at its next start.
void bd_plotsizes() {
  pltu_inipsu();
  plt_schstartreset();
  prq_clear(0);
  prq_clear(1);
}

// The plot control block: the format list opens with the grouped list, the draft list and
// the preview band take their start values.
// pending: plotting, the rest of the plot control block. The block writes the feet-inch
// notation of the drafting settings again, with the same values.
void bd_pltcom() {
  plt_fmtlststart();
  plt_dwgstart();
  plt_prvstart();
  bd_fifnotation();
}
