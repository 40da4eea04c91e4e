#include "session/bd_session.h"

int32_t ini_compbits = 0;

// pending: the active-model list, the profile defaults, the graphics-window and event
// values and the set-up file values are not built yet; their start values are set here
// once they exist.
void bd_mdllist() {}
void bd_profdef() {}
void bd_evwin() {}
void bd_setup() {}
