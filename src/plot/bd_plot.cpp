#include "plot/bd_plot.h"

#include "base/blkall.h"
#include "plot/dwglist.h"
#include "plot/fmtlist.h"
#include "plot/pltcom.h"
#include "plot/pltlist.h"
#include "plot/pltreq.h"
#include "plot/pltsch.h"
#include "plot/pltwork.h"
#include "plot/prvband.h"

// The plot set-up values take their start values, both request lists are emptied and the
// scheduler program is looked for again at its next start.
void bd_plotsizes() {
  pltu_inipsu();
  plt_schstartreset();
  prq_clear(0);
  prq_clear(1);
}

// The plot control block: the host plot request area and the panel's work area take their
// start values; the format list opens with the grouped list (its title-list switch 0); the
// draft list, the preview band and the plotter list take their start values. The block writes the feet-inch
// notation of the drafting settings again, with the same values.
void bd_pltcom() {
  pltcom_start();
  plt_workstart();
  plt_fmtlststart();
  plt_dwgstart();
  plt_prvstart();
  plt_pltliststart();
  bd_fifnotation();
}
