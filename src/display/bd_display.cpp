#include "display/bd_display.h"

#include "display/dparea.h"
#include "display/dpchart.h"
#include "display/dpcurve.h"
#include "display/dpelem.h"
#include "display/dpgen.h"
#include "display/dpmark.h"
#include "display/dpraster.h"
#include "display/dspstat.h"
#include "display/dpsym.h"
#include "display/dpdrwlog.h"

// Step 3: the screen-area table, its stack, the area words, the menu band box and the area
// colour words (dparea.cpp).
// Step 27: the chart's area and structure words and the colour-panel words (dpchart.cpp).

void bd_dspstat() {
  dsp_statstart();
  dp_dpgenstart();
  dp_elemstart();
  dp_drwstart();
  dp_curvestart();
  dp_rasstart();
  dp_symstart();
  dp_markstart();
}
