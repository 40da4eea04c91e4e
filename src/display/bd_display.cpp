#include "display/bd_display.h"

#include "display/dpdrwlog.h"
#include "display/dpelem.h"
#include "display/dspstat.h"
#include "display/lines/dpcurve.h"
#include "display/raster/dpraster.h"
#include "display/screen/dparea.h"
#include "display/screen/dpchart.h"
#include "display/screen/dpgen.h"
#include "display/symbols/dpmark.h"
#include "display/symbols/dpsym.h"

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
