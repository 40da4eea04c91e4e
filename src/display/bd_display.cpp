#include "display/bd_display.h"

#include "display/dpelem.h"
#include "display/dspstat.h"
#include "display/pending_dpdraw.h"

// pending: display generation's screen areas and display areas are not built yet; their
// start values are set here once they exist.
void bd_scrareas() {}
void bd_dspareas() {}

void bd_dspstat() {
  dsp_statstart();
  dp_elemstart();
  dp_drwstart();
}
