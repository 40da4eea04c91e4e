#include "display/bd_display.h"

// pending: display generation's screen areas, display state block and display areas are
// not built yet; their start values are set here once they exist.
void bd_scrareas() {}
void bd_dspstat() {}
void bd_dspareas() {}
